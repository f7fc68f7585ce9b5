// What the window tests share: a walk played on the test platform by cues
// that take the screen before each key, and the real program then played in
// a window of a virtual X server by the same keys (xplay), each given once
// the window shows what the test platform showed before it.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "e2e.h"
#include "gameplay/gp.h"
#include "gfx/input.h"
#include "platform/platform_events.h"
#include "platform/test/platform_test_video.h"
#include "testutil.h"
#include "xserver.h"

namespace e2e {

// Xvfb, python3 and the XTest library, which xplay drives the window with.
inline bool xplayAvailable() {
    return runCommand("command -v Xvfb && "
                      "python3 -c 'import ctypes; ctypes.cdll.LoadLibrary(\"libXtst.so.6\")'")
               .status == 0;
}

// What the test platform showed at a key, and the key as X names it.
struct Frame {
    std::string what;
    std::vector<uint8_t> rows; // RGB, from row top down
    int top = 0;
    const char *xkey = nullptr; // nullptr: no key, the window is closed there
    int seconds = 0;            // how long the window may take to show it; 0: xdrive's own
};
inline std::vector<Frame> frames;

inline int platformKey(const std::string &k) {
    return k == "Return"  ? PlatKeyReturn
           : k == "Down"  ? PlatKeyDown
           : k == "Up"    ? PlatKeyUp
           : k == "Left"  ? PlatKeyLeft
           : k == "Right" ? PlatKeyRight
                          : PlatKeyF1;
}

// Once when() holds, look runs, the screen from row top down is taken, then
// the key given (or the game quit).
inline Cue shot(const std::string &what, std::function<bool()> when, const char *xkey, int top = 0,
                std::function<void()> look = nullptr) {
    return {what, std::move(when), [what, xkey, top, look] {
                if (look) look();
                frames.push_back({what, screenRgb(top), top, xkey});
                if (xkey)
                    testEvPushKey(platformKey(xkey));
                else
                    testEvPushQuit();
                return true;
            }};
}
inline std::vector<Cue> shots(const std::string &what, std::function<bool()> when,
                              std::initializer_list<const char *> xkeys, int top = 0) {
    std::vector<Cue> cues;
    for (const char *k : xkeys)
        cues.push_back(shot(what, when, k, top));
    return cues;
}

inline std::vector<Cue> operator+(std::vector<Cue> a, const std::vector<Cue> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A new game saved in slot 1 through the hotel's requester once ready()
// has given Niko what the walk needs, and the game quit.
inline std::vector<Cue> savedInSlotOne(std::function<void()> ready) {
    auto requester = [] { return hasPlayer() && plainMenu(); };
    auto hotel = [] { return placeMenu(SCENE_HOTEL_ROOM_ID); };
    return {
        key(
            "new game", [] { return !hasPlayer() && plainMenu(); }, PlatKeyReturn),
        key("the requester", hotel, PlatKeyF1, std::move(ready)),
        key("save", requester, PlatKeyRight),
        key("save", requester, PlatKeyReturn),
        key(
            "slot 1", [] { return IHandler.escapeOn && !IHandler.functionKeysOn; }, PlatKeyReturn),
        key("the requester", hotel, PlatKeyF1),
        key("quit", requester, PlatKeyDown),
        key("quit", requester, PlatKeyReturn)};
}

// The frames written into folder (stepN.rgb), and the walk of xdrive for
// them: a wait for each, then (after a pause, with pause) its key.
inline std::string xplayWalk(const std::string &folder, bool pause = true) {
    std::string walk;
    for (size_t i = 0; i < frames.size(); i++) {
        std::string name = "step" + std::to_string(i) + ".rgb";
        writeFile(folder + "/" + name, frames[i].rows);
        walk += " wait:" + name + ":" + std::to_string(frames[i].top);
        if (frames[i].seconds) walk += ":" + std::to_string(frames[i].seconds);
        if (frames[i].xkey) walk += std::string(pause ? " sleep0.3 " : " ") + frames[i].xkey;
    }
    return walk;
}

// The frames one a line, for a failure's message.
inline std::string framesTold() {
    std::string told;
    for (size_t i = 0; i < frames.size(); i++)
        told += "step" + std::to_string(i) + ": " + frames[i].what + "\n";
    return told;
}

// The real derbrak with the arguments in a window of x, over the world at
// root, from folder (where its log lands), played by xplay's walk; env is
// more of its environment ("NAME=value ...").
inline RunResult xplayDerbrak(const VirtualX &x, const std::string &folder, const std::string &root,
                              const std::string &args, const std::string &walk,
                              const std::string &env = "") {
    return runCommand("cd " + folder + " && DISPLAY=" + x.display() +
                      " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DERBRAK_INTRO_MS=1 " + env +
                      " DERBRAK_ROOTDIR=" + root +
                      " " DERBRAK_SOURCE_DIR "/tests/common/xplay " DERBRAK_BINARY_DIR "/derbrak " +
                      args + " --" + walk);
}

} // namespace e2e

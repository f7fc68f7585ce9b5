// derbrak in a real window under a virtual X server, played by keys through
// the hotel's place menu to the requester's quit: each menu area must show
// exactly as the game draws it on the test platform before its key is given.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/random.h"
#include "data/dataappl.h"
#include "derbrak/startup.h"
#include "gameplay/gp.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "testutil.h"
#include "xserver.h"
#include "game_start.h"

namespace {

constexpr int MENU_TOP = 140; // the menu area: status line and the bar

// The walk: the start menu (Return: a new game), the hotel's place menu (F1:
// the requester), the requester (Down, Return: quit). Each menu area is taken
// on the test platform when its menu is up.
constexpr int STEPS = 4;
const int keys[STEPS] = {PlatKeyReturn, PlatKeyF1, PlatKeyDown, PlatKeyReturn};
const char *const xkeys[STEPS] = {"Return", "F1", "Down", "Return"};
std::vector<uint8_t> expected[STEPS];
int step = 0, since = 0;

void probe() {
    animator();
    if (++since < 3 || testEvPending()) return;
    bool player = dbGetObject(getKey(Key_Player)) != nullptr;
    bool placeMenu = player && !IHandler.escapeOn && IHandler.functionKeysOn;
    bool menuUp = !IHandler.escapeOn && !IHandler.functionKeysOn;
    if (step == 0 && !(menuUp && !player)) return;
    if (step == 1 && !(placeMenu && film->CurrentScene->Id == SCENE_HOTEL_ROOM_ID)) return;
    if (step >= 2 && !(menuUp && player)) return;
    if (step >= STEPS) return;
    PlatSurface *s = testVideoScreen();
    for (int y = MENU_TOP; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            PlatColor c = testVideoColor(s, s->pixels[size_t(y) * s->pitch + x]);
            expected[step].insert(expected[step].end(), {c.r, c.g, c.b});
        }
    testEvPushKey(keys[step++]);
    since = 0;
}

void started() {
    inpSetAnimator(probe);
}

} // namespace

TEST(GameWindow, QuitsThroughTheRequesterUnderXvfb) {
    if (runCommand("command -v Xvfb && "
                   "python3 -c 'import ctypes; ctypes.cdll.LoadLibrary(\"libXtst.so.6\")'")
            .status != 0)
        GTEST_SKIP() << "Xvfb, python3 or the XTest library is missing";

    {
        TempDir cwd;
        setenv("DERBRAK_ROOTDIR", DERBRAK_WORLD_DIR, 1);
        setenv("DERBRAK_INTRO_MS", "1", 1);
        testEvReset();
        testVideoReset();
        testPlatResetClock();
        hxResetDone();
        testOnGameStarted(started);
        char arg0[] = "derbrak", arg1[] = "-ts", arg2[] = "-d0";
        char *argv[] = {arg0, arg1, arg2, nullptr};
        ASSERT_EQ(hxMain(3, argv), 0);
        testOnGameStarted(nullptr);
        inpSetAnimator(nullptr);
    }
    ASSERT_EQ(step, STEPS);

    // The real program, the intro's place taken by a wait of 1 ms: each key
    // once its menu shows, and then the game must end by itself.
    TempDir dir;
    std::string walk;
    for (int i = 0; i < STEPS; i++) {
        std::string name = "menu" + std::to_string(i) + ".rgb";
        writeFile(dir / name, expected[i]);
        walk += " wait:" + name + ":" + std::to_string(MENU_TOP) + " " + xkeys[i];
    }
    VirtualX x("320x240x24");
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    RunResult r = runCommand("cd " + dir.path() + " && DISPLAY=" + x.display() +
                             " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DERBRAK_INTRO_MS=1"
                             " DERBRAK_ROOTDIR=" DERBRAK_WORLD_DIR " " DERBRAK_SOURCE_DIR
                             "/tests/common/xplay " DERBRAK_BINARY_DIR "/derbrak -ts --" +
                             walk);
    EXPECT_EQ(r.status, 0) << r.output;
}

// Closing the window, or SIGTERM, from whatever the game waits in: the game
// ends as by the requester's quit, with status 0, every byte given back and
// nothing saved. First on the test platform from each kind of wait, then the
// real program on SDL's dummy drivers, ended by a signal.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/base.h"
#include "data/dataappl.h"
#include "derbrak/startup.h"
#include "gameplay/gp_bubble.h"
#include "gfx/anim.h"
#include "gfx/input.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "testutil.h"
#include "game_start.h"

namespace {

namespace fs = std::filesystem;

// The files of a data root's datadisk: the world's slot lists and plan
// slot masks, and whatever the game saved.
std::vector<std::string> datadiskFiles(const std::string &root) {
    std::vector<std::string> files;
    for (const auto &entry : fs::directory_iterator(root + "/datadisk"))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

enum class Wait { Other, StartMenu, PlaceMenu, Requester, Slots, Waiting, Bubble };

// What the game waits in, told by the switches each wait sets.
Wait waiting() {
    bool player = dbGetObject(getKey(Key_Player)) != nullptr;
    if (BubbleType == BUBBLE_THINK) return Wait::Bubble;
    if (IHandler.waitTicks == 25) return Wait::Waiting;
    if (!IHandler.escapeOn && !IHandler.functionKeysOn)
        return player ? Wait::Requester : Wait::StartMenu;
    if (IHandler.escapeOn && !IHandler.functionKeysOn) return Wait::Slots;
    if (!IHandler.escapeOn && IHandler.functionKeysOn && player) return Wait::PlaceMenu;
    return Wait::Other;
}

struct Step {
    Wait when;
    int key;
};

struct QuitCase {
    const char *name;
    std::vector<Step> way; // the keys that lead to the wait
    Wait at;               // where the quit comes
};

// A game that runs on past the quit is stopped by this, so that a fault
// fails the test instead of hanging it.
struct RanOn {};

struct Walk {
    const QuitCase *c = nullptr;
    size_t next = 0;
    uint32_t since = 0;
    bool quitSent = false;
    uint32_t framesAfterQuit = 0;
} walk;

void probe() {
    animator();
    Walk &w = walk;
    if (w.quitSent) {
        if (++w.framesAfterQuit > 1000) throw RanOn{};
        return;
    }
    if (++w.since < 3 || testEvPending()) return;
    if (w.next < w.c->way.size()) {
        const Step &s = w.c->way[w.next];
        if (waiting() != s.when) return;
        testEvPushKey(s.key);
        w.next++;
        w.since = 0;
    } else if (waiting() == w.c->at) {
        testEvPushQuit();
        w.quitSent = true;
    }
}

void started() {
    inpSetAnimator(probe);
}

const std::vector<Step> newGame = {{Wait::StartMenu, PlatKeyReturn}};

std::vector<Step> then(std::vector<Step> a, const std::vector<Step> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const QuitCase quitCases[] = {
    {"StartMenu", {}, Wait::StartMenu},
    {"PlaceMenu", newGame, Wait::PlaceMenu},
    // Plan a job without a building: a thought bubble.
    {"Bubble",
     then(newGame, {{Wait::PlaceMenu, PlatKeyDown},
                    {Wait::PlaceMenu, PlatKeyRight},
                    {Wait::PlaceMenu, PlatKeyRight},
                    {Wait::PlaceMenu, PlatKeyReturn}}),
     Wait::Bubble},
    {"Requester", then(newGame, {{Wait::PlaceMenu, PlatKeyF1}}), Wait::Requester},
    // Go from the lobby: a menu of its two ways (its switches are the requester's).
    {"GoMenu", then(newGame, {{Wait::PlaceMenu, PlatKeyReturn}, {Wait::PlaceMenu, PlatKeyReturn}}),
     Wait::Requester},
    {"SaveSlots",
     then(newGame, {{Wait::PlaceMenu, PlatKeyF1},
                    {Wait::Requester, PlatKeyRight},
                    {Wait::Requester, PlatKeyReturn}}),
     Wait::Slots},
    {"Waiting", then(newGame, {{Wait::PlaceMenu, PlatKeyDown}, {Wait::PlaceMenu, PlatKeyReturn}}),
     Wait::Waiting},
};

void PrintTo(const QuitCase &c, std::ostream *os) {
    *os << c.name;
}

class GameQuit : public testing::TestWithParam<QuitCase> {};

TEST_P(GameQuit, EndsInOrderWithNothingSaved) {
    TempDir dir;
    std::string world = dir / "world";
    fs::copy(DERBRAK_WORLD_DIR, world, fs::copy_options::recursive);
    std::string games = readFile(world + "/datadisk/games.lst");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    ASSERT_EQ(chdir(dir.path().c_str()), 0); // debug.txt lands here
    setenv("DERBRAK_ROOTDIR", world.c_str(), 1);
    unsetenv("DERBRAK_INTRO_MS");

    walk = Walk{};
    walk.c = &GetParam();
    testEvReset();
    testVideoReset();
    testPlatResetClock();
    hxResetDone();
    testOnGameStarted(started);
    testEvPushKey(PlatKeySpace); // skips the intro
    std::vector<char *> argv = {const_cast<char *>("derbrak"), const_cast<char *>("-d2"),
                                const_cast<char *>("-ts"), nullptr};
    int status = -1;
    bool ranOn = false;
    try {
        status = hxMain(3, argv.data());
    } catch (const RanOn &) {
        ranOn = true;
    }
    testOnGameStarted(nullptr);
    inpSetAnimator(nullptr);
    ASSERT_EQ(chdir(cwd), 0);

    ASSERT_TRUE(walk.quitSent) << "the walk did not get there, after step " << walk.next;
    ASSERT_FALSE(ranOn) << "the game went on after the quit";
    EXPECT_EQ(status, 0);
    EXPECT_LE(walk.framesAfterQuit, 2u);
    std::string log = readFile(dir / "debug.txt");
    EXPECT_NE(log.find("Base\t: all mem returned to pool\n"), std::string::npos)
        << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    // Nothing saved: the slot list as it was, no slot files.
    EXPECT_EQ(readFile(world + "/datadisk/games.lst"), games);
    EXPECT_EQ(datadiskFiles(world), datadiskFiles(DERBRAK_WORLD_DIR));
}

INSTANTIATE_TEST_SUITE_P(FromEveryWait, GameQuit, testing::ValuesIn(quitCases),
                         [](const testing::TestParamInfo<QuitCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(GameQuitIntro, ClosingTheWindowDuringTheIntroEndsTheProgram) {
    TempDir dir;
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    setenv("DERBRAK_ROOTDIR", DERBRAK_WORLD_DIR, 1);
    unsetenv("DERBRAK_INTRO_MS");
    bool menuReached = false;
    testEvReset();
    testVideoReset();
    testPlatResetClock();
    hxResetDone();
    testOnGameStarted([] { inpSetAnimator([] { throw RanOn{}; }); });
    testEvPushQuit(); // in place of the key that skips the intro
    std::vector<char *> argv = {const_cast<char *>("derbrak"), const_cast<char *>("-d2"), nullptr};
    int status = -1;
    try {
        status = hxMain(2, argv.data());
    } catch (const RanOn &) {
        menuReached = true;
    }
    testOnGameStarted(nullptr);
    inpSetAnimator(nullptr);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_FALSE(menuReached) << "the start menu came after the quit";
    EXPECT_EQ(status, 0);
    std::string log = readFile(dir / "debug.txt");
    EXPECT_NE(log.find("Base\t: all mem returned to pool\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("hxstory.pc"), std::string::npos) << "no story is read after the quit";
}

// ---------------------------------------------------------------------------
// The real program, ended by SIGTERM

bool waitForLine(const std::string &path, const std::string &line, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (readFile(path).find(line) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The exit status, or -1 when it did not end in time (it is then killed).
int waitForExit(pid_t pid, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int st = 0;
    while (std::chrono::steady_clock::now() < until) {
        pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
    return -1;
}

struct SignalCase {
    const char *name;
    bool rootInCurrentFolder; // DERBRAK_ROOTDIR empty, run in the world's folder
    bool intro;               // the real intro, not the tune alone
    const char *until;        // the log line after which the signal is sent
};

const SignalCase signalCases[] = {
    {"StartMenu", false, false, "location.lst (rb)"},
    {"StartMenuWithAnEmptyRoot", true, false, "location.lst (rb)"},
    {"Intro", false, true, "an1_1.anm (rb)"},
};

void PrintTo(const SignalCase &c, std::ostream *os) {
    *os << c.name;
}

class DerbrakSigterm : public testing::TestWithParam<SignalCase> {};

TEST_P(DerbrakSigterm, EndsInOrder) {
    const SignalCase &c = GetParam();
    TempDir dir;
    std::string world = dir / "world";
    fs::copy(DERBRAK_WORLD_DIR, world, fs::copy_options::recursive);
    std::string folder = c.rootInCurrentFolder ? world : dir.path();
    std::string program = std::string(DERBRAK_BINARY_DIR) + "/derbrak";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(99);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("DISPLAY");
        setenv("DERBRAK_ROOTDIR", c.rootInCurrentFolder ? "" : world.c_str(), 1);
        if (c.intro)
            unsetenv("DERBRAK_INTRO_MS");
        else
            setenv("DERBRAK_INTRO_MS", "0", 1);
        if (!freopen("/dev/null", "r", stdin) || !freopen("/dev/null", "w", stdout) ||
            !freopen("/dev/null", "w", stderr))
            _exit(98);
        execl(program.c_str(), program.c_str(), "-d2", static_cast<char *>(nullptr));
        _exit(97);
    }
    std::string log = folder + "/debug.txt";
    bool there = waitForLine(log, c.until, 60);
    kill(pid, SIGTERM);
    int status = waitForExit(pid, 30);
    ASSERT_TRUE(there) << readFile(log);
    EXPECT_EQ(status, 0) << readFile(log);
    std::string text = readFile(log);
    if (!c.intro) { // the quit comes before the texts are looked for
        EXPECT_NE(text.find("Base\t: Detected Language: 'e'\n"), std::string::npos) << text;
    }
    EXPECT_NE(text.find("Base\t: all mem returned to pool\n"), std::string::npos) << text;
    EXPECT_EQ(datadiskFiles(world), datadiskFiles(DERBRAK_WORLD_DIR));
}

INSTANTIATE_TEST_SUITE_P(Derbrak, DerbrakSigterm, testing::ValuesIn(signalCases),
                         [](const testing::TestParamInfo<SignalCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

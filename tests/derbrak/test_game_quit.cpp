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

#include "data/dataappl.h"
#include "e2e.h"
#include "platform/test/platform_test_video.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using e2e::Wait;

// The files of a data root's datadisk: the world's slot lists and plan
// slot masks, and whatever the game saved.
std::vector<std::string> datadiskFiles(const std::string &root) {
    std::vector<std::string> files;
    for (const auto &entry : fs::directory_iterator(root + "/datadisk"))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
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
     Wait::Dialog},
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
    e2e::Game game;
    std::string world = game.world();
    std::string games = readFile(world + "/datadisk/games.lst");

    std::vector<e2e::Cue> cues;
    for (const Step &s : GetParam().way)
        cues.push_back(e2e::keyAt("the way", s.when, 0, s.key));
    // The quit, once the game waits there; a game that runs on past it is
    // stopped, so that a fault fails the test instead of hanging it.
    bool quitSent = false;
    uint32_t framesAfterQuit = 0;
    Wait at = GetParam().at;
    cues.push_back({"the quit", [at] { return e2e::waiting() == at; },
                    [&] {
                        testEvPushQuit();
                        quitSent = true;
                        return true;
                    }});
    int status = game.play({"-d2", "-ts"}, cues, [&] {
        e2e::run.watch = [&] {
            if (quitSent && ++framesAfterQuit > 1000) throw e2e::Lost{};
        };
    });

    ASSERT_TRUE(quitSent) << "the walk did not get there, " << e2e::run.report();
    ASSERT_FALSE(e2e::run.abandoned) << "the game went on after the quit";
    EXPECT_EQ(status, 0);
    EXPECT_LE(framesAfterQuit, 2u);
    std::string log = game.log();
    EXPECT_NE(log.find("Base\t: all mem returned to pool\n"), std::string::npos) << game.logTail();
    // Nothing saved: the slot list as it was, no slot files.
    EXPECT_EQ(readFile(world + "/datadisk/games.lst"), games);
    EXPECT_EQ(datadiskFiles(world), datadiskFiles(DERBRAK_WORLD_DIR));
}

INSTANTIATE_TEST_SUITE_P(FromEveryWait, GameQuit, testing::ValuesIn(quitCases),
                         [](const testing::TestParamInfo<QuitCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(GameQuitIntro, ClosingTheWindowDuringTheIntroEndsTheProgram) {
    e2e::Game game;
    game.firstInput = testEvPushQuit; // in place of the key that skips the intro
    // Any frame wait of the game after start-up: the start menu came.
    int status = game.play({"-d2"}, {}, [] { e2e::run.watch = [] { throw e2e::Lost{}; }; });
    EXPECT_FALSE(e2e::run.abandoned) << "the start menu came after the quit";
    EXPECT_EQ(status, 0);
    std::string log = game.log();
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

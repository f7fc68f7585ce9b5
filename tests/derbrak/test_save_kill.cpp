// A saving game killed with SIGKILL: the whole program runs in a child
// process on a copy of the sample world, with scripted input on the test
// platform; DERBRAK_SAVE_STOP_AFTER makes the child stop itself after a
// given step of its save, and the test kills it there. The next start of
// the game must find the slot and its title wholly the old game or wholly
// the new one, and nothing else in datadisk.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "platform/test/platform_test_video.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using e2e::Wait;

struct Step {
    Wait when;
    int key;
};

// Into the requester, save into slot 1, and quit once the place menu is back.
const std::vector<Step> saveAndQuit = {
    {Wait::PlaceMenu, PlatKeyF1},     {Wait::Requester, PlatKeyRight},
    {Wait::Requester, PlatKeyReturn}, {Wait::Slots, PlatKeyReturn},
    {Wait::PlaceMenu, PlatKeyF1},     {Wait::Requester, PlatKeyDown},
    {Wait::Requester, PlatKeyReturn},
};

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The old game: saved as soon as it has begun. The new one: an hour later.
const std::vector<Step> oldGame = std::vector<Step>{{Wait::StartMenu, PlatKeyReturn}} + saveAndQuit;
const std::vector<Step> newGame = std::vector<Step>{{Wait::StartMenu, PlatKeyReturn},
                                                    {Wait::PlaceMenu, PlatKeyDown},
                                                    {Wait::PlaceMenu, PlatKeyReturn},
                                                    {Wait::Waiting, PlatKeyReturn}} +
                                  saveAndQuit;
// The next start: quit at the start menu; or load slot 1 and quit from it.
const std::vector<Step> startAndQuit = {{Wait::StartMenu, PlatKeyRight},
                                        {Wait::StartMenu, PlatKeyReturn}};
const std::vector<Step> loadAndQuit = {
    {Wait::StartMenu, PlatKeyDown}, {Wait::StartMenu, PlatKeyReturn},
    {Wait::Slots, PlatKeyReturn},   {Wait::PlaceMenu, PlatKeyF1},
    {Wait::Requester, PlatKeyDown}, {Wait::Requester, PlatKeyReturn},
};

enum class End { Exited, Killed, Failed };

// Runs the game in a child process; with stopAfter, the child stops itself
// after that step of its save and is killed there.
End runGame(e2e::Game &game, const std::vector<Step> &script, uint32_t stopAfter = 0) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (stopAfter)
            setenv("DERBRAK_SAVE_STOP_AFTER", std::to_string(stopAfter).c_str(), 1);
        else
            unsetenv("DERBRAK_SAVE_STOP_AFTER");
        std::vector<e2e::Cue> cues;
        for (const Step &s : script)
            cues.push_back(e2e::keyAt("the script", s.when, 0, s.key));
        // Without the story's events: the saves are the business here.
        int status = game.play({"-d0", "-ts"}, cues, [] {
            // A wait the script does not know is a failure of the child.
            e2e::run.lostAfter = 100000;
            e2e::run.lost = [] { _exit(3); };
        });
        _exit(status == 0 && e2e::run.next == e2e::run.cues.size() ? 0 : 5);
    }
    if (pid < 0) return End::Failed;
    int st = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &st, WNOHANG | WUNTRACED) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
            return End::Failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFSTOPPED(st)) {
        kill(pid, SIGKILL); // the real thing, in the middle of the save
        waitpid(pid, &st, 0);
        return WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL ? End::Killed : End::Failed;
    }
    return WIFEXITED(st) && WEXITSTATUS(st) == 0 ? End::Exited : End::Failed;
}

// The five files of slot 1 and games.lst.
std::vector<std::string> slotAndTitles(const std::string &datadisk) {
    std::vector<std::string> files;
    for (const char *f : {"hxmain0.dat", "hxmain0.rel", "hxbuild0.dat", "hxbuild0.rel",
                          "hxstory0.dat", "games.lst"})
        files.push_back(readFile(datadisk + "/" + f));
    return files;
}

std::vector<std::string> namesIn(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(folder))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(SaveKill, AGameKilledAfterAnyStepOfItsSaveStartsWithTheOldGameOrTheNewOne) {
    e2e::Game game;
    std::string datadisk = game.world() + "/datadisk", kept = game.folder() + "/kept";

    // The old game in slot 1, and what a save of the new one writes there.
    ASSERT_EQ(runGame(game, oldGame), End::Exited);
    std::vector<std::string> before = slotAndTitles(datadisk), names = namesIn(datadisk);
    fs::copy(datadisk, kept, fs::copy_options::recursive);
    ASSERT_EQ(runGame(game, newGame), End::Exited);
    std::vector<std::string> after = slotAndTitles(datadisk);
    ASSERT_NE(after, before);
    ASSERT_EQ(namesIn(datadisk), names);

    std::vector<std::string> outcome;
    for (uint32_t step = 1; step <= 14; step++) {
        SCOPED_TRACE("killed after step " + std::to_string(step));
        fs::remove_all(datadisk);
        fs::copy(kept, datadisk, fs::copy_options::recursive);
        ASSERT_EQ(runGame(game, newGame, step), End::Killed);
        ASSERT_EQ(runGame(game, startAndQuit), End::Exited);
        std::vector<std::string> now = slotAndTitles(datadisk);
        outcome.push_back(now == before ? "old" : now == after ? "new" : "mixed");
        EXPECT_EQ(namesIn(datadisk), names);
    }
    // Six files staged; from the journal on, the new game.
    std::vector<std::string> expected(6, "old");
    expected.resize(14, "new");
    EXPECT_EQ(outcome, expected);

    // The slot the last kill left loads in the game.
    EXPECT_EQ(runGame(game, loadAndQuit), End::Exited);
}

// A game played from the command line to the end on the test platform:
// the intro skipped by a key, the start menu, a new game in the hotel, the
// place menu, a walk to the lobby, waiting, saving in slot 1, loading it
// and quitting through the requester.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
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
#include "game_start.h"

namespace {

constexpr SceneId HOTEL = 0x200000, LOBBY = 0x11C0000;

typedef std::vector<uint8_t> Shot;

// What the game is waiting for, told by the input switches each wait sets.
enum class Wait { Other, StartMenu, PlaceMenu, Requester, Slots, Waiting };

Wait waiting() {
    bool player = dbGetObject(getKey(Key_Player)) != nullptr;
    if (IHandler.waitTicks == 25) return Wait::Waiting;
    if (!IHandler.escapeOn && !IHandler.functionKeysOn)
        return player ? Wait::Requester : Wait::StartMenu;
    if (IHandler.escapeOn && !IHandler.functionKeysOn) return Wait::Slots;
    if (!IHandler.escapeOn && IHandler.functionKeysOn && player) return Wait::PlaceMenu;
    return Wait::Other;
}

SceneId scene() {
    return film && film->CurrentScene ? film->CurrentScene->Id : 0;
}

struct Step {
    Wait when;
    SceneId at; // 0: any scene
    int key;
    std::function<void()> look; // run when the step is taken
};

struct Script {
    std::vector<Step> steps;
    size_t next = 0;
    uint32_t frames = 0, since = 0;
    std::vector<std::string> trail; // where each step was taken
} script;

Shot screen() {
    PlatSurface *s = testVideoScreen();
    Shot shot(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        memcpy(&shot[size_t(y) * SCREEN_WIDTH], s->pixels + size_t(y) * s->pitch, SCREEN_WIDTH);
    return shot;
}

// Whether a text stands in the menu font at (x, y) of the screen in pen:
// every ink pixel of its glyphs has that colour.
bool shows(const Shot &shot, const char *text, int x, int y, uint8_t pen) {
    GfxFont *f = menuFont;
    int perRow = f->imageWidth / f->width;
    int ink = 0;
    for (size_t i = 0; text[i]; i++) {
        int cell = uint8_t(text[i]) - f->first;
        int gx = (cell % perRow) * f->width, gy = (cell / perRow) * f->height;
        for (int r = 0; r < f->height; r++)
            for (int k = 0; k < f->width; k++)
                if (f->image[size_t(gy + r) * f->imageWidth + gx + k]) {
                    ink++;
                    if (shot[size_t(y + r) * SCREEN_WIDTH + x + int(i) * f->width + k] != pen)
                        return false;
                }
    }
    return ink > 0;
}

void probe() {
    animator();
    Script &s = script;
    s.frames++;
    s.since++;
    if (s.frames > 200000) {
        // A wait the script does not know: cancel it rather than hang.
        testEvPushMouseButton(3);
        return;
    }
    if (s.next >= s.steps.size() || testEvPending() || s.since < 3) return;
    const Step &step = s.steps[s.next];
    if (waiting() != step.when || (step.at && scene() != step.at)) return;
    s.trail.push_back("step " + std::to_string(s.next) + " in scene " + std::to_string(scene()));
    if (step.look) step.look();
    s.next++;
    s.since = 0;
    testEvPushKey(step.key);
}

void started() {
    rndSetSeed(7);
    inpSetAnimator(probe);
}

int runGame(std::vector<std::string> args) {
    std::vector<char *> argv;
    static char name[] = "derbrak";
    argv.push_back(name);
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return hxMain(int(argv.size()) - 1, argv.data());
}

} // namespace

TEST(GameEndToEnd, NewGameWalkWaitSaveLoadQuit) {
    TempDir dir;
    std::string world = dir / "world";
    std::filesystem::copy(DERBRAK_WORLD_DIR, world, std::filesystem::copy_options::recursive);
    std::string origin = readFile(world + "/datadisk/origin.lst");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    ASSERT_EQ(chdir(dir.path().c_str()), 0); // debug.txt lands here
    setenv("DERBRAK_ROOTDIR", world.c_str(), 1);
    unsetenv("DERBRAK_INTRO_MS");

    // What the player saw, read while the fonts are there.
    std::vector<bool> startMenu, hotelMenu;
    uint32_t lobbyMinute = 0, waitedMinute = 0, savedMinute = 0, movedOnMinute = 0,
             loadedMinute = 0, lobbyDuration = 0;
    auto minute = [] { return film->Minute; };
    script.steps = {
        {Wait::StartMenu, 0, PlatKeyReturn,
         [&] {
             Shot shot = screen();
             startMenu = {shows(shot, "New game", 8, 140 + 24, 249),
                          shows(shot, "Load a game", 8, 140 + 36, 248),
                          shows(shot, "Quit", 8 + 11 * 5 + 16, 140 + 24, 248)};
         }}, // new game
        {Wait::PlaceMenu, HOTEL, PlatKeyReturn,
         [&] {
             Shot shot = screen();
             hotelMenu = {shows(shot, "Go", 8, 140 + 24, 249),
                          shows(shot, "Wait", 8, 140 + 36, 248)};
         }}, // go
        {Wait::PlaceMenu, LOBBY, PlatKeyDown,
         [&] {
             lobbyMinute = minute();
             lobbyDuration = film->CurrentScene->Duration;
         }},
        {Wait::PlaceMenu, LOBBY, PlatKeyReturn, nullptr}, // wait
        {Wait::Waiting, LOBBY, PlatKeyReturn, nullptr},   // enough after one hour
        {Wait::PlaceMenu, LOBBY, PlatKeyF1, [&] { waitedMinute = minute(); }}, // requester
        {Wait::Requester, LOBBY, PlatKeyRight, nullptr},                       // save
        {Wait::Requester, LOBBY, PlatKeyReturn, nullptr},
        {Wait::Slots, LOBBY, PlatKeyReturn, [&] { savedMinute = minute(); }}, // slot 1
        {Wait::PlaceMenu, LOBBY, PlatKeyDown, nullptr},                       // wait again
        {Wait::PlaceMenu, LOBBY, PlatKeyReturn, nullptr},
        {Wait::Waiting, LOBBY, PlatKeyReturn, nullptr},
        {Wait::PlaceMenu, LOBBY, PlatKeyF1, [&] { movedOnMinute = minute(); }},
        {Wait::Requester, LOBBY, PlatKeyRight, nullptr}, // load
        {Wait::Requester, LOBBY, PlatKeyDown, nullptr},
        {Wait::Requester, LOBBY, PlatKeyReturn, nullptr},
        {Wait::Slots, LOBBY, PlatKeyReturn, nullptr}, // slot 1
        {Wait::PlaceMenu, LOBBY, PlatKeyF1, [&] { loadedMinute = minute(); }},
        {Wait::Requester, LOBBY, PlatKeyDown, nullptr}, // quit
        {Wait::Requester, LOBBY, PlatKeyReturn, nullptr},
    };

    testEvReset();
    testVideoReset();
    testPlatResetClock();
    hxResetDone();
    testOnGameStarted(started);
    testEvPushKey(PlatKeySpace); // skips the intro
    int status = runGame({"-d2", "-ts"});
    testOnGameStarted(nullptr);
    inpSetAnimator(nullptr);
    ASSERT_EQ(chdir(cwd), 0);

    EXPECT_EQ(status, 0);
    std::string trail;
    for (const std::string &t : script.trail)
        trail += t + "\n";
    ASSERT_EQ(script.next, script.steps.size()) << "the game went elsewhere after:\n" << trail;
    EXPECT_LT(script.frames, 200000u) << "a wait had to be cancelled";

    // What the player saw: the start menu's entries, then the hotel's menu.
    EXPECT_EQ(startMenu, std::vector<bool>({true, true, true}));
    EXPECT_EQ(hotelMenu, std::vector<bool>({true, true}));

    // Waiting an hour, and the clock of the load is the clock of the save.
    EXPECT_EQ(waitedMinute, lobbyMinute + 60);
    EXPECT_EQ(savedMinute, waitedMinute);
    EXPECT_EQ(movedOnMinute, savedMinute + 60); // the place menu went on after the save
    // The load goes back to the scene of the save, which then takes its minutes.
    EXPECT_EQ(loadedMinute, savedMinute + lobbyDuration);

    // The five files of slot 1 and its title; the other slots stay empty.
    for (const char *f :
         {"hxmain0.dat", "hxmain0.rel", "hxbuild0.dat", "hxbuild0.rel", "hxstory0.dat"})
        EXPECT_TRUE(std::filesystem::exists(world + "/datadisk/" + f)) << f;
    std::string games = readFile(world + "/datadisk/games.lst");
    EXPECT_EQ(games.substr(0, games.find("\r\n")), "Hotel, 31.05.1950(1)");
    EXPECT_EQ(games.substr(games.find("\r\n")), origin.substr(origin.find("\r\n")));

    std::string log = readFile(dir / "debug.txt");
    EXPECT_NE(log.find("all mem returned to pool"), std::string::npos)
        << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
}

// A new game with its story opening: the story events whose handlers are
// not written yet pass on, and the player arrives at a place menu.
TEST(GameEndToEnd, NewGameWithTheStoryOpeningReachesAPlaceMenu) {
    TempDir dir;
    std::string world = dir / "world";
    std::filesystem::copy(DERBRAK_WORLD_DIR, world, std::filesystem::copy_options::recursive);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    setenv("DERBRAK_ROOTDIR", world.c_str(), 1);
    unsetenv("DERBRAK_INTRO_MS");

    SceneId arrivedAt = 0;
    script = Script{};
    script.steps = {
        {Wait::StartMenu, 0, PlatKeyReturn, nullptr},                  // new game
        {Wait::PlaceMenu, 0, PlatKeyF1, [&] { arrivedAt = scene(); }}, // requester
        {Wait::Requester, 0, PlatKeyDown, nullptr},                    // quit
        {Wait::Requester, 0, PlatKeyReturn, nullptr},
    };
    testEvReset();
    testVideoReset();
    testPlatResetClock();
    hxResetDone();
    testOnGameStarted(started);
    testEvPushKey(PlatKeySpace);
    int status = runGame({"-d2"});
    testOnGameStarted(nullptr);
    inpSetAnimator(nullptr);
    ASSERT_EQ(chdir(cwd), 0);

    EXPECT_EQ(status, 0);
    ASSERT_EQ(script.next, script.steps.size());
    EXPECT_NE(arrivedAt, 0u);
    std::string log = readFile(dir / "debug.txt");
    EXPECT_NE(log.find("its event is not written yet"), std::string::npos);
    EXPECT_NE(log.find("all mem returned to pool"), std::string::npos);
}

// A game played from the command line to the end on the test platform:
// the intro skipped by a key, the start menu, a new game in the hotel, the
// place menu, a walk to the lobby, waiting, saving in slot 1, loading it
// and quitting through the requester.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/random.h"
#include "data/dataappl.h"
#include "derbrak/startup.h"
#include "data/dataappl_rules.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_handlers.h"
#include "scenes/story.h"
#include "scenes/story_data.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "testutil.h"
#include "game_start.h"

namespace {

constexpr SceneId HOTEL = 0x200000, LOBBY = 0x11C0000;
constexpr uint8_t BUBBLE_FILL = 224; // the window of a bubble and of a presentation

typedef std::vector<uint8_t> Shot;

// What the game is waiting for, told by the input switches each wait sets,
// or a bubble or a presentation by the fill of their window.
enum class Wait { Other, StartMenu, PlaceMenu, Requester, Slots, Waiting, Dialog };

PlatSurface *screenNow();

Wait waiting() {
    bool player = dbGetObject(getKey(Key_Player)) != nullptr;
    PlatSurface *s = screenNow();
    // The top row of their window holds no text.
    if (player && s->pixels[3 * s->pitch + 300] == BUBBLE_FILL) return Wait::Dialog;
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

PlatSurface *screenNow() {
    return testVideoScreen();
}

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
    // A story question is asked again when cancelled: past this the game
    // is lost in a wait the script does not know.
    if (s.frames > 400000) throw std::runtime_error("the game never got there");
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

// The story's lines as they are played, with the line chosen where there
// is a choice.
std::vector<std::string> storyLines;
void recordLine(const StoryStep &s, int32_t, uint32_t result) {
    if (s.op == STORY_SAY || s.op == STORY_THINK)
        storyLines.push_back(s.name);
    else if (s.op == STORY_CHOOSE)
        storyLines.push_back(std::string(s.name) + " " + std::to_string(result));
}

// The taxi is the places' part, still to come: here it opens destinations
// and drives to the first one.
std::vector<uint32_t> taxiOpened;
std::vector<int32_t> taxiTrips;
uint32_t openTaxi(uint32_t location) {
    taxiOpened.push_back(location);
    uint32_t place = GetObjNrOfLocation(location);
    if (place) SetP(dbGetObject(DB_NIKO), REL_TAXI, dbGetObject(place), NO_PARAMETER);
    return place;
}
void driveTaxi() {
    List *list = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Location);
    ListGuard guard(list);
    AskAll(dbGetObject(DB_NIKO), REL_TAXI, BuildObjectList);
    auto *first = reinterpret_cast<ObjectListNode *>(LIST_HEAD(list));
    int32_t to = first->Link.succ ? int32_t(dbGet<LocationRecord>(first->nr)->LocationNr)
                                  : film->PreviousLocation;
    taxiTrips.push_back(to);
    SceneArgs.NextSceneId = GetLocScene(to)->Id;
}

void startedStory() {
    rndSetSource([]() -> uint32_t { return 0; });
    storyTrace = recordLine;
    taxiOpened.clear();
    taxiTrips.clear();
    gpHandlers.AddTaxiLocation = openTaxi;
    gpHandlers.DoneTaxi = driveTaxi;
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

// A new game with its story opening, every random draw 0 so that each
// event comes at the first scene it may: the arrival, the free taxi ride to
// the river, the reception that shows a broke Niko out (a question, an
// Escape that decides nothing, no money), Ned's twenty pounds, Grey's ten,
// Parrow's offer taken, the key paid for, in the hotel room the call from
// home and Parrow's call, Grey as a sailor turned down, and back in the
// room a beautiful morning.
TEST(GameEndToEnd, NewGameThroughTheStoryOpeningToTheHotelRoom) {
    TempDir dir;
    std::string world = dir / "world";
    std::filesystem::copy(DERBRAK_WORLD_DIR, world, std::filesystem::copy_options::recursive);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    setenv("DERBRAK_ROOTDIR", world.c_str(), 1);
    unsetenv("DERBRAK_INTRO_MS");

    uint32_t money = 0, key = 0;
    // Keys by what the game waits in: R Return, v Down, E Escape.
    const struct {
        Wait when;
        const char *keys;
        const char *what;
    } groups[] = {
        {Wait::StartMenu, "R", "new game"},
        {Wait::Dialog, "R", "the arrival"},
        {Wait::Dialog, "RR", "the cabbie; the taxi takes Niko to the river"},
        {Wait::PlaceMenu, "R", "from the river"},
        {Wait::PlaceMenu, "R", "by Canal Street"},
        {Wait::Requester, "R", "to the hotel"},
        {Wait::Dialog, "vvRR", "a question"},
        {Wait::Dialog, "E", "asked again"},
        {Wait::Dialog, "vRRRR", "no money: shown out"},
        {Wait::Dialog, "RRRR", "Ned"},
        {Wait::Dialog, "RRRRRRR", "Grey"},
        {Wait::Dialog, "RRRRRR", "Parrow: yes"},
        {Wait::Dialog, "RRRR", "the car, the shop"},
        {Wait::PlaceMenu, "R", "from the Blue Lantern"},
        {Wait::Requester, "R", "to Canal Street"},
        {Wait::PlaceMenu, "R", "from Canal Street"},
        {Wait::Requester, "R", "to the hotel"},
        {Wait::Dialog, "RRR", "the key"},
        {Wait::Dialog, "RRR", "Mother"},
        {Wait::Dialog, "RRRR", "Parrow's call"},
        {Wait::Dialog, "RRRvRR", "a sailor: not my line"},
        {Wait::PlaceMenu, "R", "from Canal Street"},
        {Wait::Requester, "R", "to the hotel, with the key"},
        {Wait::PlaceMenu, "R", "from the lobby"},
        {Wait::Requester, "R", "to the room"},
        {Wait::Dialog, "RR", "a beautiful morning"},
    };
    script = Script{};
    for (const auto &g : groups)
        for (const char *k = g.keys; *k; k++)
            script.steps.push_back({g.when, 0,
                                    *k == 'v'   ? PlatKeyDown
                                    : *k == 'E' ? PlatKeyEscape
                                                : PlatKeyReturn,
                                    nullptr});
    script.steps.push_back(
        {Wait::PlaceMenu, HOTEL, PlatKeyF1, [&] {
             money = dbGet<PlayerRecord>(getKey(Key_Player))->Money;
             key = dbGet<StoryFlagsRecord>(getKey(Key_StoryFlags))->Flag[FLAG_HOTEL_KEY];
         }});
    script.steps.push_back({Wait::Requester, HOTEL, PlatKeyDown, nullptr}); // quit
    script.steps.push_back({Wait::Requester, HOTEL, PlatKeyReturn, nullptr});

    storyLines.clear();
    testEvReset();
    testVideoReset();
    testPlatResetClock();
    hxResetDone();
    testOnGameStarted(startedStory);
    testEvPushKey(PlatKeySpace);
    int status = -1;
    try {
        status = runGame({"-d2"});
    } catch (const std::runtime_error &) {
        // told below by where the script stopped
    }
    testOnGameStarted(nullptr);
    inpSetAnimator(nullptr);
    rndSetSource(nullptr);
    storyTrace = nullptr;
    gpResetHandlers();
    ASSERT_EQ(chdir(cwd), 0);

    EXPECT_EQ(status, 0);
    std::string trail;
    for (const std::string &t : script.trail)
        trail += t + "\n";
    std::string lines;
    for (const std::string &l : storyLines)
        lines += l + "\n";
    ASSERT_EQ(script.next, script.steps.size()) << "the game went elsewhere after:\n"
                                                << trail << "having said:\n"
                                                << lines;
    EXPECT_EQ(storyLines, (std::vector<std::string>{"ST_30_OLD",         "AEHHH",
                                                    "FREE_TICKET",       "HOTEL_NIKO_1 2",
                                                    "HOTEL_ANT_13",      "HOTEL_NIKO_1 1",
                                                    "HOTEL_ANT_12",      "HOTEL_NIKO_3",
                                                    "HOTEL_ANT_31",      "FARLEY_1",
                                                    "FARLEY_2 0",        "FARLEY_21",
                                                    "FARLEY_3",          "POLI_NIKO_1 0",
                                                    "POLI_ANT_11",       "POLI_NIKO_2",
                                                    "POLI_ANT_21",       "POLI_NIKO_5",
                                                    "POLI_ANT_51",       "POLI_NIKO_6",
                                                    "TASKER_TASKER_1",   "TASKER_NIKO_1",
                                                    "TASKER_TASKER_2",   "TASKER_NIKO_2",
                                                    "TASKER_TASKER_3",   "TASKER_NIKO_3 0",
                                                    "TASKER_TASKER_4",   "AFTER_MEETING_TASKER",
                                                    "THE_KEY_PLEASE",    "I_LL_FETCH_THE_KEY",
                                                    "THANKS_FOR_KEY",    "ST_31_OLD_0",
                                                    "ST_31_NIKO_0",      "ST_31_OLD_1",
                                                    "A_CALL_FOR_YOU",    "CALL_TASKER_0",
                                                    "CALL_NIKO_0",       "CALL_TASKER_1",
                                                    "SAILOR_VANCE_0",    "SAILOR_NIKO_0",
                                                    "SAILOR_VANCE_1",    "SAILOR_NIKO_1 1",
                                                    "SAILOR_OLD_NIKO_0", "MORNING_NIKO_0",
                                                    "MORNING_NIKO_1"}));
    // Eight pounds, Ned's twenty, Grey's ten, Parrow's fifteen, the key's ten.
    EXPECT_EQ(money, 43u);
    EXPECT_EQ(key, HOTEL_KEY_GIVEN);
    // The taxi went where the arrival sent it: the hotel room is no
    // destination. The reception, Parrow and the morning opened the others.
    EXPECT_EQ(taxiTrips, (std::vector<int32_t>{58}));
    EXPECT_EQ(taxiOpened, (std::vector<uint32_t>{0, 58, 0, 58, 2, 1, 10, 18, 20, 12, 2, 1, 61}));
    std::string log = readFile(dir / "debug.txt");
    EXPECT_NE(log.find("all mem returned to pool"), std::string::npos)
        << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
}

// A game played from the command line to the end on the test platform:
// the intro skipped by a key, the start menu, a new game in the hotel, the
// place menu, a walk to the lobby, waiting, saving in slot 1, loading it
// and quitting through the requester.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/random.h"
#include "data/dataappl.h"
#include "data/dataappl_rules.h"
#include "e2e.h"
#include "gameplay/gp.h"
#include "gameplay/gp_handlers.h"
#include "platform/test/platform_test_video.h"
#include "scenes/story.h"
#include "scenes/story_data.h"

using namespace e2e;

namespace {

constexpr SceneId HOTEL = 0x200000, LOBBY = 0x11C0000;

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
    traceStory();
    taxiOpened.clear();
    taxiTrips.clear();
    gpHandlers.AddTaxiLocation = openTaxi;
    gpHandlers.DoneTaxi = driveTaxi;
}

// The menu's text in its pen at (x, y).
bool menuText(const Shot &shot, const char *text, int x, int y, uint8_t pen) {
    return showsAt(shot, text, x, y, menuFont, pen);
}

} // namespace

TEST(GameEndToEnd, NewGameWalkWaitSaveLoadQuit) {
    Game game;
    std::string world = game.world();
    std::string origin = readFile(world + "/datadisk/origin.lst");

    // What the player saw, read while the fonts are there.
    std::vector<bool> startMenu, hotelMenu;
    uint32_t lobbyMinute = 0, waitedMinute = 0, savedMinute = 0, movedOnMinute = 0,
             loadedMinute = 0, lobbyDuration = 0;
    auto minute = [] { return film->Minute; };
    std::vector<Cue> cues = {
        keyAt("new game", Wait::StartMenu, 0, PlatKeyReturn,
              [&] {
                  Shot shot = screen();
                  startMenu = {menuText(shot, "New game", 8, 140 + 24, 249),
                               menuText(shot, "Load a game", 8, 140 + 36, 248),
                               menuText(shot, "Quit", 8 + 11 * 5 + 16, 140 + 24, 248)};
              }),
        keyAt("go", Wait::PlaceMenu, HOTEL, PlatKeyReturn,
              [&] {
                  Shot shot = screen();
                  hotelMenu = {menuText(shot, "Go", 8, 140 + 24, 249),
                               menuText(shot, "Wait", 8, 140 + 36, 248)};
              }),
        keyAt("to wait", Wait::PlaceMenu, LOBBY, PlatKeyDown,
              [&] {
                  lobbyMinute = minute();
                  lobbyDuration = film->CurrentScene->Duration;
              }),
        keyAt("wait", Wait::PlaceMenu, LOBBY, PlatKeyReturn),
        keyAt("enough after one hour", Wait::Waiting, LOBBY, PlatKeyReturn),
        keyAt("the requester", Wait::PlaceMenu, LOBBY, PlatKeyF1, [&] { waitedMinute = minute(); }),
        keyAt("to save", Wait::Requester, LOBBY, PlatKeyRight),
        keyAt("save", Wait::Requester, LOBBY, PlatKeyReturn),
        keyAt("slot 1", Wait::Slots, LOBBY, PlatKeyReturn, [&] { savedMinute = minute(); }),
        keyAt("to wait again", Wait::PlaceMenu, LOBBY, PlatKeyDown),
        keyAt("wait again", Wait::PlaceMenu, LOBBY, PlatKeyReturn),
        keyAt("enough", Wait::Waiting, LOBBY, PlatKeyReturn),
        keyAt("the requester", Wait::PlaceMenu, LOBBY, PlatKeyF1,
              [&] { movedOnMinute = minute(); }),
        keyAt("to load", Wait::Requester, LOBBY, PlatKeyRight),
        keyAt("to load", Wait::Requester, LOBBY, PlatKeyDown),
        keyAt("load", Wait::Requester, LOBBY, PlatKeyReturn),
        keyAt("slot 1", Wait::Slots, LOBBY, PlatKeyReturn),
        keyAt("the requester", Wait::PlaceMenu, LOBBY, PlatKeyF1, [&] { loadedMinute = minute(); }),
        keyAt("to quit", Wait::Requester, LOBBY, PlatKeyDown),
        keyAt("quit", Wait::Requester, LOBBY, PlatKeyReturn),
    };
    int status = game.play({"-d2", "-ts"}, cues);

    EXPECT_EQ(status, 0);
    ASSERT_EQ(run.next, run.cues.size()) << run.report();
    EXPECT_LT(run.frames, run.lostAfter) << "a wait had to be cancelled";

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

    EXPECT_TRUE(game.allMemoryBack()) << game.logTail();
}

// A new game with its story opening, every random draw 0 so that each
// event comes at the first scene it may: the arrival, the free taxi ride to
// the river, the reception that shows a broke Niko out (a question, an
// Escape that decides nothing, no money), Ned's twenty pounds, Grey's ten,
// Parrow's offer taken, the key paid for, in the hotel room the call from
// home and Parrow's call, Grey as a sailor turned down, and back in the
// room a beautiful morning.
TEST(GameEndToEnd, NewGameThroughTheStoryOpeningToTheHotelRoom) {
    uint32_t money = 0, key = 0;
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
    std::vector<Cue> cues;
    for (const auto &g : groups)
        for (const Cue &c : keys(g.what, g.when, g.keys))
            cues.push_back(c);
    cues.push_back(keyAt("the requester", Wait::PlaceMenu, HOTEL, PlatKeyF1, [&] {
        money = dbGet<PlayerRecord>(getKey(Key_Player))->Money;
        key = dbGet<StoryFlagsRecord>(getKey(Key_StoryFlags))->Flag[FLAG_HOTEL_KEY];
    }));
    cues.push_back(keyAt("to quit", Wait::Requester, HOTEL, PlatKeyDown));
    cues.push_back(keyAt("quit", Wait::Requester, HOTEL, PlatKeyReturn));

    Game game;
    int status = game.play({"-d2"}, cues, startedStory);
    gpResetHandlers();

    EXPECT_EQ(status, 0);
    ASSERT_EQ(run.next, run.cues.size()) << run.report() << "having said:\n" << storyTold();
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
    EXPECT_TRUE(game.allMemoryBack()) << game.logTail();
}

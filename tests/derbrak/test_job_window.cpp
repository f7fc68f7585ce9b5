// A first job in a real window under a virtual X server, by keys alone: a
// game saved on the test platform with the jewellers' shop watched through,
// a car, the stethoscope and Niko the driver is loaded; from the hotel's
// Plan the organisation opens the planner, which loads the shop's clean
// plan as the world ships it; the organisation starts the job, the player
// plays it to its end and the getaway, and the police begin their search,
// where the window is closed. The real program must show every screen on
// the way (the city, the planner with the plan, the job, every line of the
// getaway, the police) exactly as the test platform drew it before the key
// that follows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/dataappl.h"
#include "data/datasearch.h"
#include "e2e.h"
#include "gameplay/gp.h"
#include "gfx/input.h"
#include "platform/test/platform_test_video.h"
#include "xwindow.h"

using namespace e2e;

namespace {

constexpr uint32_t SHOP = 509001, MARLOW = 1, STETHOSCOPE = 9505;

} // namespace

TEST(JobWindow, AFirstJobPlannedPlayedAndSearchedForShowsAsOnTheTestPlatformUnderXvfb) {
    if (!xplayAvailable()) GTEST_SKIP() << "Xvfb, python3 or the XTest library is missing";

    Game game;
    game.introMs = "1";
    game.firstInput = nullptr;
    game.shelveShopPlan("Brandt-clean");

    // The game to load, saved in slot 1 through the requester.
    auto startMenu = [] { return !hasPlayer() && plainMenu(); };
    auto slots = [] { return IHandler.escapeOn && !IHandler.functionKeysOn; };
    auto hotel = [] { return placeMenu(SCENE_HOTEL_ROOM_ID); };
    auto ready = [] {
        void *niko = dbGetObject(DB_NIKO);
        for (uint32_t o : {SHOP, MARLOW, STETHOSCOPE})
            SetP(niko, REL_HAS, dbGetObject(o), NO_PARAMETER);
        SetP(niko, REL_ORGANISATION, niko, NO_PARAMETER);
        dbGet<BuildingRecord>(SHOP)->Exactlyness = 255;
    };
    ASSERT_EQ(game.play({"-ts", "-d0"}, savedInSlotOne(ready)), 0);
    ASSERT_EQ(run.next, run.cues.size()) << "the save went elsewhere: " << run.report();

    // The walk. The organisation's and the planner's menus: Escape and the
    // function keys off, over the planner's bar or the floor map.
    auto organisation = [] { return hasPlayer() && !inPlanner() && plainMenu(); };
    auto planner = [] { return inPlanner() && menuUp() && !animHeld(); };
    auto bubble = [] { return animHeld() && !IHandler.waitTicks; };
    auto police = [] { return scene() == SCENE_POLICE_SEARCH_ID && animHeld(); };
    std::vector<Cue> walk =
        shots("load", startMenu, {"Down", "Return"}) + shots("slot 1", slots, {"Return"}) +
        // The city: the hotel's Plan.
        shots("the hotel's plan", hotel, {"Down", "Right", "Right", "Return"}) +
        shots("the organisation's plan", organisation, {"Right", "Right", "Down", "Return"}) +
        // The planner: the shipped plan loaded from slot 1, and left.
        shots("load the plan", planner, {"Right", "Down", "Return"}) +
        shots("slot 1", inPlanner, {"Return"}) +
        shots("the plan loaded; leave", planner, {"Up", "Right", "Right", "Return"}) +
        shots("start", organisation, {"Right", "Up", "Return"}) +
        // The job's own choice of its plan, over the shop's floor map.
        shots("the job's plan", bubble, {"Return"});
    walk.push_back(shot("the police", police, nullptr));
    frames.clear();
    int status = game.play({"-ts", "-d2"}, walk, [] {
        // Past the job every line of the getaway is read on, and taken.
        run.aside = [] {
            if (run.next + 1 != run.cues.size() || !hasPlayer() || !animHeld() ||
                IHandler.waitTicks || scene() == SCENE_POLICE_SEARCH_ID)
                return false;
            // The job plays in the game's own time before its first line.
            frames.push_back({"the getaway", screenRgb(0), 0, "Return", 200});
            testEvPushKey(PlatKeyReturn);
            return true;
        };
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(run.next, run.cues.size()) << run.report();
    ASSERT_TRUE(run.visited(SCENE_POLICE_SEARCH_ID));
    EXPECT_EQ(Search.Flags, uint32_t(CleanEnd));
    EXPECT_TRUE(game.allMemoryBack()) << game.logTail();

    // The real program plays the same walk, each key once the screen shows
    // what the test platform showed before it; at the police the window is
    // closed, and the program ends in order.
    TempDir shots;
    std::string steps = xplayWalk(shots.path());
    VirtualX x("320x240x24");
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    RunResult r = xplayDerbrak(x, shots.path(), game.world(), "-ts -d2", steps,
                               "DERBRAK_SEED=7 XPLAY_END=term");
    EXPECT_EQ(r.status, 0) << r.output << framesTold();
    EXPECT_NE(readFile(shots / "debug.txt").find("all mem returned to pool"), std::string::npos);
}

// The planner in a real window under a virtual X server: a game saved on
// the test platform with the jewellers' shop scouted, a car and a team of
// two, is loaded, a job organised and the planner opened; its first frame
// (the shop's floor map with the team by the car and the planner's menu)
// must show exactly as the test platform drew it, and every menu on the way
// there and back before its key is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dataappl.h"
#include "e2e.h"
#include "gfx/input.h"
#include "xwindow.h"

using namespace e2e;

namespace {

constexpr int MENU_TOP = 140;
constexpr uint32_t BRANDT = 509001, MARLOW = 1, HARRY = 9802;

} // namespace

TEST(PlannerWindow, ShowsTheShopAsTheTestPlatformDrawsItUnderXvfb) {
    if (!xplayAvailable()) GTEST_SKIP() << "Xvfb, python3 or the XTest library is missing";

    Game game;
    game.introMs = "1";
    game.firstInput = nullptr;

    // A game to load: the shop known, the Marlow owned, Harry along, Niko
    // the driver; saved in slot 1 through the requester.
    auto ready = [] {
        void *niko = dbGetObject(DB_NIKO);
        for (uint32_t o : {BRANDT, MARLOW})
            SetP(niko, REL_HAS, dbGetObject(o), NO_PARAMETER);
        SetP(niko, REL_GANG, dbGetObject(HARRY), NO_PARAMETER);
        SetP(niko, REL_TEAM, dbGetObject(HARRY), NO_PARAMETER);
        SetP(niko, REL_ORGANISATION, niko, NO_PARAMETER);
        dbGet<BuildingRecord>(BRANDT)->Exactlyness = 200;
    };
    auto startMenu = [] { return !hasPlayer() && plainMenu(); };
    auto requester = [] { return hasPlayer() && plainMenu(); };
    auto city = [] { return placeMenu() && !inPlanner(); };
    auto slots = [] { return IHandler.escapeOn && !IHandler.functionKeysOn; };
    ASSERT_EQ(game.play({"-ts", "-d0"}, savedInSlotOne(ready)), 0);
    ASSERT_EQ(run.next, run.cues.size()) << "the save went elsewhere: " << run.report();

    // The walk: load slot 1; the hotel's Plan (go, wait, look, plan: down,
    // right, right); the organisation's Plan (right, right, down); the
    // planner's first frame, whole; leave (right three times); the
    // organisation's Cancel (right); the requester's quit.
    auto organisation = [] { return hasPlayer() && plainMenu(); };
    auto planner = [] { return inPlanner() && menuUp(); };
    bool planned = false;
    std::vector<Cue> walk =
        shots("load", startMenu, {"Down", "Return"}, MENU_TOP) +
        shots("slot 1", slots, {"Return"}, MENU_TOP) +
        shots("the hotel's plan", city, {"Down", "Right", "Right", "Return"}, MENU_TOP) +
        shots("the organisation's plan", organisation, {"Right", "Right", "Down", "Return"},
              MENU_TOP);
    walk.push_back(shot("the planner", planner, "Right", 0, [&] { planned = true; }));
    walk = walk + shots("leave", planner, {"Right", "Right", "Return"}, MENU_TOP) +
           shots("cancel", organisation, {"Right", "Return"}, MENU_TOP) +
           shots("the requester", city, {"F1"}, MENU_TOP) +
           shots("quit", requester, {"Down", "Return"}, MENU_TOP);
    frames.clear();
    ASSERT_EQ(game.play({"-ts", "-d0"}, walk), 0);
    ASSERT_EQ(run.next, run.cues.size()) << "the game went elsewhere: " << run.report();
    ASSERT_TRUE(planned);

    // The real program plays the same walk, each key once the screen shows
    // what the test platform showed before it.
    TempDir shown;
    std::string steps = xplayWalk(shown.path());
    VirtualX x("320x240x24");
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    RunResult r = xplayDerbrak(x, shown.path(), game.world(), "-ts -d0", steps);
    EXPECT_EQ(r.status, 0) << r.output << framesTold();
}

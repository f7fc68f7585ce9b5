// A job planned from the hotel's place menu, the whole game played from the
// command line on the test platform: the organisation of a job on the
// jewellers' shop, a clean plan (in through the shop window, the rings off
// their tray, out again and back to the car) saved in slot 1, the plan
// cleared and one through the alarmed front door saved in slot 2, the
// planner left and opened again, slot 1 loaded and watched to its end. The
// plan files hold exactly what the plan format gives, and Niko and the
// watchman stand at the end of the look where the plan left them when it
// was made and where winding it after the load put them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/datacalc.h"
#include "data/dataappl.h"
#include "e2e.h"
#include "landscap/living.h"
#include "planning/prepare.h"
#include "planning/system.h"
#include "platform/test/platform_test_video.h"

using namespace e2e;

namespace {

constexpr SceneId HOTEL = 0x200000;
constexpr uint32_t BRANDT = 509001, MARLOW = 1, CLIMBING_IRONS = 9526, BARE_HANDS = 9501;
constexpr uint32_t SHOP_WINDOW = 170017, FRONT_DOOR = 170014, RING_TRAY = 170044, RINGS = 508901;
constexpr uint32_t WATCHMAN = 509021;
enum : int { UP = PlatKeyUp, DOWN = PlatKeyDown, LEFT = PlatKeyLeft, RIGHT = PlatKeyRight };

bool hotelMenu() {
    return placeMenu(HOTEL);
}

// Keys of the planner, one at each wait of it.
struct Planner {
    std::vector<Cue> cues;
    void keys(const std::string &what, std::initializer_list<int> ks) {
        for (int k : ks)
            cues.push_back(key(what, inPlanner, k));
    }
    void keys(const std::string &what, int k, int n) {
        for (int i = 0; i < n; i++)
            cues.push_back(key(what, inPlanner, k));
    }
    void walk(std::initializer_list<std::pair<int, int>> steps) {
        for (auto [k, n] : steps)
            keys("walk", k, n);
        keys("walk ends", {PlatKeyReturn});
    }
    void look(std::function<void()> fn) {
        cues.push_back({"look", inPlanner, [fn] {
                            fn();
                            return true;
                        }});
    }
    // The line of a tool in the tools a use offers, found when it shows.
    void tool(uint32_t nr) {
        auto left = std::make_shared<int>(-1);
        cues.push_back({"the tool", inPlanner, [nr, left] {
                            if (*left < 0) {
                                List *tools = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Tool);
                                AskAll(dbGetObject(DB_NIKO), REL_HAS, BuildObjectList);
                                ObjectListPrivate = nullptr;
                                int n = 0;
                                for (ListNode *l = LIST_HEAD(tools); l->succ; l = l->succ, n++)
                                    if (reinterpret_cast<ObjectListNode *>(l)->nr == nr) *left = n;
                                RemoveList(tools);
                            }
                            testEvPushKey(*left > 0 ? PlatKeyDown : PlatKeyReturn);
                            return (*left)-- <= 0;
                        }});
    }
};

// What a plan file holds for Niko's actions, in the plan format.
struct Act {
    uint16_t type, duration;
    uint32_t d1, d2;
};
std::string planFile(const std::vector<uint32_t> &tools, const std::vector<Act> &acts) {
    std::string s = "SYS \r\nHAND\r\n9801\r\nHAND\r\n509021\r\nTOOB\r\n";
    for (uint32_t t : tools)
        s += std::to_string(t) + "\r\n";
    s += "TOOE\r\nACLI\r\n9801\r\n";
    for (const Act &a : acts) {
        s += "ACTI\r\n" + std::to_string(a.type) + "\r\n" + std::to_string(a.duration) + "\r\n";
        if (a.type == ACTION_USE || a.type == ACTION_TAKE || a.type == ACTION_DROP)
            s += std::to_string(a.d2) + "\r\n" + std::to_string(a.d1) + "\r\n";
        else if (a.type != ACTION_WAIT)
            s += std::to_string(a.d1) + "\r\n";
    }
    return s;
}

typedef std::vector<std::pair<uint16_t, uint16_t>> Places;
Places places() {
    Places p;
    for (uint32_t i = 0; i < PersonsNr; i++)
        p.emplace_back(livGetXPos(Planing_Name[i]), livGetYPos(Planing_Name[i]));
    return p;
}

} // namespace

TEST(PlannerEndToEnd, AJobPlannedSavedLoadedAndWatched) {
    Game game;
    std::string world = game.world();

    // The player has scouted the shop, owns a car and the climbing irons,
    // and drives himself.
    auto ready = [] {
        void *niko = dbGetObject(DB_NIKO);
        for (uint32_t o : {BRANDT, MARLOW, CLIMBING_IRONS})
            SetP(niko, REL_HAS, dbGetObject(o), NO_PARAMETER);
        SetP(niko, REL_ORGANISATION, niko, NO_PARAMETER);
        dbGet<BuildingRecord>(BRANDT)->Exactlyness = 200;
    };
    uint32_t windowTicks = 0, doorTicks = 0;
    std::vector<uint32_t> tools;
    Places planned, wound, watched, start;
    uint32_t plannedTimer = 0, watchedTimer = 0, lengthLoaded = 0;

    std::vector<Cue> cues = {
        key(
            "new game", [] { return !hasPlayer() && plainMenu(); }, PlatKeyReturn),
        menuEntry("plan a job", hotelMenu, 5, ready),
        menuEntry("the organisation's plan", plainMenu, 5),
    };
    Planner p;
    // The clean job: down to the pavement, along to the shop window and up
    // to it; bare hands open it, the irons take Niko in; round the counter
    // to the rings from behind; back the same way and out; left to the car.
    p.look([&] {
        start = places();
        const BuildingRecord *b = dbGet<BuildingRecord>(BRANDT);
        windowTicks = 3 * hxGuyUsesTool(DB_NIKO, b, BARE_HANDS, 9234);
        doorTicks = 3 * hxGuyUsesTool(DB_NIKO, b, BARE_HANDS, 9201);
    });
    p.keys("plan", {PlatKeyReturn});
    p.keys("walk", {PlatKeyReturn});
    p.walk({{DOWN, 14}, {RIGHT, 105}, {UP, 3}});
    p.keys("use", {DOWN, PlatKeyReturn});
    p.keys("the window", {PlatKeyReturn});
    p.tool(BARE_HANDS);
    p.keys("use", {PlatKeyReturn});
    p.keys("climb through the window", {PlatKeyReturn});
    p.keys("walk", {UP, PlatKeyReturn});
    p.walk({{LEFT, 8}, {UP, 60}, {LEFT, 30}, {DOWN, 20}});
    p.keys("take", {RIGHT, RIGHT, PlatKeyReturn});
    p.keys("the rings", {PlatKeyReturn});
    p.keys("their presentation", {PlatKeyReturn});
    p.keys("walk", {LEFT, LEFT, PlatKeyReturn});
    p.walk({{UP, 20}, {RIGHT, 38}, {DOWN, 59}});
    p.keys("use", {DOWN, PlatKeyReturn});
    p.keys("climb out", {PlatKeyReturn});
    p.keys("walk", {UP, PlatKeyReturn});
    p.walk({{LEFT, 117}});
    p.keys("back", {RIGHT, RIGHT, RIGHT, DOWN, PlatKeyReturn});
    p.look([&] {
        planned = places();
        plannedTimer = plSys->ActivHandler->Timer;
        List *t = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Tool);
        AskAll(dbGetObject(DB_NIKO), REL_HAS, BuildObjectList);
        ObjectListPrivate = nullptr;
        for (ListNode *n = LIST_HEAD(t); n->succ; n = n->succ)
            tools.push_back(reinterpret_cast<ObjectListNode *>(n)->nr);
        RemoveList(t);
    });
    p.keys("save", {RIGHT, PlatKeyReturn});
    p.keys("slot 1", {PlatKeyReturn});
    p.keys("clear", {RIGHT, PlatKeyReturn});
    // The alarmed job: in by the front door, which bare hands open.
    p.keys("plan", {LEFT, LEFT, PlatKeyReturn});
    p.keys("walk", {PlatKeyReturn});
    p.walk({{DOWN, 14}, {RIGHT, 55}, {UP, 3}});
    p.keys("use", {DOWN, PlatKeyReturn});
    p.keys("the front door", {PlatKeyReturn});
    p.tool(BARE_HANDS);
    p.keys("walk", {UP, PlatKeyReturn});
    p.walk({{UP, 20}, {LEFT, 20}, {UP, 53}, {RIGHT, 32}, {DOWN, 20}});
    p.keys("take", {RIGHT, RIGHT, PlatKeyReturn});
    p.keys("the rings", {PlatKeyReturn});
    p.keys("their presentation", {PlatKeyReturn});
    p.keys("walk", {LEFT, LEFT, PlatKeyReturn});
    p.walk({{UP, 20}, {LEFT, 32}, {DOWN, 53}, {RIGHT, 20}, {DOWN, 20}, {LEFT, 67}});
    p.keys("back", {RIGHT, RIGHT, RIGHT, DOWN, PlatKeyReturn});
    p.keys("save", {RIGHT, PlatKeyReturn});
    p.keys("slot 2", {DOWN, PlatKeyReturn});
    p.keys("leave", {RIGHT, RIGHT, PlatKeyReturn});
    cues.insert(cues.end(), p.cues.begin(), p.cues.end());

    // Again, and slot 1 loaded and watched tick by tick to its end and two
    // ticks past it.
    cues.push_back(menuEntry("the organisation's plan again", plainMenu, 5));
    Planner q;
    q.keys("load", {RIGHT, DOWN, PlatKeyReturn});
    q.keys("slot 1", {PlatKeyReturn});
    q.look([&] {
        wound = places();
        lengthLoaded = GetMaxTimer(plSys);
    });
    q.keys("look", {RIGHT, PlatKeyReturn});
    q.keys("watch", {PlatKeyReturn});
    cues.insert(cues.end(), q.cues.begin(), q.cues.end());
    auto ticks = std::make_shared<uint32_t>(0);
    cues.push_back({"the plan, tick by tick", inPlanner, [&, ticks] {
                        // Its length is known once it is loaded.
                        if (*ticks < lengthLoaded + 2) {
                            ++*ticks;
                            testEvPushKey(PlatKeyRight);
                            return false;
                        }
                        watched = places();
                        watchedTimer = plSys->ActivHandler->Timer;
                        testEvPushKey(PlatKeyReturn);
                        return true;
                    }});
    Planner e;
    e.keys("end the look", {RIGHT, PlatKeyReturn});
    e.keys("leave", {UP, RIGHT, PlatKeyReturn});
    cues.insert(cues.end(), e.cues.begin(), e.cues.end());
    cues.push_back(menuEntry("cancel the organisation", plainMenu, 7));
    cues.push_back(key("the requester", hotelMenu, PlatKeyF1));
    cues.push_back(key(
        "quit", [] { return hasPlayer() && plainMenu(); }, PlatKeyDown));
    cues.push_back(key(
        "quit", [] { return hasPlayer() && plainMenu(); }, PlatKeyReturn));

    int status = game.play({"-d2", "-ts"}, cues, [] {
        run.lost = [] { testEvPushQuit(); }; // a wait the script does not know: the game is ended
    });

    EXPECT_EQ(status, 0);
    ASSERT_EQ(run.next, run.cues.size()) << run.report();
    EXPECT_LT(run.frames, run.lostAfter) << "a wait was cut short";

    const std::vector<Act> clean = {
        {ACTION_GO, 14, 8, 0},
        {ACTION_GO, 105, 2, 0},
        {ACTION_GO, 3, 4, 0},
        {ACTION_USE, uint16_t(windowTicks), SHOP_WINDOW, BARE_HANDS},
        {ACTION_USE, 18, SHOP_WINDOW, 0},
        {ACTION_GO, 8, 1, 0},
        {ACTION_GO, 60, 4, 0},
        {ACTION_GO, 30, 1, 0},
        {ACTION_GO, 20, 8, 0},
        {ACTION_TAKE, 9, RING_TRAY, RINGS},
        {ACTION_GO, 20, 4, 0},
        {ACTION_GO, 38, 2, 0},
        {ACTION_GO, 59, 8, 0},
        {ACTION_USE, 18, SHOP_WINDOW, 0},
        {ACTION_GO, 117, 1, 0},
    };
    const std::vector<Act> alarmed = {
        {ACTION_GO, 14, 8, 0}, {ACTION_GO, 55, 2, 0},
        {ACTION_GO, 3, 4, 0},  {ACTION_USE, uint16_t(doorTicks), FRONT_DOOR, BARE_HANDS},
        {ACTION_GO, 20, 4, 0}, {ACTION_GO, 20, 1, 0},
        {ACTION_GO, 53, 4, 0}, {ACTION_GO, 32, 2, 0},
        {ACTION_GO, 20, 8, 0}, {ACTION_TAKE, 9, RING_TRAY, RINGS},
        {ACTION_GO, 20, 4, 0}, {ACTION_GO, 32, 1, 0},
        {ACTION_GO, 53, 8, 0}, {ACTION_GO, 20, 2, 0},
        {ACTION_GO, 20, 8, 0}, {ACTION_GO, 67, 1, 0},
    };
    EXPECT_EQ(readFile(world + "/datadisk/Brandt1.pln"), planFile(tools, clean));
    EXPECT_EQ(readFile(world + "/datadisk/Brandt2.pln"), planFile(tools, alarmed));
    EXPECT_EQ(readFile(world + "/datadisk/Brandt.pll"), "3");

    // Niko by the car, the watchman on his round: where the plan left them,
    // where the load wound them, where the look ended.
    uint32_t length = 0;
    for (const Act &a : clean)
        length += a.duration;
    EXPECT_EQ(plannedTimer, length);
    EXPECT_EQ(lengthLoaded, length);
    EXPECT_EQ(watchedTimer, length);
    ASSERT_EQ(planned.size(), 2u);
    EXPECT_EQ(planned[0], (std::pair<uint16_t, uint16_t>(25, 198)));
    EXPECT_NE(planned[1], start[1]); // the watchman has walked
    EXPECT_EQ(wound, planned);
    EXPECT_EQ(watched, planned);

    EXPECT_TRUE(game.allMemoryBack()) << game.logTail();
}

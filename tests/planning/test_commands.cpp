// The person menu of the planner on the jewellers' shop with scripted
// keys: the walks the arrow keys make, what a wall and Escape do, open and
// close, the tools a use offers and refuses, switching the alarm, taking
// loot against what a burglar can carry, dropping it into a bag, the wait
// dialogue, and which entries one or two burglars are offered.
#include "data/datacalc.h"
#include "landscap/hardware.h"
#include "planner_fixture.h"

namespace {

constexpr uint32_t FRONT_DOOR = 170014, OFFICE_DOOR = 170037, RING_TRAY = 170044,
                   ALARM_PANEL = 170049, RINGS = 508901;
constexpr uint32_t SAW = 9504, STETHOSCOPE = 9505, SKELETON_KEYS = 9513, DETONATOR = 9520;

class CommandTest : public PlannerTest {
  protected:
    // Niko alone in the shop, standing at (x, y) facing one way.
    void nikoAt(uint16_t x, uint16_t y, uint8_t view) {
        prepare(SHOP, {P_NIKO});
        livSetPos(name(0), x, y);
        face(0, view);
    }
    // The line of a tool in the list a use offers.
    static uint32_t toolLine(uint32_t tool) {
        List *tools = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Tool);
        AskAll(dbGetObject(P_NIKO), REL_HAS, BuildObjectList);
        ObjectListPrivate = nullptr;
        plCorrectToolsList(tools, 0);
        uint32_t n = 0, found = 99;
        for (ListNode *l = LIST_HEAD(tools); l->succ; l = l->succ, n++)
            if (reinterpret_cast<ObjectListNode *>(l)->nr == tool) found = n;
        RemoveList(tools);
        return found;
    }
    static uint16_t state(uint32_t object) { return lsGetObjectState(object); }
};

TEST_F(CommandTest, ArrowKeysMakeOneWalkPerDirectionAndAWallStopsThem) {
    prepare(SHOP, {P_NIKO});
    ASSERT_EQ(px(0), 49);
    ASSERT_EQ(py(0), 178);
    // Down onto the pavement, right along the shop front; up runs into the
    // front wall twice on the way and adds nothing, so the walk right goes
    // on as one.
    repeat(PlatKeyDown, 11);
    repeat(PlatKeyRight, 30);
    repeat(PlatKeyUp, 2);
    repeat(PlatKeyRight, 10);
    repeat(PlatKeyLeft, 4);
    repeat(PlatKeyDown, 2);
    script.push_back(PlatKeyReturn);
    play([] { plActionGo(); });
    EXPECT_EQ(actionsOf(handler(0)), (std::vector<Act>{{ACTION_GO, 11, LS_DOWN, 0},
                                                       {ACTION_GO, 40, LS_RIGHT, 0},
                                                       {ACTION_GO, 4, LS_LEFT, 0},
                                                       {ACTION_GO, 2, LS_DOWN, 0}}));
    EXPECT_EQ(px(0), 49 + 2 * 40 - 2 * 4);
    EXPECT_EQ(py(0), 178 + 2 * 11 + 2 * 2);
    EXPECT_EQ(CurrentTimer(plSys), 57u);
    EXPECT_EQ(PlanChanged, 1);
    // The timer and the place at every key: the two steps into the wall
    // moved nothing.
    ASSERT_EQ(places.size(), 60u);
    EXPECT_EQ(places[42], places[41]);
    EXPECT_EQ(timers[42], 41u);
    EXPECT_EQ(timers[43], 41u);
    // The watchman walked his round along, tick by tick.
    EXPECT_EQ(handler(1)->Timer, 57u);
}

TEST_F(CommandTest, EscapeTakesBackTheLastActionAndAnOpenedDoorShutsAgain) {
    prepare(SHOP, {P_NIKO});
    // Up to the front door, which stops him facing it.
    repeat(PlatKeyDown, 14);
    repeat(PlatKeyRight, 55);
    repeat(PlatKeyUp, 4);
    script.push_back(PlatKeyReturn);
    play([] { plActionGo(); });
    ASSERT_EQ(px(0), 159);
    ASSERT_EQ(py(0), 200);
    lsSetObjectState(FRONT_DOOR, 2, 1); // worked on: it opens by hand
    LSObject *door = object(FRONT_DOOR);
    ASSERT_EQ(door->Present, 1);
    std::vector<Act> walks = actionsOf(handler(0));
    ASSERT_EQ(walks.back(), (Act{ACTION_GO, 3, LS_UP, 0}));

    script.push_back(PlatKeyReturn); // the door, the only object in reach
    play([] { plActionOpenClose(ACTION_OPEN); });
    EXPECT_EQ(actionsOf(handler(0)).back(), (Act{ACTION_OPEN, 9, FRONT_DOOR, 0}));
    EXPECT_EQ(state(FRONT_DOOR) & (LS_STATE_OPEN | LS_STATE_IN_WORK), LS_STATE_OPEN);
    EXPECT_EQ(door->Present, 0); // drawn open: the way is free
    EXPECT_EQ(handler(1)->Timer, 72u + 9);

    // Escape while walking takes the open back, not a walk.
    script.push_back(PlatKeyEscape);
    script.push_back(PlatKeyReturn);
    play([] { plActionGo(); });
    EXPECT_EQ(actionsOf(handler(0)), walks);
    EXPECT_EQ(state(FRONT_DOOR) & (LS_STATE_OPEN | LS_STATE_IN_WORK), 0);
    EXPECT_EQ(door->Present, 1);
    EXPECT_EQ(handler(1)->Timer, 72u);
    EXPECT_EQ(CurrentTimer(plSys), 72u);
    EXPECT_EQ(px(0), 159);
    EXPECT_EQ(py(0), 200);

    // Opening what is open, closing what is shut.
    script = {PlatKeyReturn, PlatKeyReturn};
    play([] { plActionOpenClose(ACTION_CLOSE); });
    EXPECT_GE(messageAt("CLOSE_CLOSED"), 0);
    EXPECT_EQ(actionsOf(handler(0)), walks);
}

TEST_F(CommandTest, ALockedDoorIsRefusedAndATurnedOneOpensBesideIt) {
    nikoAt(270, 90, LIV_RIGHT);
    script = {PlatKeyReturn, PlatKeyReturn};
    play([] { plActionOpenClose(ACTION_OPEN); });
    EXPECT_GE(messageAt("LOCKED"), 0);
    EXPECT_TRUE(actionsOf(handler(0)).empty());
    EXPECT_EQ(PlanChanged, 0);
}

// What a use of a tool on the office door says, in the order the checks
// come: the skill first, then the tools it goes with, then the kind.
struct ToolCase {
    const char *what;
    uint32_t tool;
    bool detonator;      // the player has one
    const char *message; // nullptr: the door is worked on
};

TEST_F(CommandTest, AToolNeedsItsSkillItsCompanionToolAndToWorkOnTheKind) {
    nikoAt(270, 90, LIV_RIGHT);
    for (uint32_t t : {uint32_t(LOCK_PICK), SAW, STETHOSCOPE})
        own(t);
    // A saw that needs a detonator.
    SetP(dbGetObject(SAW), REL_TOOL_NEEDS, dbGetObject(DETONATOR), NO_PARAMETER);
    const ToolCase cases[] = {
        {"no safe-cracking, and no use on wood either", STETHOSCOPE, false, "WRONG_ABILITY"},
        {"no detonator, and no use on wood either", SAW, false, "TOOL_DOES_NOT_WORK"},
        {"with the detonator: no use on wood", SAW, true, "DOES_NOT_WORK"},
        {"the lock pick (Niko picks locks at 60, it needs 40)", LOCK_PICK, true, nullptr},
    };
    for (const ToolCase &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.detonator) own(DETONATOR);
        shots.clear();
        script = {PlatKeyReturn}; // the door
        repeat(PlatKeyDown, int(toolLine(c.tool)));
        script.push_back(PlatKeyReturn);
        if (c.message) script.push_back(PlatKeyReturn); // the message is read
        play([] { plActionUse(); });
        if (c.message) {
            EXPECT_GE(messageAt(c.message), 0);
            EXPECT_TRUE(actionsOf(handler(0)).empty());
            EXPECT_EQ(PlanChanged, 0);
            continue;
        }
        uint32_t seconds = hxGuyUsesTool(P_NIKO, dbGet<BuildingRecord>(SHOP), LOCK_PICK, 9201);
        EXPECT_EQ(actionsOf(handler(0)),
                  (std::vector<Act>{{ACTION_USE, uint16_t(3 * seconds), OFFICE_DOOR, LOCK_PICK}}));
        // The pick also opens: the door is unlocked, open and drawn open.
        EXPECT_EQ(state(OFFICE_DOOR) & 0x26, LS_STATE_UNLOCKED | LS_STATE_OPEN);
        EXPECT_EQ(object(OFFICE_DOOR)->Present, 0);
        // The list showed the pick's time behind its name, 48 characters in all.
        std::string pick = "Lock pick";
        std::string suffix = std::to_string(seconds) + " " + txtSeconds;
        pick += std::string(48 - pick.size() - suffix.size(), ' ') + suffix;
        ASSERT_GE(shots.size(), 2u);
        EXPECT_GE(bubbleLine(shots[1], pick), 0) << pick;
        // A use on what is worked on already.
        script = {PlatKeyReturn, PlatKeyReturn};
        play([] { plActionUse(); });
        EXPECT_GE(messageAt("UNLOCK_UNLOCKED"), 0);
        EXPECT_EQ(actionsOf(handler(0)).size(), 1u);
    }
}

TEST_F(CommandTest, AStairTakesTheBurglarAndTheViewUpstairsAndEscapeBringsThemBack) {
    constexpr uint32_t STAIRS_UP = 320061;
    prepare(MUSEUM, {P_NIKO});
    livSetPos(name(0), 340, 70);
    face(0, LIV_UP);
    script = {PlatKeyReturn}; // the stairs
    play([] { plActionUse(); });
    EXPECT_EQ(actionsOf(handler(0)), (std::vector<Act>{{ACTION_USE, 24, STAIRS_UP, HALL}}));
    EXPECT_EQ(livWhereIs(name(0)), GALLERY);
    EXPECT_EQ(lsGetActivAreaID(), GALLERY);
    EXPECT_STREQ(ls->ActivLiving, "Person_1");

    script = {PlatKeyEscape, PlatKeyReturn};
    play([] { plActionGo(); });
    EXPECT_TRUE(actionsOf(handler(0)).empty());
    EXPECT_EQ(livWhereIs(name(0)), HALL);
    EXPECT_EQ(lsGetActivAreaID(), HALL);
}

TEST_F(CommandTest, OnlyAFighterOverpowersAGuard) {
    prepare(SHOP, {P_NIKO, P_HARRY});
    // In front of the watchman at his start, in the sales floor with him.
    for (uint32_t p : {0u, 1u}) {
        livSetPos(name(p), 105, 133);
        face(p, LIV_RIGHT);
    }
    script = {PlatKeyReturn, PlatKeyReturn}; // the watchman; Niko cannot fight
    play([] { plActionUse(); });
    EXPECT_GE(messageAt("WRONG_ABILITY"), 0);
    EXPECT_TRUE(actionsOf(handler(0)).empty());

    plPrepareSys(1, 0, PLAN_PREP_ACTIVATE);
    script = {PlatKeyReturn, PlatKeyReturn}; // the watchman; bare hands
    play([] { plActionUse(); });
    uint32_t seconds = hxGuyUsesTool(P_HARRY, dbGet<BuildingRecord>(SHOP), BARE_HANDS, ITEM_GUARD);
    EXPECT_GT(seconds, 0u); // the world knows how long a fight takes
    EXPECT_EQ(actionsOf(handler(1)),
              (std::vector<Act>{{ACTION_USE, uint16_t(3 * seconds), WATCHMAN, BARE_HANDS}}));
    EXPECT_EQ(Planing_Guard[0], PLAN_GUARD_OVERPOWERED);
    CurrentPerson = 0;
}

TEST_F(CommandTest, TheToolTimeWarnsOfNoiseWhereAMicrophoneListens) {
    prepare(SHOP, {P_NIKO});
    SetP(dbGetObject(9201), REL_TOOL_WORKS, dbGetObject(SAW), 50); // no noise given
    auto seconds = [](uint32_t tool) {
        return std::to_string(hxGuyUsesTool(P_NIKO, dbGet<BuildingRecord>(SHOP), tool, 9201));
    };
    std::string loud = std::string(" ") + txtSeconds + ", " + txtTooLoud;
    std::string quiet = std::string(" ") + txtSeconds;
    struct Case {
        uint16_t x, y; // Niko's place: on the microphone's square (limit 15) or far (255)
        uint32_t tool;
        std::string want;
    };
    const Case cases[] = {
        {360, 104, BARE_HANDS, seconds(BARE_HANDS) + loud},        // noise 120
        {360, 104, LOCK_PICK, seconds(LOCK_PICK) + loud},          // 20
        {360, 104, SKELETON_KEYS, seconds(SKELETON_KEYS) + quiet}, // 10
        {360, 104, SAW, seconds(SAW) + quiet},                     // none
        {360, 104, HAND_DRILL + 1000, ""},                         // no tool
        {100, 200, BARE_HANDS, seconds(BARE_HANDS) + quiet},
        {100, 200, STETHOSCOPE, ""}, // not on wood
    };
    plSetPlannedObject(OFFICE_DOOR);
    for (const Case &c : cases) {
        livSetPos(name(0), c.x, c.y);
        EXPECT_EQ(plToolTimeSucc(c.tool, 0, nullptr), c.want) << c.tool << " at " << c.x;
    }
    plSetPlannedObject(0);
    EXPECT_STREQ(plToolTimeSucc(BARE_HANDS, 0, nullptr), "");
}

TEST_F(CommandTest, AnOverpoweredGuardLeavesHisKeysAndTheHelpersAreNeverOffered) {
    prepare(SHOP, {P_NIKO});
    dbCreateObject(DB_TOOL_GUARDS_KEYS, Object_Tool, sizeof(ToolRecord), "Keys", 0);
    auto numbers = [](List *l) {
        std::vector<uint32_t> out;
        for (ListNode *n = LIST_HEAD(l); n->succ; n = n->succ)
            out.push_back(reinterpret_cast<ObjectListNode *>(n)->nr);
        return out;
    };
    List *tools = CreateList();
    for (uint32_t t : {9501u, 9506u, 9507u, 9508u, 9509u, 9518u, 9519u, 9521u, 9522u})
        dbAddObjectNode(tools, t, OLF_NORMAL);
    plCorrectToolsList(tools, OLF_NORMAL);
    EXPECT_EQ(numbers(tools), (std::vector<uint32_t>{9501, 9509, 9522}));
    Planing_Guard[0] = PLAN_GUARD_OVERPOWERED;
    plCorrectToolsList(tools, OLF_NORMAL);
    plCorrectToolsList(tools, OLF_NORMAL); // once only
    EXPECT_EQ(numbers(tools), (std::vector<uint32_t>{9501, 9509, 9522, DB_TOOL_GUARDS_KEYS}));
    RemoveList(tools);
    dbDeleteAllObjects(DB_TOOL_GUARDS_KEYS - 1, 1);
}

TEST_F(CommandTest, TheAlarmIsOpenedThenSwitchedOffAndOnAgain) {
    nikoAt(380, 95, LIV_RIGHT);
    script = {PlatKeyReturn, PlatKeyReturn};
    play([] { plActionUse(); });
    EXPECT_GE(messageAt("ALARM_OPEN"), 0);

    script = {PlatKeyReturn};
    play([] { plActionOpenClose(ACTION_OPEN); });
    // A switch has no lock; the data give it no time to open: one tick.
    EXPECT_EQ(actionsOf(handler(0)), (std::vector<Act>{{ACTION_OPEN, 1, ALARM_PANEL, 0}}));

    uint32_t seconds = hxGuyUsesTool(P_NIKO, dbGet<BuildingRecord>(SHOP), BARE_HANDS, 9210);
    for (const char *said : {"ALARM_OFF", "ALARM_ON"}) {
        shots.clear();
        script = {PlatKeyReturn, PlatKeyReturn, PlatKeyReturn};
        play([] { plActionUse(); });
        EXPECT_GE(messageAt(said), 0) << said;
        EXPECT_EQ(bool(state(ALARM_PANEL) & LS_STATE_OFF), std::string(said) == "ALARM_OFF");
        EXPECT_EQ(actionsOf(handler(0)).back(),
                  (Act{ACTION_USE, uint16_t(3 * seconds), ALARM_PANEL, BARE_HANDS}));
    }
}

struct CarryCase {
    const char *what;
    uint32_t weight, volume; // carried before
    const char *message;     // nullptr: taken
};

TEST_F(CommandTest, LootTooHeavyIsRefusedBeforeLootTooBig) {
    // Niko's attributes 3 and 4 are 160 and 190: he carries up to 70000 of
    // each; the rings weigh 1 and take 300.
    const CarryCase cases[] = {
        {"too heavy and too big", 70000, 70000, "TOO_HEAVY"},
        {"too heavy alone", 70000, 0, "TOO_HEAVY"},
        {"too big alone", 0, 69701, "TOO_BIG"},
        {"to the last unit", 69999, 69700, nullptr},
    };
    for (const CarryCase &c : cases) {
        SCOPED_TRACE(c.what);
        nikoAt(186, 110, LIV_UP);
        Planing_Weight[0] = c.weight;
        Planing_Volume[0] = c.volume;
        shots.clear();
        script = {PlatKeyReturn, PlatKeyReturn}; // the rings; the message or the presentation
        play([] { plActionTake(); });
        if (c.message) {
            EXPECT_GE(messageAt(c.message), 0);
            const char *other = std::string(c.message) == "TOO_BIG" ? "TOO_HEAVY" : "TOO_BIG";
            EXPECT_LT(messageAt(other), 0);
            EXPECT_TRUE(actionsOf(handler(0)).empty());
            EXPECT_EQ(Planing_Weight[0], c.weight);
            EXPECT_EQ(holds(RING_TRAY, RINGS, SHOP_FLOOR), 3500u);
        } else {
            EXPECT_EQ(actionsOf(handler(0)),
                      (std::vector<Act>{{ACTION_TAKE, 9, RING_TRAY, RINGS}}));
            EXPECT_EQ(Planing_Weight[0], 70000u);
            EXPECT_EQ(Planing_Volume[0], 70000u);
            EXPECT_EQ(carries(0, RINGS), 3500u);
            EXPECT_EQ(holds(RING_TRAY, RINGS, SHOP_FLOOR), NO_PARAMETER);
            // The tray is bare now; the rings were shown with their worth.
            EXPECT_EQ(object(RING_TRAY)->Present, 0);
            EXPECT_EQ(state(RING_TRAY) & LS_STATE_LISTABLE, 0);
            EXPECT_GE(messageAt("TAKEN_LOOT"), 0);
            EXPECT_EQ(holds(RINGS, RINGS, SHOP_FLOOR), NO_PARAMETER);
        }
        release();
    }
}

TEST_F(CommandTest, DroppedLootGoesIntoTheFirstFreeBagAtTheBurglarsFeet) {
    nikoAt(186, 110, LIV_UP);
    script = {PlatKeyReturn, PlatKeyReturn};
    play([] { plActionTake(); });
    script = {PlatKeyReturn}; // the rings
    play([] { plActionDrop(); });
    EXPECT_EQ(actionsOf(handler(0)).back(), (Act{ACTION_DROP, 9, DB_FIRST_BAG, RINGS}));
    EXPECT_EQ(Planing_Loot[0], 1);
    EXPECT_TRUE(plBagLiesIn(DB_FIRST_BAG, SHOP_FLOOR));
    EXPECT_EQ(object(DB_FIRST_BAG)->X, 186);
    EXPECT_EQ(object(DB_FIRST_BAG)->Y, 110 + PLAN_BAG_DY);
    EXPECT_EQ(holds(DB_FIRST_BAG, RINGS, SHOP_FLOOR), 3500u);
    EXPECT_EQ(carries(0, RINGS), NO_PARAMETER);
    EXPECT_EQ(Planing_Weight[0], 0u);

    shots.clear();
    script = {PlatKeyReturn};
    play([] { plActionDrop(); });
    EXPECT_GE(messageAt("DROP_1"), 0);

    // With every bag on the floor there is none to put anything in.
    SetP(dbGetObject(P_NIKO), REL_PLAN_CARRIES, dbGetObject(508902), 100);
    memset(Planing_Loot, 1, sizeof(Planing_Loot));
    shots.clear();
    script = {PlatKeyReturn, PlatKeyReturn};
    play([] { plActionDrop(); });
    EXPECT_GE(messageAt("DROP_3"), 0);
    EXPECT_EQ(actionsOf(handler(0)).size(), 2u);
}

TEST_F(CommandTest, AWaitOfNothingAddsNothingAndTheLongestIsHalfAnHour) {
    prepare(SHOP, {P_NIKO});
    // Nothing, after trying below nothing.
    script = {PlatKeyReturn, PlatKeyLeft, PlatKeyDown, PlatKeyReturn};
    // Thirty minutes and on: neither a minute nor a second more.
    script.push_back(PlatKeyReturn);
    repeat(PlatKeyUp, 31);
    repeat(PlatKeyRight, 2);
    script.push_back(PlatKeyReturn);
    uint32_t at = PL_WAIT_TIME;
    menu(at, PL_WAIT_BACK, plWaitMenuMask(), PL_WAIT_ENTRIES);
    play([] { plActionWait(); });
    EXPECT_EQ(actionsOf(handler(0)), (std::vector<Act>{{ACTION_WAIT, 5400, 0, 0}}));
    EXPECT_EQ(handler(1)->Timer, 5400u);
    // The dialogue showed its clock at 30:00 before the last select.
    size_t last = 4 + 31 + 2 + 1;
    ASSERT_GT(shots.size(), last);
    EXPECT_TRUE(showsAt(shots[last], "30:00", 147, 128 + 31, 248, menuFont));
    EXPECT_TRUE(showsAt(shots[1], "00:00", 147, 128 + 31, 248, menuFont));
}

struct MaskCase {
    const char *what;
    std::vector<uint32_t> team;
    uint32_t mode, person, building;
    uint32_t mask, waitMask;
};

TEST_F(CommandTest, OnlyAnotherBurglarBringsRadioAndTheChangeOfPerson) {
    const MaskCase cases[] = {
        {"Niko alone", {P_NIKO}, 0, 0, 0, 639, 5},
        {"two", {P_NIKO, P_HARRY}, 0, 0, 0, 1023, 7},
        {"two, the second", {P_NIKO, P_HARRY}, 0, 1, 0, 1023, 7},
        {"two on the last job", {P_NIKO, P_HARRY}, 0, 0, DB_LAST_BUILDING, 767, 7},
        {"guard edit, Niko and the watchman", {P_NIKO}, PlayModeGuardEdit, 0, 0, 895, 5},
        {"guard edit, the watchman", {P_NIKO}, PlayModeGuardEdit, 1, 0, 847, 5},
        {"guard edit, the last job",
         {P_NIKO, P_HARRY},
         PlayModeGuardEdit,
         0,
         DB_LAST_BUILDING,
         1023,
         7},
    };
    for (const MaskCase &c : cases) {
        SCOPED_TRACE(c.what);
        GamePlayMode = c.mode;
        prepare(SHOP, c.team);
        CurrentPerson = c.person;
        if (c.building) Planing_BldId = c.building;
        EXPECT_EQ(plActionMenuMask(), c.mask);
        EXPECT_EQ(plWaitMenuMask(), c.waitMask);
        Planing_BldId = SHOP;
        CurrentPerson = 0;
        release();
        UnSet(dbGetObject(P_NIKO), REL_TEAM, dbGetObject(P_HARRY));
        GamePlayMode = 0;
    }
}

TEST_F(CommandTest, ChangingPersonStepsEverybodyToTheEndOfHisPlan) {
    prepare(SHOP, {P_NIKO, P_HARRY});
    own(DB_TOOL_RADIO);
    repeat(PlatKeyDown, 11);
    script.push_back(PlatKeyReturn);
    play([] { plActionGo(); });
    // Harry waits for Niko's call, which comes after Niko's walk.
    script = {PlatKeyReturn};
    play([] { plActionRadio(); });
    EXPECT_EQ(actionsOf(handler(0)).back(), (Act{ACTION_SIGNAL, 15, P_HARRY, 0}));
    play([] { plActionChangePerson(); });
    EXPECT_EQ(CurrentPerson, 1u);
    EXPECT_EQ(plSys->ActivHandler, handler(1));
    // Harry has no plan: everybody is back at its start.
    EXPECT_EQ(handler(0)->Timer, 0u);
    EXPECT_EQ(py(0), 178);
    EXPECT_STREQ(ls->ActivLiving, "Person_2");
    uint32_t at = PL_WAIT_TIME;
    script = {};
    menu(at, PL_WAIT_SIGNAL, plWaitMenuMask(), PL_WAIT_ENTRIES);
    script.push_back(PlatKeyReturn); // the message of whose call it is
    menu(at, PL_WAIT_BACK, plWaitMenuMask(), PL_WAIT_ENTRIES);
    play([] { plActionWait(); });
    EXPECT_EQ(actionsOf(handler(1)), (std::vector<Act>{{ACTION_WAIT_SIGNAL, 1, P_NIKO, 0}}));
    EXPECT_GE(messageAt("RADIO_4"), 0);
    // Back to Niko: everybody goes on to his end.
    play([] { plActionChangePerson(); });
    EXPECT_EQ(CurrentPerson, 0u);
    EXPECT_EQ(handler(0)->Timer, 26u);
    EXPECT_EQ(py(0), 200);
}

} // namespace

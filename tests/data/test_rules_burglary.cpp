// The rules of a running burglary, on small hand-made worlds. Every
// expected number is worked out from the formulas by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "data/datacalc.h"
#include "test_rules_fixture.h"

namespace {

// BUILDING and ITEM are created afresh for every test by SetUp and serve as keys on the left side
// of links, so a rule that looks up a pair finds a real object at both ends.
constexpr uint32_t BUILDING = 509001;
constexpr uint32_t ITEM = 9201;

// The tests below share this pattern: build records and relation pairs by number, queue the random
// draws a rule will take, call the rule, then read back its result and the records it changed.
class BurglaryRules : public RulesWorld {
  protected:
    void SetUp() override {
        RulesWorld::SetUp();
        b = make<BuildingRecord>(BUILDING, Object_Building);
        make<ItemRecord>(ITEM, Object_Item);
        // Tools 9501 to 9528 exist in every test, so a table row can name one of them without
        // creating it first. A row with a tool outside this range would have to make its record
        // itself.
        for (uint32_t tool = 9501; tool <= 9528; tool++)
            make<ToolRecord>(tool, Object_Tool);
    }
    // Returns the record itself so that a test can change Status or Flags after the links are
    // made. Objects start out present; absence has to be set by hand.
    LSObject *lsObject(uint32_t nr, uint32_t status = 0, uint8_t flags = 0) {
        LSObject *o = make<LSObject>(nr, Object_LSObject);
        o->Status = status;
        o->Flags = flags;
        o->Present = 1;
        return o;
    }
    BuildingRecord *b = nullptr;
};

// ---------------------------------------------------------------------------
// Noise

TEST_F(BurglaryRules, LoudnessAgainstTheBuildingAndTheMicrophones) {
    // The building's limit is inclusive: a noise of exactly 100 is still tolerated and 101 rings.
    b->MaxVolume = 100;
    EXPECT_FALSE(hxAlarmByLoudness(b, 100));
    EXPECT_TRUE(hxAlarmByLoudness(b, 101));

    // The expected totals fit the loudest of the four values plus a fifth: 100 gives 120, 200
    // gives 240, and 220 would give 264 but is held at 255. The quieter sources add nothing, and
    // the loudest may stand in any position.
    EXPECT_EQ(hxGetTotalLoudness(0, 0, 0, 0), 0u);
    EXPECT_EQ(hxGetTotalLoudness(50, 100, 30, 20), 120u);
    EXPECT_EQ(hxGetTotalLoudness(1, 2, 3, 200), 240u);
    EXPECT_EQ(hxGetTotalLoudness(10, 220, 5, 0), 255u);

    // These are static because the hook is a lambda without captures; it can reach statics but not
    // ordinary locals.
    static uint16_t askedX, askedY;
    hxRuleHooks.GetLoudness = [](uint16_t x, uint16_t y) -> uint32_t {
        askedX = x;
        askedY = y;
        return 15;
    };
    // The stub reports a level of 15 everywhere. A noise of 15 does not ring and 16 does, so the
    // microphone needs strictly more than the level. The second call uses other coordinates, which
    // shows that the position is handed through in x, y order.
    EXPECT_FALSE(hxAlarmByMicro(30, 40, 15));
    EXPECT_TRUE(hxAlarmByMicro(31, 41, 16));
    EXPECT_EQ(askedX, 31);
    EXPECT_EQ(askedY, 41);
    // Without this reset the stub's level of 15 would still apply, and a noise of 255 would ring.
    hxResetRuleHooks();
    EXPECT_FALSE(hxAlarmByMicro(0, 0, 255)) << "the stand-in floor has no microphones";
}

TEST_F(BurglaryRules, WalkingAndToolNoise) {
    EXPECT_EQ(hxGetWalkLoudness(), 20u);
    // The walking noise takes no person as argument. It is halved from 20 to 10 by a pair that
    // starts at DB_NIKO, whoever does the walking.
    link(DB_NIKO, REL_HAS, DB_TOOL_QUIET_STEP);
    EXPECT_EQ(hxGetWalkLoudness(), 10u);

    // Attribute 6 works downwards and attribute 10 upwards: 55 becomes the factor 255 - 55 = 200,
    // while 200 is used as it is. Both therefore make the tool louder here.
    attrs(9802, {{6, 55}, {10, 200}});
    EXPECT_EQ(hxGetToolLoudness(9802, 9502, ITEM), 0u) << "no relation-13 pair";
    link(ITEM, REL_TOOL_NOISE, 9502, 100);
    // 100 +5% (factor 200, 10%) = 105, +2% (factor 200, 5%) = 107.
    EXPECT_EQ(hxGetToolLoudness(9802, 9502, ITEM), 107u);
    // With both attributes at their loudest ends the 250 would grow past 255, so this pins the
    // upper clamp.
    link(ITEM, REL_TOOL_NOISE, 9502, 250);
    attrs(9802, {{6, 0}, {10, 255}});
    EXPECT_EQ(hxGetToolLoudness(9802, 9502, ITEM), 255u);
}

// ---------------------------------------------------------------------------
// Alarms

TEST_F(BurglaryRules, RadioAlarmSumsTwoDraws) {
    // The two draws are added and must stay below the guarding value: 60 + 39 = 99 rings, 60 + 40
    // = 100 does not. The empty queue at the end shows that each call took exactly two draws.
    b->RadioGuarding = 100;
    draws.push({60, 39});
    EXPECT_TRUE(hxAlarmByRadio(b));
    draws.push({60, 40});
    EXPECT_FALSE(hxAlarmByRadio(b));
    EXPECT_EQ(draws.left(), 0u);
}

TEST_F(BurglaryRules, PatrolAlarm) {
    // The rows with patrols fit a limit of 4 percent of the objects divided by the number of
    // patrols, cut to a whole number: 100 objects and 1 patrol give 4, 1000 and 2 give 20, 10 and
    // 1 give 0. The alarm needs more changes than the limit, so with a limit of -1 even 0 changes
    // ring.
    struct Case {
        uint16_t changed, objects;
        uint8_t patrols;
        bool alarm;
    } cases[] = {
        {4, 100, 1, false}, {5, 100, 1, true}, {20, 1000, 2, false}, {21, 1000, 2, true},
        {0, 10, 1, false},  {1, 10, 1, true},  {0, 100, 0, true}, // no patrol: the limit counts as
                                                                  // -1
    };
    for (const Case &c : cases)
        EXPECT_EQ(hxAlarmByPatrol(c.changed, c.objects, c.patrols), c.alarm)
            << c.changed << " of " << c.objects << ", " << int(c.patrols) << " patrols";
}

TEST_F(BurglaryRules, TouchArmedAndPowerLoss) {
    // The relation numbers are globals that the rules read, and both tables must exist before the
    // links below, because setting a pair in a missing table stores nothing.
    hasAlarmRelationID = 600005;
    hasPowerRelationID = 600006;
    AddRelation(hasAlarmRelationID);
    AddRelation(hasPowerRelationID);
    // Flag 0x01 marks the door as protected, and status 0x40 marks an alarm as switched off. Alarm
    // 600201 starts switched off and 600200 switched on, so the door is armed through just one of
    // its two alarms.
    LSObject *door = lsObject(600100, 0, 0x01);
    LSObject *alarm = lsObject(600200);
    lsObject(600201, 0x40);
    link(600100, hasAlarmRelationID, 600201);
    link(600100, hasAlarmRelationID, 600200);

    EXPECT_TRUE(hxIsAlarmArmed(600100));
    EXPECT_TRUE(hxAlarmByTouch(600100));
    // Now both linked alarms carry 0x40, which disarms the door. One working alarm would have been
    // enough to keep it armed.
    alarm->Status = 0x40;
    EXPECT_FALSE(hxIsAlarmArmed(600100)) << "every alarm switched off";
    EXPECT_FALSE(hxAlarmByTouch(600100));
    // The alarm works again, so the missing flag on the door is the sole reason for silence in the
    // next check.
    alarm->Status = 0;
    door->Flags = 0;
    EXPECT_FALSE(hxAlarmByTouch(600100)) << "an unprotected object never rings";
    EXPECT_FALSE(hxIsAlarmArmed(600201)) << "an object without alarms";

    // Power supply 600300 feeds a tested device 600301 and an untested 600302.
    lsObject(600300);
    // Status bit 0x01 decides whether a device counts when its supply fails. Cutting the power
    // rings if some device on that supply has this bit and is armed as well.
    LSObject *tested = lsObject(600301, 0x01);
    lsObject(600302, 0);
    link(600300, hasPowerRelationID, 600301);
    link(600300, hasPowerRelationID, 600302);
    // The untested device gets the working alarm first. If the rule ignored the status bit, the
    // next check would already ring.
    link(600302, hasAlarmRelationID, 600200);
    EXPECT_FALSE(hxAlarmByPowerLoss(600300)) << "only the untested device is armed";
    link(600301, hasAlarmRelationID, 600200);
    EXPECT_TRUE(hxAlarmByPowerLoss(600300));
    // From here each of the two conditions is taken away in turn: first the alarm is switched off
    // while the device still has its bit, then the alarm is back and the bit is gone.
    alarm->Status = 0x40;
    EXPECT_FALSE(hxAlarmByPowerLoss(600300));
    alarm->Status = 0;
    tested->Status = 0;
    EXPECT_FALSE(hxAlarmByPowerLoss(600300));
}

TEST_F(BurglaryRules, TimeClocksCountDownAndStayRunOut) {
    lsObject(600400);
    // A clock uses two pairs: its period hangs on the building, and the remaining time hangs on
    // the clock as a pair with itself. Each check takes one step, 3 to 2 to 1. A clock found at 1
    // reports the alarm and stays at 1, so it never reaches 0 and keeps reporting until it is
    // refreshed.
    link(BUILDING, REL_CLOCK_PERIOD, 600400, 3);
    link(600400, REL_CLOCK_LEFT, 600400, 3);
    EXPECT_FALSE(hxCheckTimeClocks(BUILDING));
    EXPECT_EQ(param(600400, REL_CLOCK_LEFT, 600400), 2u);
    EXPECT_FALSE(hxCheckTimeClocks(BUILDING));
    EXPECT_EQ(param(600400, REL_CLOCK_LEFT, 600400), 1u);
    EXPECT_TRUE(hxCheckTimeClocks(BUILDING));
    EXPECT_TRUE(hxCheckTimeClocks(BUILDING));
    EXPECT_EQ(param(600400, REL_CLOCK_LEFT, 600400), 1u);
    // Refreshing copies the period of 3 back into the remaining time, so the following check steps
    // to 2 without an alarm.
    hxRefreshTimeClock(BUILDING, 600400);
    EXPECT_EQ(param(600400, REL_CLOCK_LEFT, 600400), 3u);
    EXPECT_FALSE(hxCheckTimeClocks(BUILDING));

    // A run-out clock does not keep the others from stepping.
    lsObject(600401);
    link(BUILDING, REL_CLOCK_PERIOD, 600401, 9);
    link(600401, REL_CLOCK_LEFT, 600401, 5);
    // This check moves the first clock from 2 to 1 and the second from 5 to 4. The next one finds
    // the first clock run out and must still move the second from 4 to 3; stopping at the first
    // alarm would leave it at 4.
    hxCheckTimeClocks(BUILDING);
    EXPECT_EQ(param(600400, REL_CLOCK_LEFT, 600400), 1u);
    EXPECT_TRUE(hxCheckTimeClocks(BUILDING));
    EXPECT_EQ(param(600401, REL_CLOCK_LEFT, 600401), 3u);
}

// ---------------------------------------------------------------------------
// Guards

TEST_F(BurglaryRules, WhatAGuardNotices) {
    // The rows pair kinds that count with near neighbours that do not. Bits 0x20 and 0x04 are
    // noticed on kind 9201 but 0x02 is not; 0x40 matters for 9210 and 9213 but not for 9209 or
    // 9214. Absence is noticed for 9206 but not for 9207, and for 9281, 9283, 9293 and 9300 with
    // the add-on set.
    struct Case {
        uint32_t kind, status;
        uint8_t present, addOn;
        bool noticed;
    } cases[] = {
        {9201, 0x20, 1, 0, true},  {9201, 0x04, 1, 0, true}, {9201, 0x02, 1, 0, false},
        {9206, 0, 0, 0, true},     {9206, 0, 1, 0, false},   {9233, 0, 0, 0, true},
        {9265, 0, 0, 0, true},     {9268, 0, 0, 0, true},    {9207, 0, 0, 0, false},
        {9210, 0x40, 1, 0, true},  {9213, 0x40, 1, 0, true}, {9214, 0x40, 1, 0, false},
        {9209, 0x40, 1, 0, false}, {9212, 0, 1, 0, false},   {9281, 0, 0, 0, false},
        {9281, 0, 0, 1, true},     {9283, 0, 0, 1, true},    {9284, 0, 0, 1, false},
        {9293, 0, 0, 1, true},     {9300, 0, 0, 1, true},    {9293, 0, 1, 1, false},
    };
    for (const Case &c : cases) {
        // The rule reads the add-on from the global setup, so it has to be set before each call.
        // The object itself is a plain local that is never entered in the database; the rule works
        // from the pointer alone.
        setup.addOn = c.addOn;
        LSObject o{};
        o.Type = c.kind;
        o.Status = c.status;
        o.Present = c.present;
        EXPECT_EQ(hxGuardChecksObject(&o), c.noticed)
            << c.kind << " status " << c.status << " present " << int(c.present) << " add-on "
            << int(c.addOn);
    }
}

// Livings for the sight tests: name -> area and position.
struct Living {
    uint32_t area;
    uint16_t x, y;
};
// Kept at namespace scope because the hooks are lambdas without captures. Tests refill it between
// calls and the hooks see the new contents at once.
std::map<std::string, Living> livings;

void installLivings() {
    // An unknown name yields area 0xDEAD and position 5000, 5000. That lies far outside both rooms
    // and matches no area in the tests, so a wrongly built name shows up as "not seen" and not as
    // a crash.
    hxRuleHooks.WhereIs = [](const char *n) -> uint32_t {
        auto it = livings.find(n);
        return it == livings.end() ? 0xDEAD : it->second.area;
    };
    hxRuleHooks.GetXPos = [](const char *n) -> uint16_t {
        auto it = livings.find(n);
        return it == livings.end() ? 5000 : it->second.x;
    };
    hxRuleHooks.GetYPos = [](const char *n) -> uint16_t {
        auto it = livings.find(n);
        return it == livings.end() ? 5000 : it->second.y;
    };
    // The livings' view rule: edges included.
    hxRuleHooks.IsPositionInViewDirection = [](uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                                               uint8_t d) -> uint32_t {
        // Directions 0 to 3 are up, down, right and left, with y growing downwards. Equal
        // coordinates satisfy all four, and other values see nothing.
        switch (d) {
        case 0:
            return y1 >= y2;
        case 1:
            return y2 >= y1;
        case 2:
            return x2 >= x1;
        case 3:
            return x1 >= x2;
        default:
            return 0;
        }
    };
}

class GuardSight : public BurglaryRules {
  protected:
    // The base SetUp has to run first, since the rooms are made as records and then added to the
    // list by number. The hooks are installed here as well, after the livings of an earlier test
    // are cleared.
    void SetUp() override {
        BurglaryRules::SetUp();
        livings.clear();
        installLivings();
        // Two rooms side by side: x 0..100 and 101..201, y 0..100.
        LSRoom *left = make<LSRoom>(500100, Object_LSRoom);
        *left = LSRoom{0, 0, 100, 100};
        // The last two numbers are sizes, not the far corner: starting at x 101 with a width of
        // 100 the room ends at 201. The rooms share no column, so each x from 0 to 201 belongs to
        // exactly one of them.
        LSRoom *right = make<LSRoom>(500101, Object_LSRoom);
        *right = LSRoom{101, 0, 100, 100};
        rooms = CreateList();
        dbAddObjectNode(rooms, 500100, 0);
        dbAddObjectNode(rooms, 500101, 0);
    }
    // The fixture owns the list and gives it back before the base class takes down its world.
    void TearDown() override {
        RemoveList(rooms);
        livings.clear();
        BurglaryRules::TearDown();
    }
    List *rooms = nullptr;
};

TEST_F(GuardSight, AGuardSeesABurglarInViewInTheSameAreaAndRoom) {
    // The room test uses a point 8 to the right of the burglar's position. At x 92 that is 100,
    // the last column of the left room; at x 95 it is 103, in the right room, although the view
    // direction and the area still fit.
    struct Case {
        Living guard, burglar;
        uint8_t direction;
        bool seen;
        const char *what;
    } cases[] = {
        {{7, 10, 50}, {7, 60, 50}, 2, true, "in front, same room"},
        {{7, 10, 50}, {8, 60, 50}, 2, false, "another area"},
        {{7, 10, 50}, {7, 5, 50}, 2, false, "behind him"},
        {{7, 10, 50}, {7, 10, 50}, 3, true, "the same spot counts as in view"},
        {{7, 10, 50}, {7, 92, 50}, 2, true, "x + 8 on the room's right edge"},
        {{7, 10, 50}, {7, 95, 50}, 2, false, "x + 8 in the next room"},
        {{7, 10, 50}, {7, 10, 40}, 0, true, "looking up"},
        {{7, 10, 50}, {7, 10, 40}, 1, false, "looking down"},
        {{7, 10, 50}, {7, 60, 50}, 7, false, "no such direction"},
    };
    for (const Case &c : cases) {
        // The guard's position is passed as arguments as well as stored under his name, and both
        // must agree. The burglar's position is known solely through his name.
        livings["Police_0"] = c.guard;
        livings["Burglar"] = c.burglar;
        EXPECT_EQ(
            hxGuardDetectsGuy(rooms, c.guard.x, c.guard.y, c.direction, "Police_0", "Burglar"),
            c.seen)
            << c.what;
    }
}

TEST_F(GuardSight, AGuardWithinReachIsListedByName) {
    hxRuleHooks.GetCurrBuildingID = []() -> uint32_t { return BUILDING; };
    make<GuardRecord>(509100, Object_Guard, "Guard");
    // The parameter of this pair is the area the guard patrols, 500050. The second row asks for
    // 500051 and gets nobody, although the boxes overlap.
    link(BUILDING, REL_BUILDING_GUARDS, 509100, 500050);
    // The touching rows fix the guard's box: from his position it reaches 16 to the right and 23
    // down, since 34 + 16 = 50 and 27 + 23 = 50 meet the rectangle's corner. At 33 or 26 it ends
    // at 49 and misses. In the last row 85 + 16 = 101 passes the rectangle's left edge at 95, so
    // the rooms alone keep him off the list.
    struct Case {
        uint16_t gx, gy; // the guard
        uint16_t x, y;   // the rectangle, 14 x 14
        uint32_t area;
        bool listed;
        const char *what;
    } cases[] = {
        {40, 40, 50, 50, 500050, true, "overlapping, same room"},
        {40, 40, 50, 50, 500051, false, "not his patrol area"},
        {34, 27, 50, 50, 500050, true, "box edges touch the rectangle"},
        {33, 27, 50, 50, 500050, false, "one pixel left of touching"},
        {34, 26, 50, 50, 500050, false, "one pixel above touching"},
        {85, 40, 95, 50, 500050, false, "boxes meet, but in two rooms"},
    };
    for (const Case &c : cases) {
        livings.clear();
        livings["Police_3"] = {500050, c.gx, c.gy};
        // Each row gets its own list, so the count below belongs to that row alone.
        List *list = CreateList();
        hxInsertGuard(list, rooms, c.x, c.y, 14, 14, 509100, 3, c.area);
        ASSERT_EQ(GetNrOfNodes(list), c.listed ? 1u : 0u) << c.what;
        if (c.listed) {
            // Reading the head as an object node is valid because the assertion above has just
            // established that there is exactly one node. The name in the list is the object's
            // name with a star in front.
            ObjectListNode *n = reinterpret_cast<ObjectListNode *>(LIST_HEAD(list));
            EXPECT_EQ(n->nr, 509100u);
            EXPECT_STREQ(NODE_NAME(n), "*Guard");
        }
        RemoveList(list);
    }
    // The guard's living is looked up as "Police_<index>".
    livings.clear();
    livings["Police_4"] = {500050, 40, 40};
    List *list = CreateList();
    hxInsertGuard(list, rooms, 50, 50, 14, 14, 509100, 3, 500050);
    EXPECT_EQ(GetNrOfNodes(list), 0u);
    RemoveList(list);
}

// ---------------------------------------------------------------------------
// Risks

TEST_F(BurglaryRules, DangerHurtsOnlyOnALowDrawAndAOne) {
    PersonRecord *p = attrs(9802, {{0, 200}, {4, 128}, {6, 128}, {10, 128}});
    link(ITEM, REL_TOOL_DANGER, 9502, 100); // the neutral factors leave the danger at 100

    // Queued values are offsets from the lower end of the range, which is 40 for the first draw;
    // 100 - 40 therefore stands for a drawn 100. The person is hurt if the drawn number is below
    // the danger and a second draw then gives 1.
    draws.push({100 - 40}); // 100 >= 100: safe, one draw
    EXPECT_EQ(hxGetDanger(9802, 9502, ITEM), 0u);
    draws.push({99 - 40, 2}); // low enough, but the second draw is not 1
    EXPECT_EQ(hxGetDanger(9802, 9502, ITEM), 0u);
    EXPECT_EQ(draws.left(), 0u);
    EXPECT_EQ(p->Attr[0], 200);

    // Attribute 0 is the health. The danger is returned only when the person is really hurt, and
    // the health before the injury is kept in OldAttr0.
    draws.push({99 - 40, 1});
    EXPECT_EQ(hxGetDanger(9802, 9502, ITEM), 100u);
    // 200 with factor 127 - 100 = 27 at 90%: 90 * -101 / 127 = -71, 200 - 142.
    EXPECT_EQ(p->Attr[0], 58);
    EXPECT_EQ(p->OldAttr0, 200);

    // Skilled, calm and careful: 60 -30% = 42, -10% = 38, +5% = 39, below
    // every draw of 40..254.
    attrs(9802, {{4, 255}, {6, 255}, {10, 255}});
    link(ITEM, REL_TOOL_DANGER, 9502, 60);
    // A queued 0 is the lowest possible draw, 40. It is still not below the danger of 39, so no
    // second draw is taken.
    draws.push({0});
    EXPECT_EQ(hxGetDanger(9802, 9502, ITEM), 0u);

    // 150 +17% (a6 55) = 175, +5% (a4 55) = 183, +2% (a10 200) = 186.
    attrs(9802, {{0, 200}, {4, 55}, {6, 55}, {10, 200}});
    link(ITEM, REL_TOOL_DANGER, 9502, 150);
    // 185 is the highest draw below the danger of 186. By the same arithmetic as above, the factor
    // 127 - 186 = -59 gives 90 * -187 / 127 = -132 percent, a loss of 264 from 200, hence the
    // clamp.
    draws.push({185 - 40, 1});
    EXPECT_EQ(hxGetDanger(9802, 9502, ITEM), 186u);
    EXPECT_EQ(p->Attr[0], 0) << "clamped at 0";

    draws.push({0});
    EXPECT_EQ(hxGetDanger(9802, 9503, ITEM), 0u) << "no relation-12 pair";
}

TEST_F(BurglaryRules, LookOutWarnings) {
    person(9802, {});
    EXPECT_FALSE(hxWatchDogWarning(9802)) << "without the ability, and without a draw";
    EXPECT_FALSE(hxWrongWatchDogWarning(9802));

    ability(9802, Key_Watchdog, 100);
    // A warning needs three draws whose sum is below the level, 30 + 30 + 39 = 99 against 100, and
    // then a fourth draw of 1. If the sum is too high the fourth draw is not taken, which is why
    // the next case queues three values.
    draws.push({30, 30, 39, 1});
    EXPECT_TRUE(hxWatchDogWarning(9802));
    draws.push({30, 30, 40});
    EXPECT_FALSE(hxWatchDogWarning(9802)) << "sum 100 is not below 100";
    draws.push({0, 0, 0, 2});
    EXPECT_FALSE(hxWatchDogWarning(9802));
    EXPECT_EQ(draws.left(), 0u);

    ability(9802, Key_Watchdog, 10);
    // The false warning works the other way round: one draw must be above the level, 11 against
    // 10, before a second draw of 1 triggers it. A better lookout therefore raises fewer false
    // warnings.
    draws.push({11, 1});
    EXPECT_TRUE(hxWrongWatchDogWarning(9802));
    draws.push({10});
    EXPECT_FALSE(hxWrongWatchDogWarning(9802));
    draws.push({11, 2});
    EXPECT_FALSE(hxWrongWatchDogWarning(9802));
    ability(9802, Key_Watchdog, 0);
    EXPECT_FALSE(hxWrongWatchDogWarning(9802)) << "level 0: no draw from an empty range";
    EXPECT_EQ(draws.left(), 0u);
}

TEST_F(BurglaryRules, FightsCompareTheLevelUnsigned) {
    PersonRecord *p = attrs(9802, {{0, 200}});
    // A level equal to the guard's strength wins, and winning leaves the health alone. A missing
    // ability comes back as NO_PARAMETER, the largest unsigned number, and so beats any strength;
    // a signed comparison would turn it into -1 and lose.
    b->GuardStrength = 100;
    EXPECT_EQ(hxKillTheGuard(9802, BUILDING), 1u) << "no fighting ability: 0xFFFFFFFF wins";
    ability(9802, Key_Fighting, 100);
    EXPECT_EQ(hxKillTheGuard(9802, BUILDING), 1u);
    EXPECT_EQ(p->Attr[0], 200);
    ability(9802, Key_Fighting, 99);
    EXPECT_EQ(hxKillTheGuard(9802, BUILDING), 0u);
    EXPECT_EQ(p->Attr[0], 20) << "a loss of 90 percent";
    EXPECT_EQ(p->OldAttr0, 200);

    // A present ability of level 0 is not the same as a missing one: it ties with strength 0 and
    // loses to strength 1.
    ability(9802, Key_Fighting, 0);
    b->GuardStrength = 0;
    EXPECT_EQ(hxKillTheGuard(9802, BUILDING), 1u);
    b->GuardStrength = 1;
    EXPECT_EQ(hxKillTheGuard(9802, BUILDING), 0u);
}

// ---------------------------------------------------------------------------
// Working time

TEST_F(BurglaryRules, EachToolAsksTheAbilityOfItsGroup) {
    person(9802, {});
    // Each ability gets its own key as its level, so the level returned tells which key the rule
    // asked for. The rows with 255 are tools that need no ability.
    for (uint32_t key : {21u, 22u, 23u, 24u, 26u})
        ability(9802, key, key);
    struct Case {
        uint32_t tool, level;
    } cases[] = {
        {9501, 26}, {9509, 26}, {9525, 26},  {9502, 21},  {9512, 21},  {9513, 21},
        {9505, 23}, {9511, 23}, {9515, 23},  {9516, 23},  {9517, 23},  {9523, 23},
        {9520, 24}, {9522, 22}, {9503, 255}, {9510, 255}, {9526, 255}, {9527, 255},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hxToolAbilityLevel(9802, c.tool), c.level) << c.tool;
    // A person without abilities tells the two special results apart: NO_PARAMETER for an ability
    // that is missing, 255 for a tool that asks for none.
    person(9803, {});
    EXPECT_EQ(hxToolAbilityLevel(9803, 9502), NO_PARAMETER);
    EXPECT_EQ(hxToolAbilityLevel(9803, 9527), 255u);
}

// Person 9802 for the working times: T(2) = 204, T(3) = 227, T(4) = 177,
// T(6) = 152; attribute 10 gives the factor 177; level 200 in key 21 and
// nothing in key 23 or 26; the building is known at 200 (factor 147).
class WorkingTime : public BurglaryRules {
  protected:
    void SetUp() override {
        BurglaryRules::SetUp();
        // The factors fit T = 254 - value / 2 with the half cut to a whole number, for example 254
        // - 27 = 227 for the value 55. Attribute 10 runs upwards instead: 127 + 100 / 2 = 177.
        attrs(9802, {{2, 100}, {3, 55}, {4, 155}, {6, 205}, {10, 100}});
        ability(9802, Key_ToolAbility1, 200);
        b->Exactlyness = 200;
    }
};

TEST_F(WorkingTime, ByToolGroup) {
    // The steps run in a fixed order: two attributes of the tool's group, the ability, the kind of
    // item, the knowledge of the building, then attribute 10. Each percentage is taken of the
    // running value and cut to a whole number, so the order affects the result: in the first row 3
    // percent of 113 is 3.39 and adds 3.
    struct Case {
        uint32_t tool, item, base, seconds;
    } cases[] = {
        // v = c = 100; +1% (152); +10% (level 200: 154) = 111; +2% = 113; +3% = 116.
        {9502, ITEM, 100, 116},
        // 40 +0% (152, 5%); +7% = 42; no ability +50% = 63; kind 9212 +50% = 94; +1; +2.
        {9501, 9212, 40, 97},
        // 100 +3% (227, 5%) = 103; +3% (177) = 106; level 255: +0; +2% = 108; +3% = 111.
        {9503, ITEM, 100, 111},
        // 100 +0% (0 percent); +1% = 101; no ability +50% = 151; +3 = 154; +4 = 158.
        {9505, ITEM, 100, 158},
        // 100 +7% (227, 10%) = 107; +1 = 108; level 255: +0; +2 = 110; +3 = 113.
        {9510, ITEM, 100, 113},
        // 100 +1% (177, 5%) = 101; +1 = 102; +10% = 112; +2 = 114; +3 = 117.
        {9513, ITEM, 100, 117},
        // 100 +5% (204, 10%) = 105; +1 = 106; no ability +53 = 159; +3 = 162; +4 = 166.
        {9517, ITEM, 100, 166},
        // not in the table: 100; level 255: +0; +2 = 102; +3 = 105.
        {9527, ITEM, 100, 105},
    };
    for (const Case &c : cases) {
        make<ItemRecord>(c.item, Object_Item);
        // The base time is the parameter of the pair from item to tool. Every row uses a different
        // tool, so no row overwrites the base of another.
        link(c.item, REL_TOOL_WORKS, c.tool, c.base);
        EXPECT_EQ(hxGuyUsesTool(9802, b, c.tool, c.item), c.seconds) << c.tool << " on " << c.item;
    }
}

TEST_F(WorkingTime, Edges) {
    EXPECT_EQ(hxGuyUsesTool(9802, b, 9502, ITEM), 0u) << "no relation-11 pair";

    // The slowest person on a tool without a second step, kind 9211, an
    // unknown building: 100 +9% +9% = 118, +0, +35 = 153, +18% = 180, +9% = 196.
    attrs(9803, {{3, 0}, {6, 0}, {10, 255}});
    b->Exactlyness = 0;
    link(ITEM, REL_TOOL_WORKS, 9510, 100);
    make<ItemRecord>(9211, Object_Item);
    // Kind 9211 adds 30 percent, 118 * 30 / 100 = 35, where kind 9212 adds 50.
    link(9211, REL_TOOL_WORKS, 9510, 100);
    EXPECT_EQ(hxGuyUsesTool(9803, b, 9510, 9211), 196u);

    // The fastest person still needs the base time: 200 ... 198 -> 200.
    attrs(9804, {{3, 255}, {6, 255}, {10, 0}});
    ability(9804, Key_ToolAbility1, 255);
    b->Exactlyness = 255;
    link(ITEM, REL_TOOL_WORKS, 9502, 200);
    EXPECT_EQ(hxGuyUsesTool(9804, b, 9502, ITEM), 200u);
}

TEST_F(WorkingTime, InThePlayerAnUnskilledHandSometimesGetsFaster) {
    link(ITEM, REL_TOOL_WORKS, 9502, 100); // 116 seconds, level 200
    // The first draw must be above the ability level, 201 against 200, and the second must be 1. A
    // first draw of 200 ends the matter at once, and a second draw of 0 leaves the 116 seconds
    // unchanged.
    draws.push({201, 1});
    // 116 with factor 100 at 10%: -2%, 114; the plan's 50 is shorter.
    EXPECT_EQ(hxGuyUsesToolInPlayer(9802, b, 9502, ITEM, 50), 114u);
    // The same two draws again shorten the time to 114, but the result is raised to the planned
    // 120.
    draws.push({201, 1});
    EXPECT_EQ(hxGuyUsesToolInPlayer(9802, b, 9502, ITEM, 120), 120u) << "never below the plan";
    draws.push({200});
    EXPECT_EQ(hxGuyUsesToolInPlayer(9802, b, 9502, ITEM, 0), 116u);
    draws.push({201, 0});
    EXPECT_EQ(hxGuyUsesToolInPlayer(9802, b, 9502, ITEM, 0), 116u);

    ability(9802, Key_ToolAbility1, 15); // f / 20 = 0: no second draw
    draws.push({100});
    // The lower ability also changes the planned time, so the expected value is computed anew and
    // the 116 from above no longer holds.
    uint32_t planned = hxGuyUsesTool(9802, b, 9502, ITEM);
    EXPECT_EQ(hxGuyUsesToolInPlayer(9802, b, 9502, ITEM, 0), planned);

    link(ITEM, REL_TOOL_WORKS, 9501, 40); // no fighting ability: 0xFFFFFFFF is never below a draw
    draws.push({229});
    EXPECT_EQ(hxGuyUsesToolInPlayer(9802, b, 9501, ITEM, 0), hxGuyUsesTool(9802, b, 9501, ITEM));
    // The empty queue shows that the second draws took place where two values were queued.
    EXPECT_EQ(draws.left(), 0u);
}

} // namespace

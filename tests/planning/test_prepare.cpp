// The persons of a plan prepared on a building, the status line, and what
// planner and player ask about the persons on the landscape.
#include "plan_state.h"

namespace {

// Prepares small plans on sample buildings and checks what the planning functions leave in the
// shared state: the person lists and counts, the handlers of plSys, the places of the livings and
// the relations in the database. A person is addressed by his index in the plan, burglars from 0
// and the guards after them, and handler(), name() and px() all take that index. The helpers turn
// linked lists into vectors, so that a test can compare a whole list or route by value and in
// order.
class PrepareTest : public PlanLsTest {
  protected:
    static std::vector<uint32_t> numbers(List *list) {
        std::vector<uint32_t> out;
        // The node without a successor is the end mark of the list and carries no number, so the
        // loop stops before reading it. An empty list gives an empty vector.
        for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
            out.push_back(reinterpret_cast<ObjectListNode *>(n)->nr);
        return out;
    }
    struct Act {
        uint16_t type, duration;
        uint32_t d1, d2;
        bool operator==(const Act &o) const {
            return type == o.type && duration == o.duration && d1 == o.d1 && d2 == o.d2;
        }
    };
    static std::vector<Act> route(PlanHandler *h) {
        std::vector<Act> out;
        // Copies what was planned and leaves out an action's Progress, so a route compares equal
        // wherever the handler stands in it.
        for (ListNode *n = LIST_HEAD(h->Actions); n->succ; n = n->succ) {
            auto *a = reinterpret_cast<PlanAction *>(n);
            out.push_back({a->Type, a->Duration, a->Data1, a->Data2});
        }
        return out;
    }
    // Faces a living one way without moving it.
    static void face(uint32_t person, uint8_t view) {
        // The order matters: the view is given as an action and refreshed before LIV_STAND
        // replaces it. The zero steps keep the living where it is.
        livAnimate(name(person), view, 0, 0);
        livRefreshAll();
        livAnimate(name(person), LIV_STAND, 0, 0);
    }
};

TEST_F(PrepareTest, TheTeamComesFirstThenTheGuardsEachByNumber) {
    // The team is handed over out of order on purpose, so the sorted list below cannot come from
    // the order of the call.
    prepare(MUSEUM, {P_OTTO, P_NIKO, P_HARRY});
    EXPECT_EQ(numbers(PersonsList), (std::vector<uint32_t>{P_NIKO, P_HARRY, P_OTTO, HALL_GUARD,
                                                           GALLERY_GUARD, ARCHIVE_GUARD}));
    EXPECT_EQ(numbers(BurglarsList), (std::vector<uint32_t>{P_NIKO, P_HARRY, P_OTTO}));
    EXPECT_EQ(PersonsNr, 6u);
    EXPECT_EQ(BurglarsNr, 3u);
    std::vector<std::string> names(Planing_Name, Planing_Name + PersonsNr);
    // A guard's name does not follow from his index: with three burglars the guard at index 3 is
    // Police_5, while the burglar at index 0 is Person_1.
    EXPECT_EQ(names, (std::vector<std::string>{"Person_1", "Person_2", "Person_3", "Police_5",
                                               "Police_6", "Police_7"}));
    for (uint32_t i = 0; i < PersonsNr; i++) {
        SCOPED_TRACE(i);
        ASSERT_NE(handler(i), nullptr);
        EXPECT_EQ(handler(i)->Flags, i < 3 ? 0u : PLAN_HANDLER_LOOP);
        EXPECT_EQ(plIsGuard(i), i >= 3);
        if (i >= 3) {
            // The guard's own record holds his index in the whole plan, 3 to 5 here, not his
            // number among the guards.
            EXPECT_EQ(dbGet<GuardRecord>(plPersonId(i))->Position, i);
        }
    }
    // The guards' routes from data/Museum.gua, the burglars' plans empty.
    EXPECT_EQ(route(handler(3)), (std::vector<Act>{{1, 70, 2, 0},
                                                   {2, 4, 0, 0},
                                                   {1, 36, 4, 0},
                                                   {1, 70, 1, 0},
                                                   {2, 4, 0, 0},
                                                   {1, 36, 8, 0},
                                                   {2, 8, 0, 0},
                                                   {10, 3, 320070, 0}}));
    // The first node has a successor, so it is a real action and not the end mark: this guard has
    // a route too.
    EXPECT_EQ(handler(4)->Actions->head.succ->succ != nullptr, true);
    EXPECT_TRUE(route(handler(0)).empty());
    EXPECT_EQ(plSys->ActivHandler, handler(0));

    // 0x10 alone makes another person's handler active; 0x08 empties the
    // burglars' plans and leaves the guards' routes.
    plan(1, {{ACTION_WAIT, 0, 0, 5}});
    // The building is 0 in these calls: they work on the plan already prepared, and the flags
    // decide what is touched.
    plPrepareSys(1, 0, PLAN_PREP_ACTIVATE);
    EXPECT_EQ(CurrentPerson, 1u);
    EXPECT_EQ(plSys->ActivHandler, handler(1));
    plPrepareSys(1, 0, PLAN_PREP_CLEAR | PLAN_PREP_ACTIVATE);
    // Person 1 had the wait of 5 ticks from above, so an empty route shows that the clearing took
    // place.
    EXPECT_TRUE(route(handler(1)).empty());
    EXPECT_EQ(route(handler(3)).size(), 8u);
    CurrentPerson = 0;
}

TEST_F(PrepareTest, BurglarsStartAtTheirStartPointsAndGuardsAtTheirsInTheirOwnAreas) {
    prepare(MUSEUM, {P_NIKO, P_HARRY, P_MABEL, P_OTTO});
    struct Where {
        uint16_t x, y;
        uint32_t area;
    };
    // Hall start points 1-4 (240..320, 228) at (x + 9, y - 18); guards 0
    // and 2 at start point 5, guard 1 at 6, of their patrol areas, at
    // (x + 5, y - 7).
    std::vector<Where> want = {{249, 210, HALL},   {269, 210, HALL}, {289, 210, HALL},
                               {329, 210, HALL},   {65, 109, HALL},  {305, 173, GALLERY},
                               {405, 163, ARCHIVE}};
    for (uint32_t i = 0; i < PersonsNr; i++) {
        SCOPED_TRACE(name(i));
        // Traced for the first guard, index 4: start point (60, 116) plus 5 and less 7 gives (65,
        // 109). For Niko, (240, 228) plus 9 and less 18 gives (249, 210).
        EXPECT_EQ(px(i), want[i].x);
        EXPECT_EQ(py(i), want[i].y);
        EXPECT_EQ(livWhereIs(name(i)), want[i].area);
        EXPECT_EQ(livFind(name(i))->Action, i < 4 ? LIV_STAND : uint8_t(LIV_DOWN));
    }
    EXPECT_STREQ(ls->ActivLiving, "Person_1");
    // This array is indexed by guard, not by person: entry 0 belongs to person 4 here. With three
    // guards, entry 3 stays null.
    EXPECT_EQ(numbers(Planing_GuardRoomList[0]), (std::vector<uint32_t>{509041, 509042}));
    EXPECT_EQ(numbers(Planing_GuardRoomList[1]), (std::vector<uint32_t>{509043, 509044}));
    EXPECT_EQ(Planing_GuardRoomList[3], nullptr);
}

TEST_F(PrepareTest, ATeamOfFiveIsRefusedAndNothingIsPrepared) {
    void *niko = dbGetObject(P_NIKO);
    // Niko is a member of his own team, so these five relations make a team of five, one more than
    // the four prepared elsewhere.
    for (uint32_t p : {P_NIKO, P_HARRY, P_MABEL, P_OTTO, P_SID})
        SetP(niko, REL_TEAM, dbGetObject(p), 0);
    EXPECT_EQ(plPrepareSys(0, SHOP, PLAN_PREP_ALL), 0u);
    EXPECT_EQ(PersonsNr, 0u);
    EXPECT_EQ(BurglarsNr, 0u);
    EXPECT_EQ(GetNrOfNodes(plSys->Handlers), 0u);
    EXPECT_GE(frames, PLAN_MSG_TICKS); // the player was told and had time to read it
    // Releasing has to work after a refused preparation as well, and leaves the list pointer null.
    plUnprepareSys();
    EXPECT_EQ(PersonsList, nullptr);
}

TEST_F(PrepareTest, TheRelationsOfAPlanLiveFromPreparationToRelease) {
    prepare(MUSEUM, {P_NIKO});
    // 1300002 copies the loot of all three floors.
    EXPECT_EQ(GetP(dbGetObject(320062), REL_PLAN_LOOT, dbGetObject(508911)), 9000u);
    EXPECT_EQ(GetP(dbGetObject(330060), REL_PLAN_LOOT, dbGetObject(508914)), 22000u);
    EXPECT_EQ(GetP(dbGetObject(340064), REL_PLAN_LOOT, dbGetObject(508917)), 12000u);
    // A carried item is planted so that the second preparation has something to clear;
    // NO_PARAMETER below means the relation is gone.
    SetP(dbGetObject(P_NIKO), REL_PLAN_CARRIES, dbGetObject(508911), 9000);
    plPrepareRel(); // a second preparation starts afresh
    EXPECT_EQ(carries(0, 508911), NO_PARAMETER);
    plUnprepareRel();
    // A result of 0 says there was no such relation left to remove, because plUnprepareRel() had
    // already taken it out.
    EXPECT_EQ(RemRelation(REL_PLAN_CARRIES), 0u);
    EXPECT_EQ(RemRelation(REL_PLAN_LOOT), 0u);
    plPrepareRel();
}

TEST_F(PrepareTest, TheTimerShowsHoursMinutesAndSecondsOfThePlan) {
    prepare(SHOP, {P_NIKO});
    char text[TXT_LINE_MAX];
    // 3666 seconds are 1 * 3600 + 1 * 60 + 6.
    plTimerText(3666, text, sizeof(text));
    EXPECT_STREQ(text, "Time: 01:01:06 sec");
    plan(0, {{ACTION_WAIT, 0, 0, 11000}});
    // Winds the handler to the end of its wait, so its time is 11000 ticks. At three ticks a
    // second that is 3666 whole seconds with two ticks over.
    GoLastAction(plSys);
    ASSERT_EQ(CurrentTimer(plSys), 11000u);

    // Seconds 0 takes the active handler's time: 11000 ticks are 01:01:06.
    auto shot = [] {
        PlatSurface *s = testVideoScreen();
        return std::vector<uint8_t>(s->pixels, s->pixels + s->pitch * SCREEN_HEIGHT);
    };
    plDisplayTimer(3667, 0);
    std::vector<uint8_t> other = shot();
    plDisplayTimer(3666, 0);
    std::vector<uint8_t> want = shot();
    // Neighbouring seconds must give different pictures, or the comparison below could not fail.
    EXPECT_NE(want, other);
    // Draws another second over the picture first; otherwise the last check would pass even if the
    // call with 0 drew nothing.
    plDisplayTimer(3667, 0);
    plDisplayTimer(0, 0);
    EXPECT_EQ(shot(), want);

    // The spotlight stands where it stands at that second of the play: its
    // six places, two seconds each, to and fro.
    Spot *spot = reinterpret_cast<Spot *>(LIST_HEAD(lsGetSpotList()));
    // Six places to and fro repeat after ten steps: 0 to 5, then 4 down to 1. Second 12 is step 6,
    // which is index 4.
    plDisplayTimer(6 * 2, 0);
    EXPECT_EQ(spot->Current->X, 180); // k = 6: on the way back, the fifth place
    plDisplayTimer(3666, 0);          // k = 1833 mod 10 = 3
    EXPECT_EQ(spot->Current->X, 230);
    EXPECT_EQ(spot->Current->Y, 112);

    // In this mode a position is put in front of the time, and the time itself reads as before.
    GamePlayMode = PlayModeGuardEdit;
    plTimerText(3666, text, sizeof(text));
    EXPECT_STREQ(text, "x:49, y:178   Time: 01:01:06 sec");
}

TEST_F(PrepareTest, AMessageWaitsForTheSelectOrItsTime) {
    prepare(SHOP, {P_NIKO});
    frames = 0;
    // With no key in the script the message stays for its full time; the check below allows two
    // frames more.
    plMessage("NO_PLAN", PLAN_MSG_BACKGROUND | PLAN_MSG_WAIT);
    EXPECT_GE(frames, PLAN_MSG_TICKS);
    EXPECT_LE(frames, PLAN_MSG_TICKS + 2);
    frames = 0;
    keys({PlatKeyReturn});
    plMessage("NO_PLAN", PLAN_MSG_WAIT);
    EXPECT_LT(frames, 10u);
    frames = 0;
    // Without PLAN_MSG_WAIT the call returns at once, so not a single frame passes.
    plMessage("NO_PLAN", PLAN_MSG_BACKGROUND);
    EXPECT_EQ(frames, 0u);
}

TEST_F(PrepareTest, WhatAPersonSaysCannotBeSkippedWithEscape) {
    prepare(SHOP, {P_NIKO});
    keys({PlatKeyEscape, PlatKeyReturn});
    frames = 0;
    EXPECT_EQ(plSay("PLAN_NOT_FINISHED", 0), 0u); // Return, not the Escape before it
    // After the call Escape and the function keys must be on, whatever plSay() did with them while
    // it waited.
    EXPECT_EQ(IHandler.escapeOn, 1u);
    EXPECT_EQ(IHandler.functionKeysOn, 1u);
    frames = 0;
    EXPECT_EQ(plSay("PLAN_NOT_FINISHED", 0), GP_CANCELLED); // nobody answers: its time runs out
    EXPECT_GE(frames, PLAN_SAY_TICKS);
}

TEST_F(PrepareTest, StepsGoOneOfFourWaysAndWorkFacesTheWayTheLivingLooks) {
    prepare(SHOP, {P_NIKO});
    // A direction is one bit, and a step is two pixels along one axis. 3 has two bits set and 0
    // has none: both are refused with 2 and leave the living standing.
    struct Case {
        uint32_t direction, result;
        uint8_t action;
        int16_t dx, dy;
    } cases[] = {
        {1, 0, LIV_LEFT, -2, 0}, {2, 0, LIV_RIGHT, 2, 0}, {4, 0, LIV_UP, 0, -2},
        {8, 0, LIV_DOWN, 0, 2},  {3, 2, LIV_STAND, 0, 0}, {0, 2, LIV_STAND, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.direction);
        // Back to standing first, so that a refused direction cannot pass or fail on the step of
        // the case before.
        livAnimate(name(0), LIV_STAND, 0, 0);
        EXPECT_EQ(plMove(0, c.direction), c.result);
        Living *l = livFind(name(0));
        EXPECT_EQ(l->Action, c.action);
        EXPECT_EQ(l->StepX, c.dx);
        EXPECT_EQ(l->StepY, c.dy);
    }
    // Indexed by view. The last two are swapped, view 2 giving 7 and view 3 giving 6, so the
    // action is not simply the view plus 4.
    const uint8_t work[4] = {4, 5, 7, 6};
    for (uint8_t view = 0; view < 4; view++) {
        face(0, view);
        plWork(0);
        EXPECT_EQ(livFind(name(0))->Action, work[view]) << int(view);
    }
}

TEST_F(PrepareTest, SwitchesStairsAndDoorsAreToldByTheirKind) {
    prepare(MUSEUM, {P_NIKO});
    // The stair and the plain object have no lock bit, and a person's number, which is no object
    // of the building, also gives 0 and false.
    struct Case {
        uint32_t object, lock;
        bool stair;
    } cases[] = {
        {320068, PLAN_SWITCH_ALARM_9210, false},
        {330063, PLAN_SWITCH_ALARM_9212, false},
        {320069, PLAN_SWITCH_POWER, false},
        {320061, 0, true},
        {320056, 0, false},
        {P_NIKO, 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(plIgnoreLock(c.object), c.lock) << c.object;
        EXPECT_EQ(plIsStair(c.object), c.stair) << c.object;
    }
    LSObject *door = object(320056), *bench = object(320065);
    // Opening takes the door out of the landscape by clearing Present, and closing puts it back.
    // The bench is no door, so the same call leaves it alone.
    plCorrectOpened(door, 1);
    EXPECT_EQ(door->Present, 0u);
    plCorrectOpened(door, 0);
    EXPECT_EQ(door->Present, 1u);
    plCorrectOpened(bench, 1);
    EXPECT_EQ(bench->Present, 1u);
}

TEST_F(PrepareTest, ObjectsAndGuardsInReachAreThoseInFrontOfThePerson) {
    prepare(SHOP, {P_NIKO});
    // Below the ring tray (box 182..202 x 96..104), facing up.
    livSetPos(name(0), 184, 106);
    face(0, LIV_UP);
    List *l = plGetObjectsList(0, 0);
    ASSERT_NE(l, nullptr);
    EXPECT_NE(dbHasObjectNode(l, 170044), nullptr);
    // The list belongs to the caller, who has to release it.
    RemoveList(l);
    EXPECT_TRUE(plObjectInReach(0, 170044));
    face(0, LIV_DOWN);
    EXPECT_FALSE(plObjectInReach(0, 170044));

    // The watchman one step below him, in the same room.
    livSetPos(name(1), 184, 115);
    EXPECT_TRUE(plObjectInReach(0, WATCHMAN));
    face(0, LIV_UP);
    EXPECT_FALSE(plObjectInReach(0, WATCHMAN));
    // The views run from 0 to 3, so 7 is none of them. The list is then null, plInsertGuard() must
    // cope with that, and nothing counts as in reach.
    livFind(name(0))->ViewDirection = 7;
    EXPECT_EQ(plGetObjectsList(0, 1), nullptr);
    EXPECT_EQ(plInsertGuard(nullptr, 0, 1), 1u);
    EXPECT_FALSE(plObjectInReach(0, 170044));
}

TEST_F(PrepareTest, TheEightBagsArePutDownInTurnAndThenThereAreNoMore) {
    prepare(SHOP, {P_NIKO});
    livSetPos(name(0), 200, 150);
    // He does not move between the calls, so each bag lands at the same place, 5 pixels below his
    // y of 150. Planing_Loot marks the bag as used, which makes the next call take the following
    // number.
    for (uint32_t n = 0; n < PLAN_BAGS; n++) {
        ASSERT_EQ(plGetNextLoot(), DB_FIRST_BAG + n);
        LSObject *bag = object(DB_FIRST_BAG + n);
        EXPECT_EQ(bag->Present, 1u);
        EXPECT_EQ(bag->X, 200);
        EXPECT_EQ(bag->Y, 155);
        EXPECT_TRUE(plBagLiesIn(DB_FIRST_BAG + n, SHOP_FLOOR));
        EXPECT_EQ(Planing_Loot[n], 1u);
    }
    EXPECT_EQ(plGetNextLoot(), 0u);
}

TEST_F(PrepareTest, TheTeamIsAtTheCarWithinSixteenPixelsOneWayOrTheOther) {
    prepare(SHOP, {P_NIKO, P_HARRY});
    // The car waits at (16, 200): the point is (24, 208).
    struct Case {
        uint16_t x, y;
        bool at;
    } cases[] = {
        {40, 100, true},  {41, 100, false}, {8, 30, true},     {7, 30, false},
        {300, 224, true}, {300, 192, true}, {300, 225, false}, {300, 191, false},
    };
    // Harry stands on the point itself, so the result depends on Niko alone.
    livSetPos(name(1), 24, 208);
    // One axis is enough: x from 8 to 40 at any y, or y from 192 to 224 at any x. At (41, 100) x
    // is 17 off and y 108 off, so it fails.
    for (const Case &c : cases) {
        livSetPos(name(0), c.x, c.y);
        EXPECT_EQ(plLivingsPosAtCar(SHOP), c.at) << c.x << "," << c.y;
    }
    livSetPos(name(0), 24, 208);
    EXPECT_TRUE(plLivingsPosAtCar(SHOP));
    livLivesInArea(name(1), HALL); // not in the building's first area
    EXPECT_FALSE(plLivingsPosAtCar(SHOP));
}

TEST_F(PrepareTest, AllInTheCarLooksAtTheEndOfTheLongestPlanAndComesBack) {
    prepare(SHOP, {P_NIKO, P_HARRY});
    // Niko stands by the car after a short wait; Harry walks away and back
    // (or not) and his plan is the longer one.
    plan(0, {{ACTION_GO, 1, 0, 12}, {ACTION_WAIT, 0, 0, 10}});
    // At two pixels a tick Harry goes 20 down, 60 left and 10 right. His plan takes 45 ticks,
    // Niko's 22.
    plan(1, {{ACTION_GO, 8, 0, 10}, {ACTION_GO, 1, 0, 30}, {ACTION_GO, 2, 0, 5}});
    // Winds forward to tick 22, the end of Niko's plan but the middle of Harry's, so plAllInCar()
    // has to look ahead and then return here.
    plSync(PLAN_SYNC_POSE, 22, 22, 1);
    PlanState before = planState();
    // Harry's end: (69 - 60 + 10, 198), 5 pixels off the car's x.
    EXPECT_TRUE(plAllInCar(SHOP));
    EXPECT_EQ(planState(), before) << stateDiff(planState(), before);
    EXPECT_EQ(CurrentPerson, 0u);
    EXPECT_EQ(plSys->ActivHandler, handler(0));
    EXPECT_EQ(CurrentTimer(plSys), 22u);

    // Harry walks on, off the car's row and column.
    plSync(PLAN_SYNC_POSE, 0, 22, 0);
    SetActivHandler(plSys, plPersonId(1));
    // New actions go in after the current one, so the handler must stand on its last action before
    // the plan is extended.
    GoLastAction(plSys);
    InitAction(plSys, ACTION_GO, 2, 0, 40);
    // 80 pixels right and 60 up take Harry from (19, 198) to (99, 138), which is 75 and 70 off the
    // car's point.
    InitAction(plSys, ACTION_GO, 4, 0, 30);
    GoFirstAction(plSys);
    plSync(PLAN_SYNC_POSE, 22, 22, 1);
    // The plan has changed, so the state to come back to is taken again.
    before = planState();
    EXPECT_FALSE(plAllInCar(SHOP));
    EXPECT_EQ(planState(), before) << stateDiff(planState(), before);

    // When the current person has the longest plan, where he stands now.
    CurrentPerson = 1;
    // The active handler is switched along with CurrentPerson, since the two must name the same
    // person.
    SetActivHandler(plSys, plPersonId(1));
    EXPECT_EQ(plAllInCar(SHOP), plLivingsPosAtCar(SHOP));
    CurrentPerson = 0;
}

} // namespace

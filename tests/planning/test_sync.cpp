// The synchronisation: the persons' plans stepped together with what their
// actions do to the building, forward and exactly back.
#include "plan_state.h"

namespace {

// The tests share one scheme: prepare a building and team, lay down plans, wind to chosen times
// and compare what the building and the persons show there. The fixture remembers the time
// reached, because plSync is told both the target and the number of units that lead to it. Most of
// the plans are short enough for their action boundaries to be added up by hand.
class SyncTest : public PlanLsTest {
  protected:
    // Everybody from the time they stand at to time t (the current
    // person's own plan may end before).
    void windTo(uint32_t t) {
        // plSync takes the target time, the units to step and the direction, 1 forward and 0 back.
        // From 5 to 17 this is (17, 12, 1), from 17 back to 15 it is (15, 2, 0). Winding to the
        // time already reached steps nothing and only runs the check below.
        if (t > now) plSync(PLAN_SYNC_POSE, t, t - now, 1);
        if (t < now) plSync(PLAN_SYNC_POSE, t, now - t, 0);
        now = t;
        // A plan that is over keeps its timer at its own length, hence the minimum. A failed
        // ASSERT leaves only windTo, and the calling test runs on.
        ASSERT_EQ(CurrentTimer(plSys), std::min(t, lengthOf(CurrentPerson)));
    }
    // Must equal the time the handlers stand at, or windTo passes a wrong number of units. Direct
    // calls of plSync do not update it, so a test that mixes both has to keep them in step itself.
    uint32_t now = 0;
    uint32_t longest() {
        uint32_t l = 0;
        // Only the burglars are measured. The guards' handlers come after theirs (with a team of
        // two the watchman is handler 2), and a guard's round has no end to wind to.
        for (uint32_t i = 0; i < BurglarsNr; i++)
            l = std::max(l, lengthOf(i));
        return l;
    }
};

TEST_F(SyncTest, RandomPlansWoundToTheEndAndBackLeaveTheBuildingAsItWas) {
    struct Case {
        uint32_t building;
        std::vector<uint32_t> team;
    } cases[] = {
        {SHOP, {P_NIKO}},
        {SHOP, {P_NIKO, P_HARRY, P_MABEL}},
        {MUSEUM, {P_NIKO, P_HARRY}},
        {MUSEUM, {P_NIKO, P_HARRY, P_MABEL, P_OTTO}},
    };
    // Counts on across the cases instead of starting again, so the 24 rounds use the seeds 0 to 23
    // and no plan seed is used twice.
    uint32_t seed = 0;
    for (const Case &c : cases) {
        for (int round = 0; round < 6; round++, seed++) {
            SCOPED_TRACE("building " + std::to_string(c.building) + " seed " +
                         std::to_string(seed));
            prepare(c.building, c.team);
            now = 0;
            PlanState start = planState();
            for (auto &[nr, status, present, x, y] : start.objects)
                if (nr > DB_LAST_BAG) {
                    // Before anything is planned, the lower and upper 16 bits of these statuses
                    // have to agree: 0x00100010 would pass, 0x00100011 would not.
                    ASSERT_EQ(status & 0xFFFF, status >> 16) << nr;
                }
            // The second argument stays between 300 and 699, as the remainder is taken before the
            // addition: seed 11 gives 407 % 400 = 7, so 307.
            PlanGenerator(seed, 300 + seed * 37 % 400).generate();
            // A fatal failure inside a helper ends only that helper, so the test has to stop here
            // itself.
            if (HasFatalFailure()) return;
            uint32_t end = longest();
            // With plans of no length the end would be the start, and winding there and back would
            // prove nothing.
            ASSERT_GT(end, 0u);

            windTo(end);
            PlanState atEnd = planState();
            EXPECT_NE(atEnd, start);
            windTo(0);
            EXPECT_EQ(planState(), start) << stateDiff(planState(), start);

            // Any time reached from the start equals the same time reached
            // back from the end, and from a time beyond it.
            std::mt19937 rng(seed);
            for (int k = 0; k < 5; k++) {
                // The + 1 lets the end itself be drawn as well as 0. The generator is seeded with
                // the round's seed, so a failing round draws the same times again.
                uint32_t t = uint32_t(rng() % (end + 1));
                windTo(t);
                PlanState forward = planState();
                windTo(end);
                EXPECT_EQ(planState(), atEnd) << stateDiff(planState(), atEnd);
                windTo(t);
                EXPECT_EQ(planState(), forward)
                    << "t " << t << ": " << stateDiff(planState(), forward);
                windTo(0);
            }
            EXPECT_EQ(planState(), start) << stateDiff(planState(), start);
            release();
            // The team hangs on P_NIKO as relations, his own included. They are taken off one by
            // one so that this team does not mix with the one the next round sets up.
            for (uint32_t p : c.team)
                UnSet(dbGetObject(P_NIKO), REL_TEAM, dbGetObject(p));
        }
    }
}

// The examples of the synchronisation, on the shop and the museum.
TEST_F(SyncTest, AfterTheCurrentPersonAppendsNineUnitsTheOthersFollowAndTheGuardGoesRound) {
    prepare(SHOP, {P_NIKO, P_HARRY});
    plan(0, {{ACTION_WAIT, 0, 0, 220}});
    plan(1, {{ACTION_GO, 2, 0, 5}, {ACTION_WAIT, 0, 0, 300}});
    windTo(220);
    // The watchman's round is 225 units; at 220 he waits at its start.
    EXPECT_EQ(handler(2)->Timer, 220u);
    EXPECT_EQ(px(2), 125);
    EXPECT_EQ(py(2), 133);

    SetActivHandler(plSys, plPersonId(0));
    // Appending puts the current person's timer at the end of the new action, 220 + 9 = 229, while
    // the others still stand at 220. The nine units of the next plSync are therefore theirs alone.
    ASSERT_NE(InitAction(plSys, ACTION_GO, 2, 0, 9), nullptr);
    ASSERT_EQ(CurrentTimer(plSys), 229u);
    plSync(PLAN_SYNC_POSE, 229, 9, 1);
    EXPECT_EQ(px(0), 49); // the planner walks him itself
    EXPECT_EQ(handler(1)->Timer, 229u);
    // His walk took the first 5 units, so 229 - 5 = 224 of the wait are done.
    EXPECT_EQ(handler(1)->CurrentAction->Progress, 224u);
    EXPECT_EQ(handler(2)->Timer, 229u);
    EXPECT_EQ(handler(2)->CurrentAction,
              reinterpret_cast<PlanAction *>(LIST_HEAD(handler(2)->Actions)));
    // Five of the nine units finish the round of 225 and the other four begin it again: 229 - 225
    // = 4. At two pixels a unit that takes him from x 125 to 133.
    EXPECT_EQ(handler(2)->CurrentAction->Progress, 4u);
    EXPECT_EQ(px(2), 133);
    EXPECT_EQ(plSys->ActivHandler, handler(0));
    plSync(PLAN_SYNC_POSE, 229, 0, 1); // nothing to step: only the current person made active
    // Another handler is made active first, so that the check after the next call shows plSync
    // itself returning to the current person.
    SetActivHandler(plSys, plPersonId(1));
    plSync(PLAN_SYNC_POSE, 229, 0, 1);
    EXPECT_EQ(plSys->ActivHandler, handler(0));
}

TEST_F(SyncTest, ABurglarWhosePlanIsOverStandsStill) {
    prepare(SHOP, {P_NIKO, P_HARRY});
    plan(0, {{ACTION_WAIT, 0, 0, 20}});
    plan(1, {{ACTION_GO, 2, 0, 5}});
    plSync(PLAN_SYNC_ANIMATE, 20, 20, 1);
    EXPECT_EQ(handler(1)->Timer, 5u);
    EXPECT_EQ(handler(1)->CurrentAction->Progress, 5u);
    Living *harry = livFind(name(1));
    EXPECT_EQ(harry->Action, LIV_STAND);
    EXPECT_EQ(harry->StepX, 0);
    // Stepping back, he has nothing to undo until the time of his end.
    plSync(PLAN_SYNC_POSE, 6, 14, 0);
    EXPECT_EQ(handler(1)->Timer, 5u);
    // Of the two units from 6 to 4 only the one from 5 to 4 belongs to his plan, so his timer goes
    // back by one.
    plSync(PLAN_SYNC_POSE, 4, 2, 0);
    EXPECT_EQ(handler(1)->Timer, 4u);
}

TEST_F(SyncTest, WalkingWithTheAnimationScrollsAfterTheCurrentPersonAndBack) {
    prepare(SHOP, {P_NIKO});
    plan(0, {{ACTION_GO, 2, 0, 1}});
    uint16_t windowX = ls->WindowX, offX = ls->LivingOffX;
    plSync(PLAN_SYNC_ANIMATE | PLAN_SYNC_SCROLL, 1, 1, 1);
    Living *niko = livFind(name(0));
    EXPECT_EQ(niko->Action, LIV_RIGHT);
    EXPECT_EQ(niko->StepX, 2);
    // Only the sum is compared, since the scroll may be shared out between the window and the
    // offset in either way. One unit to the right is two pixels.
    EXPECT_EQ(ls->WindowX + ls->LivingOffX, windowX + offX + 2);
    plSync(PLAN_SYNC_ANIMATE | PLAN_SYNC_SCROLL, 0, 1, 0);
    EXPECT_EQ(niko->Action, LIV_RIGHT); // backwards, facing the same way
    EXPECT_EQ(niko->StepX, -2);
    EXPECT_EQ(ls->WindowX + ls->LivingOffX, windowX + offX);
}

TEST_F(SyncTest, SwitchingThePowerOffAndBackTakesTheSpotlightWithIt) {
    prepare(SHOP, {P_NIKO});
    plan(0, {{ACTION_USE, 170046, BARE_HANDS, 5}});
    Spot *spot = reinterpret_cast<Spot *>(LIST_HEAD(lsGetSpotList()));
    uint32_t status = object(170046)->Status;
    windTo(2);
    EXPECT_EQ(object(170046)->Status, status | LS_STATE_IN_WORK);
    windTo(5);
    // The exact comparison also shows that the in-work bit is gone once the last unit is done.
    EXPECT_EQ(object(170046)->Status, status | LS_STATE_OFF);
    EXPECT_EQ(spot->Status, SPOT_OFF);
    // Undoing just the last unit has to bring back the half-done state: in work, not yet off, and
    // the spotlight burning again.
    windTo(4);
    EXPECT_EQ(object(170046)->Status, status | LS_STATE_IN_WORK);
    EXPECT_EQ(spot->Status, SPOT_ON);
    windTo(0);
    EXPECT_EQ(object(170046)->Status, status);
}

TEST_F(SyncTest, LootGoesFromTheTrayToABagToTheBurglarAndBackWhereItLay) {
    prepare(SHOP, {P_NIKO});
    // The actions end at 3, 5, 15 and 17, and the times wound to below are these ends or lie
    // inside an action.
    plan(0, {{ACTION_TAKE, 170044, 508901, 3},
             {ACTION_DROP, DB_FIRST_BAG, 508901, 2},
             {ACTION_GO, 2, 0, 10},
             {ACTION_TAKE, DB_FIRST_BAG, 508901, 2}});
    PlanState start = planState();
    LSObject *tray = object(170044), *bag = object(DB_FIRST_BAG);
    windTo(1);
    EXPECT_TRUE(tray->Status & LS_STATE_IN_WORK);
    windTo(3);
    EXPECT_EQ(carries(0, 508901), 3500u);
    EXPECT_EQ(holds(170044, 508901, SHOP_FLOOR), NO_PARAMETER);
    EXPECT_EQ(tray->Present, 0u); // it shows its loot: the empty tray is gone
    EXPECT_EQ(tray->Status & (LS_STATE_LISTABLE | LS_STATE_IN_WORK), 0u);
    EXPECT_EQ(Planing_Weight[0], 1u);
    EXPECT_EQ(Planing_Volume[0], 300u);
    windTo(5);
    EXPECT_EQ(holds(DB_FIRST_BAG, 508901, SHOP_FLOOR), 3500u);
    EXPECT_TRUE(plBagLiesIn(DB_FIRST_BAG, SHOP_FLOOR));
    EXPECT_EQ(bag->X, 49);
    EXPECT_EQ(bag->Y, 183);
    EXPECT_EQ(bag->Status & LS_STATE_IN_WORK, 0u); // the drop is done
    EXPECT_EQ(Planing_Loot[0], 1u);
    EXPECT_EQ(Planing_Weight[0], 0u);
    windTo(17);
    EXPECT_EQ(carries(0, 508901), 3500u);
    EXPECT_FALSE(plBagLiesIn(DB_FIRST_BAG, SHOP_FLOOR));
    EXPECT_EQ(Planing_Loot[0], 0u);
    // Back over the last take: the bag lies where it was dropped, not at
    // the burglar's feet 20 pixels further on.
    windTo(15);
    EXPECT_TRUE(plBagLiesIn(DB_FIRST_BAG, SHOP_FLOOR));
    // He dropped the bag at x 49 and then walked ten units of two pixels: 49 + 20 = 69.
    EXPECT_EQ(px(0), 69);
    EXPECT_EQ(bag->X, 49);
    EXPECT_EQ(bag->Y, 183);
    EXPECT_EQ(holds(DB_FIRST_BAG, 508901, SHOP_FLOOR), 3500u);
    EXPECT_EQ(carries(0, 508901), NO_PARAMETER);
    windTo(0);
    EXPECT_EQ(planState(), start) << stateDiff(planState(), start);
}

TEST_F(SyncTest, LootTakenFromASafeGoesBackIntoTheSafe) {
    prepare(SHOP, {P_NIKO});
    plan(0, {{ACTION_TAKE, 170047, 508902, 4}, {ACTION_TAKE, 170047, 508903, 4}});
    windTo(8);
    EXPECT_EQ(carries(0, 508902), 28000u);
    EXPECT_EQ(carries(0, 508903), 2400u);
    EXPECT_EQ(object(170047)->Present, 1u); // a safe shows nothing of its loot
    // Time 4 is the border between the two takes, so only the second is undone and the first piece
    // stays with him.
    windTo(4);
    EXPECT_EQ(holds(170047, 508903, SHOP_FLOOR), 2400u);
    EXPECT_EQ(carries(0, 508903), NO_PARAMETER);
    windTo(0);
    EXPECT_EQ(holds(170047, 508902, SHOP_FLOOR), 28000u);
    EXPECT_EQ(Planing_Weight[0], 0u);
}

TEST_F(SyncTest, LootPutDownAndTakenUpInTheSameUnitGoesBackTheWayItCame) {
    prepare(SHOP, {P_NIKO, P_HARRY});
    plan(0, {{ACTION_TAKE, 170044, 508901, 3}, {ACTION_DROP, DB_FIRST_BAG, 508901, 2}});
    // Both the drop and this take end at 5. Forward, the drop has to come first or the bag has
    // nothing to give. Back, the take has to be undone first or the loot is not in the bag when
    // the drop is undone.
    plan(1, {{ACTION_WAIT, 0, 0, 3}, {ACTION_TAKE, DB_FIRST_BAG, 508901, 2}});
    PlanState start = planState();
    windTo(5);
    EXPECT_EQ(carries(1, 508901), 3500u);
    EXPECT_EQ(carries(0, 508901), NO_PARAMETER);
    EXPECT_FALSE(plBagLiesIn(DB_FIRST_BAG, SHOP_FLOOR));
    windTo(4);
    EXPECT_EQ(carries(0, 508901), 3500u);
    windTo(0);
    EXPECT_EQ(planState(), start) << stateDiff(planState(), start);
}

TEST_F(SyncTest, DoorsOpenAndCloseAtTheEndOfTheirUnits) {
    prepare(SHOP, {P_NIKO});
    plan(0, {{ACTION_OPEN, 170037, 0, 3}, {ACTION_CLOSE, 170037, 0, 2}});
    LSObject *door = object(170037);
    uint32_t status = door->Status;
    struct Step {
        uint32_t t, status;
        uint8_t present;
    } steps[] = {
        {1, status | LS_STATE_IN_WORK, 1},
        {3, status | LS_STATE_OPEN, 0},
        {4, status | LS_STATE_OPEN | LS_STATE_IN_WORK, 0},
        {5, status, 1},
        {3, status | LS_STATE_OPEN, 0},
        {2, status | LS_STATE_IN_WORK, 1},
        {0, status, 1},
    };
    // The rows build on each other, as each winds on from the time of the row before. Opening ends
    // at 3 and closing at 5, and the door's presence changes only with those last units: at 4 it
    // is in work but still not present.
    for (const Step &s : steps) {
        windTo(s.t);
        EXPECT_EQ(door->Status, s.status) << s.t;
        EXPECT_EQ(door->Present, s.present) << s.t;
    }
}

TEST_F(SyncTest, AWindowIsOpenedClimbedAndAGuardOverpoweredAndAllOfItUndone) {
    prepare(MUSEUM, {P_NIKO});
    livSetPos(name(0), 140, 200); // above the window at (140, 220)
    // The three actions end at 4, 6 and 9: the window is opened, climbed through, and then the
    // guard is attacked.
    plan(0, {{ACTION_USE, 320024, LOCK_PICK, 4},
             {ACTION_USE, 320024, 0, 2},
             {ACTION_USE, HALL_GUARD, 9509, 3}});
    PlanState start = planState();
    LSObject *window = object(320024);
    windTo(4);
    EXPECT_EQ(window->Status & 0xFFFF, 0x10u | LS_STATE_UNLOCKED | LS_STATE_OPEN);
    EXPECT_EQ(py(0), 200);
    windTo(6);
    EXPECT_EQ(py(0), 225); // through it
    windTo(7);
    EXPECT_EQ(Planing_Guard[0], PLAN_GUARD_OVERPOWERING);
    EXPECT_EQ(handler(1)->Timer, 6u); // stopped in the unit he was attacked
    windTo(9);
    EXPECT_EQ(Planing_Guard[0], PLAN_GUARD_OVERPOWERED);
    EXPECT_EQ(handler(1)->Timer, 6u);
    // The guard did not step in the units 7 to 9, so there is nothing of his to undo. He is on
    // duty again with his timer at 6, level with the burglar, and from here both go back together.
    windTo(6);
    EXPECT_EQ(Planing_Guard[0], PLAN_GUARD_ON_DUTY);
    EXPECT_EQ(handler(1)->Timer, 6u);
    EXPECT_EQ(py(0), 225);
    windTo(5); // before the climb's last unit
    EXPECT_EQ(py(0), 200);
    EXPECT_EQ(handler(1)->Timer, 5u);
    windTo(0);
    EXPECT_EQ(planState(), start) << stateDiff(planState(), start);
}

TEST_F(SyncTest, TheCurrentPersonsStairsTakeTheViewToTheOtherFloorAndBack) {
    prepare(MUSEUM, {P_NIKO, P_HARRY});
    plan(0, {{ACTION_USE, 320061, HALL, 3}, {ACTION_WAIT, 0, 0, 2}});
    plan(1, {{ACTION_USE, 320061, HALL, 2}});
    windTo(1);
    EXPECT_EQ(livWhereIs(name(0)), GALLERY); // on the stairs
    EXPECT_EQ(lsGetActivAreaID(), HALL);
    windTo(3);
    EXPECT_EQ(lsGetActivAreaID(), GALLERY);
    EXPECT_EQ(livWhereIs(name(1)), GALLERY); // another person's stairs leave the view alone
    EXPECT_STREQ(ls->ActivLiving, "Person_1");
    windTo(5);
    // This undoes the last unit of the stairs, which ends at 3. The view changes with that unit,
    // but the person's floor changes with the first one, so at 2 the two differ, just as they did
    // at 1.
    windTo(2);
    EXPECT_EQ(lsGetActivAreaID(), HALL);
    EXPECT_EQ(livWhereIs(name(0)), GALLERY);
    windTo(0);
    EXPECT_EQ(livWhereIs(name(0)), HALL);
    EXPECT_EQ(livWhereIs(name(1)), HALL);
    EXPECT_EQ(lsGetActivAreaID(), HALL);
}

} // namespace

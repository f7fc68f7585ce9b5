// The plan system: stepping handlers forward and back, looping guards, the
// plan-memory limit, removing and skipping actions, signals.
#include <tuple>

#include "plan_fixture.h"

namespace {

// Where the active handler stands: which action (by its duration's tag),
// its progress and the timer, and whether the step returned an action.
struct At {
    PlanAction *action;
    uint16_t progress;
    uint32_t timer;
    bool returned;
    bool operator==(const At &o) const {
        return action == o.action && progress == o.progress && timer == o.timer &&
               returned == o.returned;
    }
};

class SystemTest : public PlanSystemTest {
  protected:
    At step(PlanAction *(*fn)(PlanSystem *)) {
        PlanAction *r = fn(sys);
        PlanAction *c = CurrentAction(sys);
        EXPECT_TRUE(!r || r == c);
        return {c, uint16_t(c ? c->Progress : 0), CurrentTimer(sys), r != nullptr};
    }
};

TEST_F(SystemTest, StepsTwoActionsForwardAndBackOneUnitAtATime) {
    InitHandler(sys, NIKO, 0);
    PlanAction *a = InitAction(sys, ACTION_WAIT, 0, 0, 3);
    PlanAction *b = InitAction(sys, ACTION_GO, 2, 0, 2);
    ASSERT_EQ(GoFirstAction(sys), a);
    EXPECT_EQ(a->Progress, 0);
    EXPECT_EQ(CurrentTimer(sys), 0u);

    std::vector<At> forward = {{a, 1, 1, true}, {a, 2, 2, true}, {a, 3, 3, true},
                               {b, 1, 4, true}, {b, 2, 5, true}, {b, 2, 5, false}};
    for (size_t i = 0; i < forward.size(); i++)
        EXPECT_EQ(step(NextAction), forward[i]) << i;

    std::vector<At> back = {
        {b, 1, 4, true}, {a, 3, 3, true}, {a, 2, 2, true}, {a, 1, 1, true}, {a, 0, 0, false}};
    for (size_t i = 0; i < back.size(); i++)
        EXPECT_EQ(step(PrevAction), back[i]) << i;
}

TEST_F(SystemTest, StartedAndEndedFollowTheProgress) {
    InitHandler(sys, NIKO, 0);
    InitAction(sys, ACTION_WAIT, 0, 0, 1);
    InitAction(sys, ACTION_WAIT, 0, 0, 2);
    GoFirstAction(sys);
    // (started, ended) after each step: a one-unit action is both at once.
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    while (NextAction(sys))
        seen.push_back({ActionStarted(sys), ActionEnded(sys)});
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}, {1, 0}, {0, 1}}));
}

TEST_F(SystemTest, ALoopingHandlerGoesRoundAndBackWhileItsTimerCounts) {
    InitHandler(sys, GUARD1, PLAN_HANDLER_LOOP);
    PlanAction *x = InitAction(sys, ACTION_GO, 1, 0, 2);
    PlanAction *y = InitAction(sys, ACTION_CONTROL, 77, 0, 1);
    GoFirstAction(sys);

    std::vector<At> forward = {{x, 1, 1, true}, {x, 2, 2, true}, {y, 1, 3, true}, {x, 1, 4, true},
                               {x, 2, 5, true}, {y, 1, 6, true}, {x, 1, 7, true}};
    for (size_t i = 0; i < forward.size(); i++)
        EXPECT_EQ(step(NextAction), forward[i]) << i;

    // Back round the end of the route as long as it has been round; on the
    // first pass the first unit leads to the start, as for any plan.
    std::vector<At> back = {{y, 1, 6, true}, {x, 2, 5, true}, {x, 1, 4, true}, {y, 1, 3, true},
                            {x, 2, 2, true}, {x, 1, 1, true}, {x, 0, 0, false}};
    for (size_t i = 0; i < back.size(); i++)
        EXPECT_EQ(step(PrevAction), back[i]) << i;
    // From the start forward again exactly as the first time.
    EXPECT_EQ(step(NextAction), (At{x, 1, 1, true}));
}

TEST_F(SystemTest, AnEmptyHandlerHasNothingToStep) {
    InitHandler(sys, NIKO, PLAN_HANDLER_LOOP);
    EXPECT_EQ(GoFirstAction(sys), nullptr);
    EXPECT_EQ(GoLastAction(sys), nullptr);
    EXPECT_EQ(NextAction(sys), nullptr);
    EXPECT_EQ(PrevAction(sys), nullptr);
    EXPECT_EQ(CurrentAction(sys), nullptr);
    EXPECT_EQ(GetMaxTimer(sys), 0u);
    EXPECT_EQ(CurrentTimer(sys), 0u);
    RemLastAction(sys);
    IgnoreAction(sys);
    EXPECT_EQ(IncCurrentTimer(sys, 5, 1), 0u);
    EXPECT_EQ(IsHandlerCleared(sys), 1u);

    // And with no active handler or no system at all nothing happens either.
    SetActivHandler(sys, 4242);
    EXPECT_EQ(InitAction(sys, ACTION_WAIT, 0, 0, 1), nullptr);
    EXPECT_EQ(IsHandlerCleared(sys), 0u);
    EXPECT_EQ(InitAction(nullptr, ACTION_WAIT, 0, 0, 1), nullptr);
    EXPECT_EQ(InitHandler(nullptr, 1, 0), nullptr);
    EXPECT_EQ(plGetPlanMemory(), 0u);
}

TEST_F(SystemTest, NewActionsAreAppendedPlayedWithTheirData) {
    InitHandler(sys, NIKO, 0);
    struct Case {
        uint16_t type;
        uint32_t data1, data2;
        Act stored;
    };
    std::vector<Case> cases = {
        {ACTION_GO, 0x12348, 9, {ACTION_GO, 4, 0x2348, 0}}, // a direction is 16 bits
        {ACTION_WAIT, 5, 6, {ACTION_WAIT, 4, 0, 0}},
        {ACTION_SIGNAL, 0x80000001u, 6, {ACTION_SIGNAL, 4, 0x80000001u, 0}},
        {ACTION_WAIT_SIGNAL, 9802, 6, {ACTION_WAIT_SIGNAL, 4, 9802, 0}},
        {ACTION_USE, 501010, 9502, {ACTION_USE, 4, 501010, 9502}},
        {ACTION_TAKE, 501010, 9601, {ACTION_TAKE, 4, 501010, 9601}},
        {ACTION_DROP, 9701, 9601, {ACTION_DROP, 4, 9701, 9601}},
        {ACTION_OPEN, 501011, 6, {ACTION_OPEN, 4, 501011, 0}},
        {ACTION_CLOSE, 501011, 6, {ACTION_CLOSE, 4, 501011, 0}},
        {ACTION_CONTROL, 501012, 6, {ACTION_CONTROL, 4, 501012, 0}},
    };
    std::vector<Act> expected;
    uint32_t memory = 0;
    for (const Case &c : cases) {
        PlanAction *a = InitAction(sys, c.type, c.data1, c.data2, 4);
        ASSERT_NE(a, nullptr) << c.type;
        expected.push_back(c.stored);
        memory += 24 + plActionDataSize[c.type];
        EXPECT_EQ(CurrentAction(sys), a);
        EXPECT_EQ(a->Progress, 4);
        EXPECT_EQ(CurrentTimer(sys), GetMaxTimer(sys));
        EXPECT_EQ(plGetPlanMemory(), memory);
    }
    EXPECT_EQ(actionsOf(sys->ActivHandler), expected);
    EXPECT_EQ(GetMaxTimer(sys), 40u);
    // 26 for a walk, 24 a wait, 28 a signal, 32 use, take and drop.
    EXPECT_EQ(memory, 26u + 24 + 28 + 28 + 32 * 3 + 28 * 3);
    // There is no eleventh kind of action, nor a kind 0.
    EXPECT_EQ(InitAction(sys, 11, 0, 0, 1), nullptr);
    EXPECT_EQ(InitAction(sys, 0, 0, 0, 1), nullptr);
    EXPECT_EQ(plGetPlanMemory(), memory);
}

TEST_F(SystemTest, ThePlanMemoryTakesActionsUpToExactly25600Bytes) {
    InitHandler(sys, NIKO, 0);
    // 1058 waits and 7 walks: 25600 - 26 bytes.
    for (int i = 0; i < 1058; i++)
        ASSERT_NE(InitAction(sys, ACTION_WAIT, 0, 0, 1), nullptr);
    for (int i = 0; i < 7; i++)
        ASSERT_NE(InitAction(sys, ACTION_GO, 1, 0, 1), nullptr);
    ASSERT_EQ(plGetPlanMemory(), 25600u - 26);
    EXPECT_NE(InitAction(sys, ACTION_GO, 2, 0, 3), nullptr);
    EXPECT_EQ(plGetPlanMemory(), 25600u);

    // Full: no action of any type is taken, and nothing changes. The count is
    // program-wide, so another system is refused too.
    uint32_t timer = CurrentTimer(sys);
    PlanAction *last = CurrentAction(sys);
    PlanSystem *other = InitSystem();
    InitHandler(other, ANN, 0);
    for (uint16_t type = ACTION_GO; type <= ACTION_CONTROL; type++) {
        EXPECT_EQ(InitAction(sys, type, 1, 2, 1), nullptr) << type;
        EXPECT_EQ(InitAction(other, type, 1, 2, 1), nullptr) << type;
    }
    EXPECT_EQ(plGetPlanMemory(), 25600u);
    EXPECT_EQ(CurrentTimer(sys), timer);
    EXPECT_EQ(CurrentAction(sys), last);

    // Removing the walk gives its 26 bytes back: a wait fits again.
    RemLastAction(sys);
    EXPECT_EQ(plGetPlanMemory(), 25600u - 26);
    EXPECT_NE(InitAction(other, ACTION_WAIT, 0, 0, 1), nullptr);
    EXPECT_EQ(plGetPlanMemory(), 25600u - 2);
    CloseHandler(other, ANN);
    CloseSystem(other);
    ClearHandler(sys, NIKO);
    EXPECT_EQ(plGetPlanMemory(), 0u);
}

TEST_F(SystemTest, RemLastActionClearsASingleActionAndEndsAtTheNewLastOne) {
    InitHandler(sys, NIKO, 0);
    InitAction(sys, ACTION_GO, 1, 0, 5);
    RemLastAction(sys);
    EXPECT_EQ(CurrentAction(sys), nullptr);
    EXPECT_EQ(CurrentTimer(sys), 0u);
    EXPECT_EQ(IsHandlerCleared(sys), 1u);
    EXPECT_EQ(plGetPlanMemory(), 0u);

    PlanAction *a = InitAction(sys, ACTION_GO, 1, 0, 5);
    PlanAction *b = InitAction(sys, ACTION_WAIT, 0, 0, 3);
    InitAction(sys, ACTION_USE, 1, 2, 7);
    // Wherever the cursor stood, the plan ends at the new last action.
    GoFirstAction(sys);
    NextAction(sys);
    RemLastAction(sys);
    EXPECT_EQ(CurrentAction(sys), b);
    EXPECT_EQ(b->Progress, 3);
    EXPECT_EQ(CurrentTimer(sys), 8u);
    EXPECT_EQ(plGetPlanMemory(), 26u + 24);
    RemLastAction(sys);
    EXPECT_EQ(CurrentAction(sys), a);
    EXPECT_EQ(CurrentTimer(sys), 5u);
}

TEST_F(SystemTest, HandlersAreOnePerPersonAndClosingTheActiveOneLeavesNone) {
    PlanHandler *n = InitHandler(sys, NIKO, 0);
    PlanHandler *g = InitHandler(sys, GUARD1, PLAN_HANDLER_LOOP);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(sys->ActivHandler, g);
    EXPECT_EQ(InitHandler(sys, NIKO, 0), nullptr);
    EXPECT_EQ(sys->ActivHandler, g); // a refused handler changes nothing
    EXPECT_EQ(FindHandler(sys, NIKO), n);
    EXPECT_EQ(FindHandler(sys, 1), nullptr);

    SetActivHandler(sys, NIKO);
    InitAction(sys, ACTION_WAIT, 0, 0, 9);
    // Clearing leaves the active handler as it is.
    SetActivHandler(sys, GUARD1);
    EXPECT_EQ(ClearHandler(sys, NIKO), n);
    EXPECT_EQ(ClearHandler(sys, 1), nullptr);
    EXPECT_EQ(sys->ActivHandler, g);
    EXPECT_EQ(n->Timer, 0u);
    EXPECT_EQ(n->CurrentAction, nullptr);

    SetActivHandler(sys, 1);
    EXPECT_EQ(sys->ActivHandler, nullptr);

    // The active handler closed: the system does not keep pointing at it.
    SetActivHandler(sys, GUARD1);
    InitAction(sys, ACTION_WAIT, 0, 0, 9);
    CloseHandler(sys, GUARD1);
    EXPECT_EQ(sys->ActivHandler, nullptr);
    EXPECT_EQ(NextAction(sys), nullptr);
    EXPECT_EQ(FindHandler(sys, GUARD1), nullptr);
}

TEST_F(SystemTest, IgnoreActionSkipsTheRestWithoutMovingTheTimer) {
    InitHandler(sys, NIKO, 0);
    PlanAction *a = InitAction(sys, ACTION_WAIT, 0, 0, 4);
    PlanAction *b = InitAction(sys, ACTION_GO, 8, 0, 2);
    GoFirstAction(sys);
    NextAction(sys);
    IgnoreAction(sys);
    EXPECT_EQ(step(CurrentAction), (At{b, 0, 1, true}));
    EXPECT_EQ(step(NextAction), (At{b, 1, 2, true}));
    (void)a;

    // On the last action it stays there, finished.
    NextAction(sys);
    IgnoreAction(sys);
    EXPECT_EQ(step(CurrentAction), (At{b, 2, 3, true}));
    EXPECT_EQ(NextAction(sys), nullptr);

    // A looping plan starts again.
    PlanHandler *g = InitHandler(sys, GUARD1, PLAN_HANDLER_LOOP);
    PlanAction *x = InitAction(sys, ACTION_GO, 1, 0, 3);
    GoFirstAction(sys);
    NextAction(sys);
    IgnoreAction(sys);
    EXPECT_EQ(x->Progress, 3);
    EXPECT_EQ(step(NextAction), (At{x, 1, 2, true}));
    EXPECT_EQ(g->Timer, 2u);
}

TEST_F(SystemTest, DurationsGrowAndStopAtSixteenBits) {
    InitHandler(sys, NIKO, 0);
    PlanAction *a = InitAction(sys, ACTION_GO, 2, 0, 1);
    EXPECT_EQ(IncCurrentTimer(sys, 4, 1), 4u); // the planner's walk
    EXPECT_EQ(a->Duration, 5);
    EXPECT_EQ(a->Progress, 5);
    EXPECT_EQ(CurrentTimer(sys), 5u);
    EXPECT_EQ(IncCurrentTimer(sys, 3, 0), 3u); // a blocked person, while played
    EXPECT_EQ(a->Duration, 8);
    EXPECT_EQ(a->Progress, 5);
    EXPECT_EQ(CurrentTimer(sys), 5u);

    // A full duration stays full instead of wrapping to a short action.
    EXPECT_EQ(IncCurrentTimer(sys, 65530, 1), 65527u);
    EXPECT_EQ(a->Duration, 65535);
    EXPECT_EQ(a->Progress, 65532);
    EXPECT_EQ(CurrentTimer(sys), 65532u);
    EXPECT_EQ(IncCurrentTimer(sys, 1, 1), 0u);
    EXPECT_EQ(a->Duration, 65535);
    EXPECT_EQ(GetMaxTimer(sys), 65535u);

    // So is a new action longer than sixteen bits.
    PlanAction *b = InitAction(sys, ACTION_USE, 1, 2, 70000);
    EXPECT_EQ(b->Duration, 65535);
    EXPECT_EQ(b->Progress, 65535);
    EXPECT_EQ(CurrentTimer(sys), 65532u + 65535u);
}

TEST_F(SystemTest, SignalsMatchSenderAndReceiverExactly) {
    PlanSignal *ab = InitSignal(sys, NIKO, ANN);
    PlanSignal *ab2 = InitSignal(sys, NIKO, ANN);
    EXPECT_EQ(IsSignal(sys, NIKO, ANN), ab);
    EXPECT_EQ(IsSignal(sys, ANN, NIKO), nullptr);
    CloseSignal(ab);
    EXPECT_EQ(IsSignal(sys, NIKO, ANN), ab2);
    CloseSignal(ab2);
    EXPECT_EQ(IsSignal(sys, NIKO, ANN), nullptr);
    InitSignal(sys, ANN, NIKO); // left for CloseSystem
}

TEST_F(SystemTest, ClosingASystemWithOpenHandlersGivesTheirPlanMemoryBack) {
    PlanSystem *other = InitSystem();
    InitHandler(other, NIKO, 0);
    InitAction(other, ACTION_USE, 1, 2, 3);
    InitHandler(other, ANN, 0);
    InitAction(other, ACTION_WAIT, 0, 0, 3);
    EXPECT_EQ(plGetPlanMemory(), 56u);
    CloseSystem(other);
    EXPECT_EQ(plGetPlanMemory(), 0u);
}

TEST_F(SystemTest, AMarkTakesBackWhatWasAppendedAfterIt) {
    PlanHandler *h = InitHandler(sys, NIKO, 0);
    PlanAction *a = InitAction(sys, ACTION_WAIT, 0, 0, 4);
    GoFirstAction(sys);
    NextAction(sys);
    PlanHandlerMark mark = plMarkHandler(h);
    InitAction(sys, ACTION_GO, 1, 0, 2);
    InitAction(sys, ACTION_TAKE, 1, 2, 2);
    GoFirstAction(sys);
    plRestoreHandler(h, mark);
    EXPECT_EQ(actionsOf(h), (std::vector<Act>{{ACTION_WAIT, 4, 0, 0}}));
    EXPECT_EQ(step(CurrentAction), (At{a, 1, 1, true}));
    EXPECT_EQ(plGetPlanMemory(), 24u);
}

} // namespace

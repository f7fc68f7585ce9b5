// Plays of planned jobs on the sample world: the shop's clean and alarm
// plans and small plans of the tests' own, played tick by tick or through
// the player menu, with what the team says and what would be heard, what
// ends up in Search, and the loot in Niko's hands.
#include <cstring>

#include "data/datacalc.h"
#include "landscap/hardware.h"
#include "player_fixture.h"
#include "scenes/outcome.h"

namespace {

// The clean plan: 591 walking units, the back door, the alarm panel and
// the safe worked on for 1416, 45 and 2835 ticks, and two takes of 15:
// 4917 ticks, one more to find it is over.
constexpr uint32_t CLEAN_TICKS = 4918;

uint32_t nikoHas(uint32_t loot) {
    return GetP(dbGetObject(P_NIKO), REL_HAS, dbGetObject(loot));
}

bool relationExists(RelationId id) {
    for (RelationTable *t = RelationList; t; t = t->next)
        if (t->id == id) return true;
    return false;
}

} // namespace

class PlayerShopTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        if (HasFatalFailure()) return;
        // Known through and through, as the sample plans' tool times are reckoned.
        dbGet<BuildingRecord>(SHOP)->Exactlyness = 255;
    }
    void team(std::vector<uint32_t> members) {
        for (uint32_t p : members)
            SetP(dbGetObject(P_NIKO), REL_TEAM, dbGetObject(p), 0);
    }
};

TEST_F(PlayerShopTest, TheCleanPlanEndsEscapedWithItsTimesAndTheLootInNikosHands) {
    team({P_NIKO});
    slot("Brandt-clean", "Brandt", 2, 2);
    EXPECT_EQ(plPlayer(SHOP, 0, nullptr), PLAYER_ESCAPED);

    EXPECT_EQ(Search.Flags, uint32_t(CleanEnd));
    EXPECT_EQ(escape.fromFlags, uint32_t(CleanEnd));
    EXPECT_EQ(escape.byCarFlags, uint32_t(CleanEnd));
    EXPECT_EQ(escape.byCarLeft, 100); // what the escape from the building left
    EXPECT_EQ(plPlayState.Ticks, CLEAN_TICKS);
    EXPECT_EQ(Search.EndTime, CLEAN_TICKS / 3);
    EXPECT_EQ(Search.BuildingId, SHOP);
    EXPECT_EQ(Search.EndAreaId, SHOP_FLOOR);
    EXPECT_EQ(Search.WalkTicks[0], 591);
    EXPECT_EQ(Search.WorkTicks[0], 1416 + 45 + 2835 + 15 + 15);
    EXPECT_EQ(Search.WaitTicks[0], 0);
    EXPECT_EQ(Search.FightTime[0], 0);
    EXPECT_EQ(Search.TroubleTime, 0);
    EXPECT_EQ(Search.AlarmTime, 0u);
    EXPECT_EQ(Search.RadioCalls, 0u);
    const int16_t x[4] = {29, -1, -1, -1}, y[4] = {200, -1, -1, -1};
    EXPECT_EQ(memcmp(Search.EndX, x, sizeof(x)), 0);
    EXPECT_EQ(memcmp(Search.EndY, y, sizeof(y)), 0);
    EXPECT_EQ(nikoHas(DIAMOND), 28000u);
    EXPECT_EQ(nikoHas(CASH_BOX), 2400u);
    EXPECT_EQ(nikoHas(RINGS), NO_PARAMETER);
    EXPECT_TRUE(said.empty()) << said[0].key;

    // The first tune at the start, the second past a fifth of the plan.
    std::vector<std::pair<std::string, uint32_t>> tunes;
    for (const Heard &h : heard)
        tunes.emplace_back(h.name, h.tick);
    EXPECT_EQ(tunes, (std::vector<std::pair<std::string, uint32_t>>{{"bruch1.bk", 0},
                                                                    {"bruch2.bk", 984}}));
    // Everything of the play is given back.
    EXPECT_EQ(ls, nullptr);
    EXPECT_EQ(PersonsNr, 0u);
    EXPECT_FALSE(relationExists(REL_PLAN_CARRIES));
    EXPECT_FALSE(relationExists(REL_PLAN_LOOT));
}

TEST_F(PlayerShopTest, ThePlanWithoutTheWayBackIsUnfinished) {
    team({P_NIKO});
    preparePlay(SHOP, {P_NIKO});
    load("Brandt-clean");
    SetActivHandler(plSys, P_NIKO);
    RemLastAction(plSys); // to the car
    RemLastAction(plSys); // down the alley
    plPlayerStart(SHOP, 0, nullptr);
    playOut();
    plPlayerEnd();
    EXPECT_EQ(keysSaid(), std::vector<std::string>{"PLAYER_NOT_FINISHED"});
    EXPECT_EQ(said[0].portrait, 7); // Niko's
    EXPECT_EQ(Search.Flags, uint32_t(Flight));
    EXPECT_EQ(escape.fromFlags, uint32_t(Flight));
    EXPECT_EQ(Search.EndX[0], 425);
    EXPECT_EQ(Search.EndY[0], 142);
    EXPECT_EQ(nikoHas(DIAMOND), 28000u); // what he carries is his all the same
}

TEST_F(PlayerShopTest, BreakingOffEndsThePlayOnTheNextTickAndHandsOverWhatIsCarried) {
    team({P_NIKO});
    slot("Brandt-clean", "Brandt", 1, 1);
    // On the way back from the safe; break off is the one entry for a
    // burglar alone without a radio, and so the highlighted one.
    cue([] { return menuWaits() && plPlayState.Ticks >= 4700; }, PlatKeyReturn);
    uint32_t brokenOffAt = 0; // the ticks played when the choice was made
    onFrame = [&] {
        if ((Search.Flags & Flight) && !brokenOffAt) brokenOffAt = plPlayState.Ticks;
    };
    EXPECT_EQ(plPlayer(SHOP, 0, nullptr), PLAYER_ESCAPED);
    ASSERT_GE(brokenOffAt, 4700u);
    EXPECT_EQ(plPlayState.Ticks, brokenOffAt + 1);
    EXPECT_EQ(Search.EndTime, (brokenOffAt + 1) / 3);
    EXPECT_EQ(Search.Flags, uint32_t(Flight));
    EXPECT_EQ(nikoHas(DIAMOND), 28000u);
    EXPECT_EQ(nikoHas(CASH_BOX), 2400u);
    EXPECT_TRUE(said.empty()) << said[0].key; // broken off: no "not finished"
}

TEST_F(PlayerShopTest, TheAlarmPlanRingsOnItsTickAndTheGangIsSurroundedAfterTheDelay) {
    preparePlay(SHOP, {P_NIKO});
    load("Brandt-alarm");
    plPlayerStart(SHOP, 0, nullptr);
    // Walks of 230 units, the door's 1416 ticks and 67 more units: the
    // safe is touched on tick 1714; the next tick times the alarm (plan
    // second 571) and starts the siren.
    ASSERT_TRUE(tickUntil([] { return (Search.Flags & AlarmRaised) != 0; }));
    EXPECT_EQ(plPlayState.Ticks, 1714u);
    EXPECT_EQ(Search.Flags, uint32_t(AlarmRaised | AlarmTouch));
    ASSERT_EQ(keysSaid(), std::vector<std::string>{"PLAYER_ALARM"});
    EXPECT_EQ(said[0].tick, 1714u);
    EXPECT_TRUE(ticksOf("sirene.voc").empty());
    plPlayerTick();
    EXPECT_EQ(Search.AlarmTime, 571u);
    EXPECT_EQ(ticksOf("sirene.voc"), std::vector<uint32_t>{1715});

    playOut();
    // The siren again 119 seconds on (second 690, tick 2070), once; the
    // police at second 571 + 180.
    EXPECT_EQ(ticksOf("sirene.voc"), (std::vector<uint32_t>{1715, 2070}));
    EXPECT_EQ(ticksOf("marthorn.voc"), std::vector<uint32_t>{751 * 3});
    EXPECT_EQ(plPlayState.Ticks, 751u * 3);
    EXPECT_EQ(Search.Flags, uint32_t(AlarmRaised | AlarmTouch | Surrounded));
    EXPECT_EQ(keysSaid(), std::vector<std::string>{"PLAYER_ALARM"}); // the touch rings once

    escape.left = 0;
    escape.result = PLAYER_CAUGHT;
    EXPECT_EQ(plPlayerEnd(), 0);
    // Surrounded: neither "not finished" nor a clean end.
    EXPECT_EQ(escape.fromFlags, uint32_t(AlarmRaised | AlarmTouch | Surrounded));
    EXPECT_EQ(keysSaid().size(), 1u);
}

TEST_F(PlayerShopTest, ABlockedWalkIsToldOnceCostsTroubleEachTickAndGoesOnWhenFree) {
    noLookOut();
    preparePlay(SHOP, {P_NIKO});
    // After a long quiet wait (the team's mood has room for trouble), a
    // step onto the pavement, then up into the floorless corner of the
    // shop front.
    plan(0, {{ACTION_WAIT, 0, 0, 3000}, {ACTION_GO, 8, 0, 1}, {ACTION_GO, 4, 0, 5}});
    plPlayerStart(SHOP, 0, nullptr);
    ASSERT_TRUE(tickUntil([] { return plPlayState.Ticks == 3001; }));
    uint16_t x = px(0), y = py(0);
    ASSERT_EQ(Search.TroubleTime, 0);
    for (int i = 0; i < 60; i++)
        plPlayerTick();
    EXPECT_EQ(keysSaid(), (std::vector<std::string>{"PLAYER_UTW_GO", "PLAYER_BAD_PLANING"}));
    EXPECT_EQ(said[0].tick, 3002u);
    EXPECT_EQ(said[1].tick, 3002u);
    EXPECT_EQ(Search.TroubleTime, 3 * 60);
    EXPECT_EQ(Search.WaitTicks[0], 3000 + 60);
    EXPECT_EQ(Search.WalkTicks[0], 1);
    EXPECT_EQ(px(0), x);
    EXPECT_EQ(py(0), y);
    EXPECT_EQ(handler(0)->CurrentAction->Duration, 5 + 60); // stretched a tick each time

    // The way free: the five steps are still to come, then the plan ends.
    GamePlayMode |= PlayModeNoCollision;
    for (int i = 0; i < 5; i++)
        plPlayerTick();
    EXPECT_EQ(py(0), y - 10);
    EXPECT_EQ(Search.WalkTicks[0], 6);
    EXPECT_EQ(Search.TroubleTime, 3 * 60);
    EXPECT_FALSE(plPlayState.AllOut);
    plPlayerTick();
    EXPECT_TRUE(plPlayState.AllOut);
    EXPECT_EQ(keysSaid().size(), 2u);
}

TEST_F(PlayerShopTest, ACountdownDeviceSwitchedOffCallsThePoliceAfterFifteenMinutes) {
    noLookOut();
    preparePlay(SHOP, {P_NIKO});
    // The shop's alarm panel made a countdown device.
    object(ALARM_PANEL)->Type = ITEM_COUNTDOWN_ALARM;
    uint32_t d =
        3 * hxGuyUsesTool(P_NIKO, dbGet<BuildingRecord>(SHOP), BARE_HANDS, ITEM_COUNTDOWN_ALARM);
    plan(0, {{ACTION_USE, ALARM_PANEL, BARE_HANDS, d}, {ACTION_WAIT, 0, 0, 6000}});
    plPlayerStart(SHOP, 0, nullptr);
    ASSERT_TRUE(tickUntil([d] { return plPlayState.Ticks == d - 1; }));
    EXPECT_EQ(plPlayState.Countdown, 0u);
    plPlayerTick();
    EXPECT_TRUE(object(ALARM_PANEL)->Status & LS_STATE_OFF);
    EXPECT_EQ(plPlayState.Countdown, 15u);
    // A minute is 180 ticks; the countdown goes down on each.
    uint32_t firstMinute = (d / 180 + 1) * 180;
    ASSERT_TRUE(tickUntil([=] { return plPlayState.Ticks == firstMinute; }));
    EXPECT_EQ(plPlayState.Countdown, 14u);
    ASSERT_TRUE(tickUntil([] { return (Search.Flags & PoliceCalled) != 0; }));
    EXPECT_EQ(plPlayState.Ticks, firstMinute + 14 * 180);
    EXPECT_EQ(Search.Flags, uint32_t(PoliceCalled | PoliceCountdown));
    EXPECT_EQ(Search.AlarmTime, plPlayState.Seconds);
    EXPECT_TRUE(ticksOf("sirene.voc").empty()); // a silent call
    EXPECT_TRUE(said.empty()) << said[0].key;
}

TEST_F(PlayerShopTest, ARadioCallIsReceivedByTheBurglarWaitingForIt) {
    preparePlay(SHOP, {P_NIKO, P_HARRY});
    plan(0, {{ACTION_WAIT, 0, 0, 30}, {ACTION_SIGNAL, P_HARRY, 0, 15}});
    plan(1, {{ACTION_WAIT_SIGNAL, P_NIKO, 0, 1}, {ACTION_GO, 8, 0, 5}});
    plPlayerStart(SHOP, 0, nullptr);
    uint16_t y = py(1);
    ASSERT_TRUE(tickUntil([] { return plPlayState.Ticks == 31; }));
    EXPECT_EQ(py(1), y); // waited
    EXPECT_EQ(Search.RadioCalls, 1u);
    EXPECT_EQ(IsSignal(plSys, P_NIKO, P_HARRY), nullptr); // taken at once
    plPlayerTick();
    EXPECT_EQ(py(1), y + 2); // and on
    playOut();
    EXPECT_EQ(py(1), y + 10);
    EXPECT_EQ(Search.WaitTicks[1], 30);
    EXPECT_EQ(Search.WaitTicks[0], 30);
    EXPECT_EQ(Search.TroubleTime, 0); // waiting for a call is no trouble
    EXPECT_TRUE(said.empty()) << said[0].key;
}

TEST_F(PlayerShopTest, AGuardWhoSeesABurglarRaisesTheAlarmWithHisOwnFace) {
    preparePlay(SHOP, {P_NIKO});
    // Niko in the sales floor, ahead of the watchman on the first leg of
    // his round (from (125, 133) to the right).
    livSetPos(name(0), 200, 133);
    plan(0, {{ACTION_WAIT, 0, 0, 300}});
    plPlayerStart(SHOP, 0, nullptr);
    ASSERT_TRUE(tickUntil([] { return (Search.Flags & AlarmRaised) != 0; }));
    EXPECT_EQ(plPlayState.Ticks, 12u); // guards look every 12 ticks
    EXPECT_EQ(Search.Flags, uint32_t(AlarmRaised | AlarmGuard));
    ASSERT_EQ(keysSaid(), std::vector<std::string>{"PLAYER_GUARD_ALARM_1"});
    EXPECT_EQ(said[0].portrait, dbGet<GuardRecord>(WATCHMAN)->PictID);
    EXPECT_NE(said[0].portrait, plPortrait(0)); // not the burglar's face
    EXPECT_EQ(plPlayState.Guard[0], PLAY_GUARD_ALERTED);
    // An alerted guard leaves his round (the step of the tick he saw Niko
    // in was already under way).
    uint16_t gx = px(1);
    plPlayerTick();
    plPlayerTick();
    EXPECT_EQ(px(1), gx);
    EXPECT_EQ(keysSaid().size(), 1u);
}

TEST_F(PlayerShopTest, LootThatDoesNotFitIsLeftPieceByPiece) {
    dbGet<CarRecord>(MARLOW)->Capacity = 500; // the diamond (20), not the cash box (800)
    preparePlay(SHOP, {P_NIKO});
    load("Brandt-clean");
    plPlayerStart(SHOP, 0, nullptr);
    playOut();
    auto choiceWaits = [this](size_t saidBefore) {
        return [this, saidBefore] { return IHandler.waitTicks == 0 && said.size() == saidBefore; };
    };
    // The first choice cancelled, then the cash box picked by its line.
    cues.push_back({choiceWaits(1), [] { testEvPushMouseButton(3); }});
    cues.push_back({choiceWaits(2), [] {
                        for (int k = 0; k < 5; k++)
                            if (showsAt("Cash box", 112, 4 + 9 * k, bubbleFont)) {
                                testEvSetMouse(150, 4 + 9 * k + 4, 0);
                                testEvPushMouseButton(1);
                                return;
                            }
                        ADD_FAILURE() << "no cash box in the list";
                        testEvPushMouseButton(3);
                    }});
    plPlayerEnd();
    EXPECT_TRUE(cues.empty());
    EXPECT_EQ(keysSaid(),
              (std::vector<std::string>{"PLAYER_LEAVE_LOOTS_1", "PLAYER_LEAVE_LOOTS_2"}));
    EXPECT_EQ(nikoHas(DIAMOND), 28000u);
    EXPECT_EQ(nikoHas(CASH_BOX), NO_PARAMETER); // it stays in the shop
    EXPECT_EQ(Search.Flags, uint32_t(CleanEnd));
}

TEST_F(PlayerShopTest, WithoutASavedPlanNothingIsPlayedAndSearchIsLeftAlone) {
    team({P_NIKO});
    // The world's shop has no plan in any slot.
    memset(&Search, 0x5A, sizeof(Search));
    SearchRecord before = Search;
    bool told = false;
    cues.push_back({[] { return IHandler.waitTicks == PLAN_MSG_TICKS; },
                    [&] {
                        char line[TXT_LINE_MAX];
                        txtGetNthString(TXT_PLANNER, "NO_PLAN", 0, line);
                        told = menuShows(line + 1, 12, 249, 249);
                        testEvPushKey(PlatKeyReturn);
                    }});
    EXPECT_EQ(plPlayer(SHOP, 0, nullptr), PLAYER_NOT_PLAYED);
    EXPECT_TRUE(told);
    EXPECT_EQ(memcmp(&Search, &before, sizeof(Search)), 0);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(escape.calls, 0u);
    EXPECT_EQ(ls, nullptr);
}

TEST_F(PlayerShopTest, TheMenuOffersRadioToOneOnlyWithTwoBurglars) {
    own(RADIO);
    char entries[4][TXT_LINE_MAX];
    for (uint32_t i = 0; i < 4; i++)
        txtGetNthString(TXT_PLANNER, "PLAYER_MENU", i, entries[i]);
    for (uint32_t n : {1u, 2u}) {
        SCOPED_TRACE(n);
        team({n == 1 ? P_NIKO : P_HARRY});
        slot("Brandt-clean", "Brandt", 1, 1);
        std::vector<bool> shown;
        cues.push_back({[] { return menuWaits() && plPlayState.Ticks >= 5; },
                        [&] {
                            for (uint32_t i = 0; i < 4; i++)
                                shown.push_back(menuShows(entries[i], i % 2 ? 36 : 24, 248, 249));
                            Search.Flags |= Flight; // and the job ends
                            for (uint8_t &s : plPlayState.Burglar)
                                s = PLAY_BURGLAR_OUT;
                        }});
        plPlayer(SHOP, 0, nullptr);
        // Follow another needs a second burglar; radio to one too.
        EXPECT_EQ(shown, (std::vector<bool>{n > 1, true, n > 1, true}));
    }
}

TEST_F(PlayerShopTest, TheLastJobsGoalIsJudgedOnItsOwnPlayAndNeverOnAnOldOne) {
    // The army depot with the last chapter's team, tools and knowledge, and
    // the plan the world ships in its first slot: the three at the car,
    // Niko on the jetty with the signal lamp lit.
    constexpr uint32_t DEPOT = 509019, P_RUDY = 9832;
    static_assert(DEPOT == DB_LAST_BUILDING);
    for (uint32_t t : {9502u, 9513u, 9521u})
        own(t);
    SetP(dbGetObject(P_NIKO), REL_HAS, dbGetObject(getKey(Key_ToolAbility1)), 210);
    SetP(dbGetObject(P_NIKO), REL_HAS, dbGetObject(getKey(Key_ToolAbility4)), 251);
    SetP(dbGetObject(P_RUDY), REL_HAS, dbGetObject(getKey(Key_Driving)), 255);
    dbGet<BuildingRecord>(DEPOT)->Exactlyness = 255;
    Organisation = {MARLOW, P_RUDY, DEPOT, 4, 4};
    team({P_NIKO, P_MABEL, P_SID, P_RUDY});
    // The goal judged by the real check, on what the play left.
    plHooks.hxIsLastBurglaryOk = [] {
        escape.lastJobSearch = Search;
        escape.lastJobCalls++;
        return hxIsLastBurglaryOk();
    };
    EXPECT_EQ(plPlayer(DEPOT, 0, nullptr), PLAYER_ESCAPED);
    EXPECT_EQ(escape.lastJobCalls, 1u);
    EXPECT_EQ(escape.lastJobSearch.BuildingId, DEPOT);
    EXPECT_EQ(escape.lastJobSearch.EndX[0], 540); // on the jetty
    EXPECT_EQ(escape.lastJobSearch.EndY[0], 224);
    EXPECT_NE(escape.lastJobSearch.EndTime, 0u);
    EXPECT_EQ(escape.lastJobSearch.Flags & (AlarmRaised | PoliceCalled), 0u);
    EXPECT_NE(nikoHas(DB_ITEM_PLANS), NO_PARAMETER);
    EXPECT_EQ(Search.LastJobOk, 1u);
    // Niko is not at the car, as the goal wants.
    EXPECT_EQ(keysSaid(), std::vector<std::string>{"PLAYER_NOT_FINISHED"});
    // Its own tune, and no second one.
    std::vector<std::string> tunes;
    for (const Heard &h : heard)
        if (h.what == SND_HEARD_TUNE) tunes.push_back(h.name);
    EXPECT_EQ(tunes, std::vector<std::string>{"final.bk"});

    // Nothing played: what the last play left in Search is not this one's
    // goal, and the check is not even asked.
    writeFile(dir / "datadisk/Depot.pll", "0");
    EXPECT_EQ(plPlayer(DEPOT, 0, nullptr), PLAYER_NOT_PLAYED);
    EXPECT_EQ(escape.lastJobCalls, 1u);
    EXPECT_EQ(Search.LastJobOk, 0u);
}

TEST_F(PlayerShopTest, AQuitInTheMiddleOfARadioCallGivesEverythingBack) {
    own(RADIO);
    team({P_NIKO, P_HARRY, P_MABEL});
    slot("Brandt-clean", "Brandt", 1, 1);
    cue([] { return menuWaits() && plPlayState.Ticks >= 10; }, PlatKeyRight); // radio to one
    cue(menuWaits, PlatKeyReturn);
    // The receivers are the burglars after the first.
    cues.push_back(
        {[] { return showsAt("Harry Finch", 112, 4, bubbleFont); }, [] { testEvPushQuit(); }});
    EXPECT_THROW(plPlayer(SHOP, 0, nullptr), InpQuit);
    EXPECT_TRUE(cues.empty());
    EXPECT_EQ(ls, nullptr);
    EXPECT_EQ(BurglarsList, nullptr);
    // The fixture counts the memory and the plan memory back.
}

class PlayerMuseumTest : public PlayerTest {};

TEST_F(PlayerMuseumTest, ABurglarOnAFloorNotShownWalksWhereTheShownFloorHasAWall) {
    preparePlay(MUSEUM, {P_NIKO, P_HARRY});
    // Niko in the hall's guard room, out of the hall guard's sight; Harry
    // at the foot of the stairs, which he takes up to the gallery, then
    // right towards the hall's dividing wall.
    livSetPos(name(0), 450, 150);
    livSetPos(name(1), 340, 76);
    plan(0, {{ACTION_WAIT, 0, 0, 60}});
    plan(1, {{ACTION_USE, 320061, HALL, 3}, {ACTION_GO, 2, 0, 20}});
    bool blockedInTheHall = false;
    for (uint16_t k = 0; k < 20; k++)
        blockedInTheHall |= lsIsCollision(uint16_t(340 + 2 * k + 2), 76, LS_RIGHT) != 0;
    ASSERT_TRUE(blockedInTheHall);
    plPlayerStart(MUSEUM, 0, nullptr);
    playOut();
    EXPECT_EQ(lsGetActivAreaID(), HALL);
    EXPECT_EQ(livWhereIs(name(1)), GALLERY);
    EXPECT_EQ(px(1), 380);
    EXPECT_EQ(py(1), 76);
    EXPECT_EQ(Search.WaitTicks[1], 0);
    EXPECT_EQ(Search.TroubleTime, 0);
    EXPECT_TRUE(said.empty()) << said[0].key;
}

// The shop's plan for two: Niko's clean job at the back while Harry picks
// the office door and stands on the sales floor where the spotlight comes
// round, in and out again while the watchman's round takes him the other
// way. Nothing is blocked, nobody sees him, the job ends clean; the light
// has found Harry twice and Niko never.
TEST_F(PlayerShopTest, ThePairPlanLightsHarryUnseenAndEndsClean) {
    own(LOCK_PICK);
    Organisation.GuyCount = 2;
    preparePlay(SHOP, {P_NIKO, P_HARRY});
    load("Brandt-pair");
    plPlayerStart(SHOP, 0, nullptr);
    playOut();
    plPlayerEnd();

    EXPECT_EQ(Search.Flags, uint32_t(CleanEnd));
    EXPECT_TRUE(said.empty()) << said[0].key << " at " << said[0].tick;
    const uint8_t hits[4] = {0, 2, 0, 0};
    EXPECT_EQ(memcmp(Search.SpotHits, hits, sizeof(hits)), 0)
        << int(Search.SpotHits[0]) << " " << int(Search.SpotHits[1]);
    const int16_t x[4] = {29, 49, -1, -1}, y[4] = {200, 200, -1, -1};
    EXPECT_EQ(memcmp(Search.EndX, x, sizeof(x)), 0) << Search.EndX[1] << "," << Search.EndY[1];
    EXPECT_EQ(memcmp(Search.EndY, y, sizeof(y)), 0);
    EXPECT_EQ(nikoHas(DIAMOND), 28000u);
    EXPECT_EQ(nikoHas(CASH_BOX), 2400u);
}

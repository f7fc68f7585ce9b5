// Loading and saving the plan of a prepared building through the player's
// choice of a slot, the question when a changed plan is left, the guard
// files of the guard-edit play mode, and the sample world's plans.
#include <functional>

#include "data/datacalc.h"
#include "landscap/hardware.h"
#include "plan_state.h"

namespace {

class PlanIoTest : public PlanLsTest {
  protected:
    void SetUp() override {
        PlanLsTest::SetUp();
        if (HasFatalFailure()) return;
        give(9505); // the sample plans open the back door and the safe with it
    }
    void give(uint32_t tool) {
        SetP(dbGetObject(P_NIKO), REL_HAS, dbGetObject(tool), NO_PARAMETER);
    }
    std::string datadisk(const std::string &name) { return dir / ("datadisk/" + name); }
    // A plan of the sample world in a slot of the shop, and the slot mask.
    void install(const char *plan, uint32_t slot, uint32_t mask) {
        std::filesystem::copy_file(dir / ("plans/" + std::string(plan) + ".pln"),
                                   datadisk("Brandt" + std::to_string(slot) + ".pln"),
                                   std::filesystem::copy_options::overwrite_existing);
        writeFile(datadisk("Brandt.pll"), std::to_string(mask));
    }
    static std::vector<std::tuple<uint16_t, uint16_t, uint32_t, uint32_t>> actions(uint32_t p) {
        std::vector<std::tuple<uint16_t, uint16_t, uint32_t, uint32_t>> out;
        for (ListNode *n = LIST_HEAD(handler(p)->Actions); n->succ; n = n->succ) {
            auto *a = reinterpret_cast<PlanAction *>(n);
            out.emplace_back(a->Type, a->Duration, a->Data1, a->Data2);
        }
        return out;
    }
    bool keysLeft() const { return !script.empty(); }
};

TEST_F(PlanIoTest, TheCleanSamplePlanLoadsWindsToItsEndAndWalksOnlyWhereOneCanStep) {
    install("Brandt-clean", 2, 2);
    prepare(SHOP, {P_NIKO});
    PlanState start = planState();
    keys({PlatKeyReturn}); // the one used slot
    ASSERT_EQ(plLoad(SHOP), 1u);
    EXPECT_FALSE(keysLeft());
    EXPECT_EQ(actions(0).size(), 20u);
    uint32_t end = lengthOf(0);
    EXPECT_EQ(CurrentTimer(plSys), end); // wound on to the end of the plan
    EXPECT_EQ(px(0), 29);
    EXPECT_EQ(py(0), 200);
    EXPECT_TRUE(plLivingsPosAtCar(SHOP));
    EXPECT_EQ(carries(0, 508902), 28000u);
    EXPECT_EQ(carries(0, 508903), 2400u);
    EXPECT_TRUE(object(170049)->Status & LS_STATE_OFF);
    EXPECT_EQ(PlanChanged, 0u);

    // Unit by unit from the start: every step is free, none on the
    // microphone or in the watchman's sales floor, and the safe is touched
    // only with its alarm off.
    plSync(PLAN_SYNC_POSE, 0, end, 0);
    EXPECT_EQ(planState(), start) << stateDiff(planState(), start);
    for (uint32_t t = 0; t < end; t++) {
        PlanHandler *h = handler(0);
        PlanAction *a = h->CurrentAction;
        if (a->Progress == a->Duration) a = reinterpret_cast<PlanAction *>(a->Link.succ);
        if (a->Type == ACTION_GO) {
            int16_t dx = a->Data1 == 1 ? -2 : a->Data1 == 2 ? 2 : 0;
            int16_t dy = a->Data1 == 4 ? -2 : a->Data1 == 8 ? 2 : 0;
            ASSERT_EQ(lsIsCollision(uint16_t(px(0) + dx), uint16_t(py(0) + dy), uint8_t(a->Data1)),
                      0u)
                << "t " << t << " at " << px(0) << "," << py(0);
        }
        if (a->Type == ACTION_USE && a->Data1 == 170047) {
            EXPECT_FALSE(hxAlarmByTouch(170047));
        }
        plSync(PLAN_SYNC_POSE, t + 1, 1, 1);
        ASSERT_NE(lsGetLoudness(px(0), py(0)), 15u) << "t " << t;
        // The sales floor is the room (96, 32) to (284, 192).
        bool salesFloor = px(0) + 8 >= 96 && px(0) + 8 <= 284 && py(0) >= 32 && py(0) <= 192;
        ASSERT_FALSE(salesFloor) << "t " << t << " at " << px(0) << "," << py(0);
    }
}

TEST_F(PlanIoTest, TheAlarmSamplePlanTouchesTheSafeWhileItsAlarmIsOn) {
    install("Brandt-alarm", 1, 1);
    prepare(SHOP, {P_NIKO});
    keys({PlatKeyReturn});
    ASSERT_EQ(plLoad(SHOP), 1u);
    plSync(PLAN_SYNC_POSE, 0, lengthOf(0), 0);
    bool touched = false;
    for (uint32_t t = 0; t < lengthOf(0); t++) {
        plSync(PLAN_SYNC_POSE, t + 1, 1, 1);
        PlanAction *a = handler(0)->CurrentAction;
        if (a->Type == ACTION_USE && a->Data1 == 170047 && a->Progress == 1)
            touched = hxAlarmByTouch(170047);
    }
    EXPECT_TRUE(touched);
    EXPECT_EQ(carries(0, 508902), 28000u);
}

TEST_F(PlanIoTest, APlanThatCannotBeLoadedLeavesThePlanAsItWas) {
    const std::string clean = readFile(dir / "plans/Brandt-clean.pln");
    const std::string cut = clean.substr(0, clean.size() - 9);
    // A plan of Niko and Harry, whom Niko knows.
    std::string twoPeople = clean;
    twoPeople.insert(twoPeople.find("HAND\r\n509021"), "HAND\r\n9802\r\n");
    struct Case {
        const char *what;
        std::string file, mask;
        std::initializer_list<int> input;
        bool lacksStethoscope;
    } cases[] = {
        {"cut short", cut, "1", {PlatKeyReturn}, false},
        {"not a plan", "ACLI\r\n9801\r\n", "1", {PlatKeyReturn}, false},
        {"empty", "", "1", {PlatKeyReturn}, false},
        // The lists of what is missing cannot be left with Escape.
        {"made with Harry", twoPeople, "1", {PlatKeyReturn, PlatKeyEscape, PlatKeyReturn}, false},
        {"a tool sold in the shop",
         clean,
         "1",
         {PlatKeyReturn, PlatKeyEscape, PlatKeyReturn},
         true},
        {"the choice cancelled", clean, "1", {PlatKeyEscape}, false},
        {"the choice left", clean, "1", {PlatKeyDown, PlatKeyReturn}, false},
        {"no plan saved", clean, "0", {}, false},
        {"a damaged slot mask", clean, "1x", {}, false},
    };
    prepare(SHOP, {P_NIKO});
    plan(0, {{ACTION_GO, 2, 0, 7}, {ACTION_WAIT, 0, 0, 3}});
    plSync(PLAN_SYNC_POSE, 10, 10, 1);
    PlanState before = planState();
    auto old = actions(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(datadisk("Brandt1.pln"), c.file);
        writeFile(datadisk("Brandt.pll"), c.mask);
        if (c.lacksStethoscope) UnSet(dbGetObject(P_NIKO), REL_HAS, dbGetObject(9505));
        keys(c.input);
        EXPECT_EQ(plLoad(SHOP), 0u);
        EXPECT_FALSE(keysLeft());
        EXPECT_EQ(actions(0), old);
        EXPECT_EQ(CurrentTimer(plSys), 10u);
        EXPECT_EQ(planState(), before) << stateDiff(planState(), before);
        if (c.lacksStethoscope) give(9505);
    }
}

TEST_F(PlanIoTest, ThePlanToPlayIsChosenAmongTheUsedSlots) {
    install("Brandt-alarm", 3, 5);
    prepare(SHOP, {P_NIKO});
    GamePlayMode = PlayModeGuardEdit; // the player plays plans, not guard files
    PlanSlotFile f;
    keys({PlatKeyDown, PlatKeyReturn}); // slots 1 and 3: the second
    ASSERT_EQ(plOpen(SHOP, PLAN_MODE_PLAY, &f), PLAN_OPENED);
    EXPECT_EQ(f.Slot, 3u);
    EXPECT_STREQ(f.Stem, "Brandt");
    ASSERT_NE(f.File, nullptr);
    EXPECT_FALSE(f.File->Writing);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(f.File->Data), f.File->Size),
              readFile(dir / "plans/Brandt-alarm.pln"));
    EXPECT_TRUE(plCloseFile(&f));
    EXPECT_EQ(readFile(datadisk("Brandt.pll")), "5"); // reading changes no mask
    writeFile(datadisk("Brandt.pll"), "0");
    EXPECT_EQ(plOpen(SHOP, PLAN_MODE_PLAY, &f), PLAN_NO_PLAN);
    EXPECT_EQ(f.File, nullptr);
}

TEST_F(PlanIoTest, TheLastJobAsksForAPlanUntilOneIsChosen) {
    install("Brandt-clean", 4, 8);
    prepare(SHOP, {P_NIKO});
    keys({PlatKeyEscape, PlatKeyDown, PlatKeyReturn, PlatKeyReturn});
    EXPECT_EQ(plLoad(DB_LAST_BUILDING), 1u); // its files go by the shown area's stem
    EXPECT_FALSE(keysLeft());
    EXPECT_EQ(actions(0).size(), 20u);
    // With no plan saved it says so instead of asking for ever.
    plSync(PLAN_SYNC_POSE, 0, lengthOf(0), 0);
    writeFile(datadisk("Brandt.pll"), "0");
    EXPECT_EQ(plLoad(DB_LAST_BUILDING), 0u);
}

TEST_F(PlanIoTest, SavingIntoASlotWritesThePlanAndItsBitAndLoadsBack) {
    writeFile(datadisk("Brandt.pll"), "1");
    prepare(SHOP, {P_NIKO, P_HARRY});
    plan(0, {{ACTION_GO, 2, 0, 7}, {ACTION_USE, 170046, BARE_HANDS, 5}});
    plan(1, {{ACTION_TAKE, 170044, 508901, 4}, {ACTION_WAIT, 0, 0, 9}});
    plSync(PLAN_SYNC_POSE, 12, 12, 1);
    PlanChanged = 1;
    keys({PlatKeyDown, PlatKeyDown, PlatKeyReturn}); // slot 3
    ASSERT_EQ(plSave(SHOP), 1u);
    EXPECT_FALSE(keysLeft());
    EXPECT_EQ(PlanChanged, 0u);
    EXPECT_EQ(readFile(datadisk("Brandt.pll")), "5");
    std::string saved = readFile(datadisk("Brandt3.pln"));
    EXPECT_EQ(saved.substr(0, 56),
              "SYS \r\nHAND\r\n9801\r\nHAND\r\n9802\r\nHAND\r\n509021\r\nTOOB\r\n9505\r\n");
    EXPECT_NE(saved.find("ACLI\r\n9802\r\nACTI\r\n6\r\n4\r\n508901\r\n170044\r\n"),
              std::string::npos);
    EXPECT_EQ(CurrentTimer(plSys), 12u); // saving moves nobody

    auto niko = actions(0), harry = actions(1);
    plSync(PLAN_SYNC_POSE, 0, 12, 0);
    plPrepareSys(0, 0, PLAN_PREP_CLEAR);
    keys({PlatKeyDown, PlatKeyReturn}); // slot 1 and slot 3 are used: the second
    ASSERT_EQ(plLoad(SHOP), 1u);
    EXPECT_EQ(actions(0), niko);
    EXPECT_EQ(actions(1), harry);
    EXPECT_EQ(CurrentTimer(plSys), 12u); // Niko's end
    EXPECT_EQ(carries(1, 508901), 3500u);
}

TEST_F(PlanIoTest, ASaveThatFailsLeavesTheEarlierPlanAndMask) {
    install("Brandt-clean", 2, 2);
    prepare(SHOP, {P_NIKO});
    plan(0, {{ACTION_WAIT, 0, 0, 4}});
    // The staged plan cannot be written: a folder stands in its place.
    std::filesystem::create_directories(datadisk("Brandt2.pln.new/x"));
    keys({PlatKeyDown, PlatKeyReturn}); // slot 2
    PlanChanged = 1;
    EXPECT_EQ(plSave(SHOP), 0u);
    EXPECT_EQ(PlanChanged, 1u);
    EXPECT_EQ(readFile(datadisk("Brandt.pll")), "2");
    EXPECT_EQ(readFile(datadisk("Brandt2.pln")), readFile(dir / "plans/Brandt-clean.pln"));
    std::filesystem::remove_all(datadisk("Brandt2.pln.new"));
    keys({PlatKeyDown, PlatKeyDown, PlatKeyDown, PlatKeyDown, PlatKeyReturn}); // never mind
    EXPECT_EQ(plSave(SHOP), 0u);
    EXPECT_FALSE(keysLeft());
}

TEST_F(PlanIoTest, AChangedPlanIsSavedWhenThePlayerSaysSo) {
    writeFile(datadisk("Brandt.pll"), "0");
    prepare(SHOP, {P_NIKO});
    plan(0, {{ACTION_GO, 2, 0, 30}});
    plSync(PLAN_SYNC_POSE, 30, 30, 1);
    PlanChanged = 0;
    plSaveChanged(SHOP); // unchanged: nothing is asked
    PlanChanged = 1;
    keys({PlatKeyEscape, PlatKeyDown, PlatKeyReturn}); // Escape does not count; "leave it"
    plSaveChanged(SHOP);
    EXPECT_FALSE(keysLeft());
    EXPECT_EQ(readFile(datadisk("Brandt.pll")), "0");
    // Saved: Niko ends away from the car and says so first.
    keys({PlatKeyReturn, PlatKeyReturn, PlatKeyReturn}); // save, the remark, slot 1
    plSaveChanged(SHOP);
    EXPECT_FALSE(keysLeft());
    EXPECT_EQ(readFile(datadisk("Brandt.pll")), "1");
    EXPECT_EQ(PlanChanged, 0u);
}

TEST_F(PlanIoTest, TheGuardEditModeLoadsAndSavesTheGuardsRoutes) {
    prepare(SHOP, {P_NIKO});
    GamePlayMode = PlayModeGuardEdit;
    const std::string routes = readFile(dir / "data/Brandt.gua");
    auto round = actions(1);
    SetActivHandler(plSys, plPersonId(1));
    GoLastAction(plSys);
    InitAction(plSys, ACTION_WAIT, 0, 0, 12);
    GoFirstAction(plSys);
    SetActivHandler(plSys, plPersonId(0));
    ASSERT_EQ(plSave(SHOP), 1u); // no slot to choose
    EXPECT_EQ(readFile(dir / "data/Brandt.gua"), routes + "ACTI\r\n2\r\n12\r\n");
    auto longer = actions(1);

    writeFile(dir / "data/Brandt.gua", routes);
    ASSERT_EQ(plLoad(SHOP), 1u);
    EXPECT_EQ(actions(1), round);
    writeFile(dir / "data/Brandt.gua", routes.substr(0, routes.size() - 3));
    EXPECT_EQ(plLoad(SHOP), 0u); // damaged: told, nothing half-loaded
    EXPECT_EQ(actions(1), round);
    (void)longer;
}

TEST_F(PlanIoTest, AQuitInAnyOfItsWaitsLeavesNothingBehind) {
    install("Brandt-clean", 1, 1);
    prepare(SHOP, {P_NIKO});
    UnSet(dbGetObject(P_NIKO), REL_HAS, dbGetObject(9505)); // the list of what is missing
    struct Case {
        const char *what;
        std::initializer_list<int> input;
        std::function<void()> call;
    } cases[] = {
        {"the slot choice", {QUIT}, [] { plLoad(SHOP); }},
        {"the missing tools", {PlatKeyReturn, QUIT}, [] { plLoad(SHOP); }},
        {"the question",
         {QUIT},
         [] {
             PlanChanged = 1;
             plSaveChanged(SHOP);
         }},
        {"what is said", {QUIT}, [] { plSay("PLAN_NOT_FINISHED", 0); }},
        {"a message", {QUIT}, [] { plMessage("NO_PLAN", PLAN_MSG_WAIT); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int32_t mem = memGetAllocatedMem();
        keys(c.input);
        EXPECT_THROW(c.call(), InpQuit);
        testEvClearQuit();
        EXPECT_FALSE(keysLeft());
        EXPECT_EQ(memGetAllocatedMem(), mem);
        EXPECT_EQ(IHandler.escapeOn, 1u);
        EXPECT_EQ(IHandler.functionKeysOn, 1u);
    }
}

TEST_F(PlanIoTest, AGuardFileWithoutEveryRouteIsAnErrorOfTheWorld) {
    const std::string routes = readFile(dir / "data/Brandt.gua");
    writeFile(dir / "data/Brandt.gua", routes.substr(0, routes.size() - 5));
    EXPECT_EXIT(prepare(SHOP, {P_NIKO}), testing::ExitedWithCode(20),
                "Module Plan: data/Brandt.gua does not give every guard his route");
    // In the object-editor play mode the routes are not read.
    GamePlayMode = PlayModeDesign;
    prepare(SHOP, {P_NIKO});
    EXPECT_EQ(GetNrOfNodes(handler(1)->Actions), 0u);
}

} // namespace

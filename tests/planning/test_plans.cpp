// A building's plan slots and guard routes, and the plan system of the
// program with its texts.
#include <algorithm>
#include <cstring>
#include <random>

#include "gameplay/gp_handlers.h"
#include "plan_fixture.h"
#include "planning/guards.h"
#include "planning/plans.h"
#include "planning/prepare.h"

namespace {

// The object numbers of a list's entries, in its order.
std::vector<uint32_t> nrsOf(List *l) {
    std::vector<uint32_t> out;
    // The walk stops at the node without a successor, which is the list's end mark and not an
    // entry, so an empty list gives an empty vector.
    for (ListNode *n = LIST_HEAD(l); n->succ; n = n->succ)
        out.push_back(reinterpret_cast<ObjectListNode *>(n)->nr);
    return out;
}

// Cases on the slot files in the datadisk folder: the stem's .pll file holds the mask as decimal
// text, and the plan of slot n is the stem with n and .pln. Slot n has the bit 1 << (n - 1), so
// slots 1 and 3 in use make 1 + 4 = 5.
class SlotTest : public PlanWorldTest {
  protected:
    std::string datadisk(const std::string &name) { return dir / ("datadisk/" + name); }
};

TEST_F(SlotTest, TakesTheStemFromTheBuildingsFirstArea) {
    char stem[PLAN_STEM_MAX];
    EXPECT_EQ(plGetBuildingStem(BUILDING, stem), 1u);
    EXPECT_STREQ(stem, "Brandt");
    EXPECT_EQ(plGetStem(AREA, stem), 1u);
    EXPECT_STREQ(stem, "Brandt");
    EXPECT_EQ(plGetStem(509099, stem), 0u); // no such area
    EXPECT_EQ(plGetBuildingStem(509002, stem), 0u);
    dbCreateObject(509002, Object_Building, sizeof(BuildingRecord), "Museum", 0);
    EXPECT_EQ(plGetBuildingStem(509002, stem), 0u); // no area
    // The buffer still held "Brandt" from the calls that succeeded, so the empty string shows that
    // a failure clears it.
    EXPECT_STREQ(stem, "");
}

TEST_F(SlotTest, ReadsTheSlotMaskAndNothingElse) {
    struct Case {
        std::string text;
        bool ok;
        uint32_t mask;
    };
    // Four slots make 15 the highest mask. A leading zero and a line end after the number pass, a
    // line end before it does not. The string with the zero byte is given its length, as it would
    // otherwise be cut to a plain "5" and pass.
    std::vector<Case> cases = {
        {"0", true, 0},
        {"5", true, 5},
        {"15", true, 15},
        {"05", true, 5},
        {"5\r\n", true, 5},
        {"-0", true, 0},
        {"16", false, 0},
        {"-1", false, 0},
        {"", false, 0},
        {"x", false, 0},
        {"5 5", false, 0},
        {"\r\n5", false, 0},
        {std::string("5\0", 2), false, 0},
        {"99999999999", false, 0},
    };
    for (const Case &c : cases) {
        // 77 is no possible mask, so a success that forgot to store its result would show.
        uint32_t mask = 77;
        EXPECT_EQ(plParseSlotMask(c.text.data(), uint32_t(c.text.size()), &mask), c.ok ? 1u : 0u)
            << c.text;
        if (c.ok) {
            EXPECT_EQ(mask, c.mask) << c.text;
        }
    }

    uint32_t mask = 9;
    writeFile(datadisk("Brandt.pll"), "3");
    EXPECT_EQ(plReadSlotMask("Brandt", &mask), 1u);
    EXPECT_EQ(mask, 3u);
    // 101 bytes are refused although they begin with a valid 3, and the mask goes to 0 instead of
    // keeping the 3 of the read before.
    writeFile(datadisk("Brandt.pll"), "3" + std::string(100, ' '));
    EXPECT_EQ(plReadSlotMask("Brandt", &mask), 0u);
    EXPECT_EQ(mask, 0u);
    writeFile(datadisk("Brandt.pll"), "three");
    EXPECT_EQ(plReadSlotMask("Brandt", &mask), 0u);
}

TEST_F(SlotTest, SavingIntoASlotWritesThePlanThenSetsItsBit) {
    writeFile(datadisk("Brandt.pll"), "1");
    set(NIKO, REL_HAS, CROWBAR);
    List *team = persons({NIKO});
    InitHandler(sys, NIKO, 0);
    InitAction(sys, ACTION_WAIT, 0, 0, 3);

    uint32_t mask;
    // The mask is read first because plCloseSlot gets it from the caller and adds the new slot's
    // bit: 1 | 4 gives the 5 expected below.
    ASSERT_EQ(plReadSlotMask("Brandt", &mask), 1u);
    PlanFile *f = plOpenSlot("Brandt", 3, 1);
    plWritePlan(f, sys, team, 1);
    EXPECT_FALSE(std::filesystem::exists(datadisk("Brandt3.pln"))); // nothing before the commit
    EXPECT_TRUE(plCloseSlot(f, "Brandt", 3, mask));
    EXPECT_EQ(readFile(datadisk("Brandt.pll")), "5");
    // The person stands under HAND, his tool between TOOB and TOOE, and his actions follow his
    // number under ACLI. In the ACTI group 2 is the wait and 3 its duration.
    EXPECT_EQ(readFile(datadisk("Brandt3.pln")),
              "SYS \r\nHAND\r\n9801\r\nTOOB\r\n9502\r\nTOOE\r\nACLI\r\n9801\r\nACTI\r\n2\r\n3\r\n");
    EXPECT_FALSE(std::filesystem::exists(datadisk("Brandt3.pln.new")));
    EXPECT_FALSE(std::filesystem::exists(datadisk("Brandt.pll.new")));

    // Reading it back from its slot.
    ClearHandler(sys, NIKO);
    List *missingPersons, *missingTools;
    f = plOpenSlot("Brandt", 3, 0);
    // Niko's actions were cleared above, so what is found afterwards can only come from the file.
    EXPECT_EQ(plReadPlan(f, sys, team, 1, &missingPersons, &missingTools), 1u);
    plCloseSlot(f, "Brandt", 3, 5);
    // An Act gives type, duration and then the two data values, while InitAction takes the
    // duration last.
    EXPECT_EQ(actionsOf(FindHandler(sys, NIKO)), (std::vector<Act>{{ACTION_WAIT, 3, 0, 0}}));

    // A save given up leaves plan and mask as they were.
    f = plOpenSlot("Brandt", 2, 1);
    plWritePlan(f, sys, team, 1);
    // Discarding takes the place of plCloseSlot here, so neither the plan of slot 2 nor its bit 2
    // may appear.
    plFileDiscard(f);
    EXPECT_FALSE(std::filesystem::exists(datadisk("Brandt2.pln")));
    EXPECT_EQ(readFile(datadisk("Brandt.pll")), "5");
    RemoveList(team);
}

TEST_F(SlotTest, OffersEverySlotToSaveAndOnlyTheUsedOnesToLoad) {
    char attention1[TXT_LINE_MAX], attention2[TXT_LINE_MAX];
    txtGetNthString(TXT_PLANNER, "ATTENTION_1", 0, attention1);
    txtGetNthString(TXT_PLANNER, "ATTENTION_2", 0, attention2);
    std::string used = std::string("    ") + attention1, free = std::string("    ") + attention2;

    List *l = plSlotList(BUILDING, 1, 5);
    EXPECT_EQ(linesOf(l), (std::vector<std::string>{
                              "*Brandt Jewellers Plan 1" + used, "*Brandt Jewellers Plan 2" + free,
                              "*Brandt Jewellers Plan 3" + used, "*Brandt Jewellers Plan 4" + free,
                              key("EXPAND_MODE_1")[0]}));
    // Each entry carries its slot number and the last line, the way out, carries 0. In the shorter
    // lists below, the second line therefore means slot 3, not slot 2.
    EXPECT_EQ(nrsOf(l), (std::vector<uint32_t>{1, 2, 3, 4, 0}));
    RemoveList(l);

    for (uint32_t mode : {0u, 2u}) {
        l = plSlotList(BUILDING, mode, 5);
        std::string back = key(mode ? "EXPAND_MODE_2" : "EXPAND_MODE_0")[0];
        EXPECT_EQ(linesOf(l), (std::vector<std::string>{"*Brandt Jewellers Plan 1    ",
                                                        "*Brandt Jewellers Plan 3    ", back}));
        EXPECT_EQ(nrsOf(l), (std::vector<uint32_t>{1, 3, 0}));
        RemoveList(l);
    }
    l = plSlotList(BUILDING, 0, 0);
    EXPECT_EQ(GetNrOfNodes(l), 1u); // only the way out
    RemoveList(l);
}

class GuardTest : public PlanWorldTest {
  protected:
    void SetUp() override {
        PlanWorldTest::SetUp();
        if (HasFatalFailure()) return;
        set(BUILDING, REL_BUILDING_GUARDS, GUARD1, AREA);
        set(BUILDING, REL_BUILDING_GUARDS, GUARD2, AREA);
        // The order counts: grdDo is called with 1 and 3, which takes in the guards at places 1
        // and 2 and passes over Niko at place 0.
        people = persons({NIKO, GUARD1, GUARD2});
        InitHandler(sys, NIKO, 0);
        InitHandler(sys, GUARD1, PLAN_HANDLER_LOOP);
        InitHandler(sys, GUARD2, PLAN_HANDLER_LOOP);
    }
    void doneWorld() override {
        RemoveList(people);
        PlanWorldTest::doneWorld();
    }
    // Reads routes from memory instead of a file. After a success the actions stay with the
    // guards, so a caller that loads again has to clear them first.
    uint32_t load(const std::string &text) {
        PlanFile *f = bytes(text);
        uint32_t r = grdDo(f, sys, people, 1, 3, GRD_LOAD);
        plFileClose(f);
        return r;
    }
    List *people = nullptr;
};

// The first guard walks 10 units in direction 2 and 10 in direction 1, which brings him back to
// his start. The second works on object 501010 for 3 units. Each ACTI group gives type, duration
// and then only the data its type needs.
const std::string kRoutes = "ACLI\r\n509021\r\nACTI\r\n1\r\n10\r\n2\r\nACTI\r\n1\r\n10\r\n1\r\n"
                            "ACLI\r\n509022\r\nACTI\r\n10\r\n3\r\n501010\r\n";

TEST_F(GuardTest, WritesAndReadsTheRoutesOfTheGuardsOnly) {
    // InitAction adds to the active handler, so each person is made active before his actions are
    // given.
    SetActivHandler(sys, NIKO);
    InitAction(sys, ACTION_WAIT, 0, 0, 5); // a burglar's plan stays out
    SetActivHandler(sys, GUARD1);
    InitAction(sys, ACTION_GO, 2, 0, 10);
    InitAction(sys, ACTION_GO, 1, 0, 10);
    SetActivHandler(sys, GUARD2);
    InitAction(sys, ACTION_CONTROL, 501010, 0, 3);

    PlanFile *f;
    ASSERT_EQ(grdInit(&f, "wb", BUILDING, AREA), 1u);
    EXPECT_EQ(grdDo(f, sys, people, 1, 3, GRD_SAVE), 1u);
    grdDone(f);
    EXPECT_EQ(readFile(dir / "data/Brandt.gua"), kRoutes);

    ClearHandler(sys, GUARD1);
    ClearHandler(sys, GUARD2);
    ASSERT_EQ(grdInit(&f, "r", BUILDING, AREA), 1u);
    EXPECT_EQ(grdDo(f, sys, people, 1, 3, GRD_LOAD), 1u);
    grdDone(f);
    EXPECT_EQ(actionsOf(FindHandler(sys, GUARD1)),
              (std::vector<Act>{{ACTION_GO, 10, 2, 0}, {ACTION_GO, 10, 1, 0}}));
    EXPECT_EQ(actionsOf(FindHandler(sys, GUARD2)),
              (std::vector<Act>{{ACTION_CONTROL, 3, 501010, 0}}));
    // The route lasts 20 units, yet loading leaves the guard at its beginning.
    EXPECT_EQ(FindHandler(sys, GUARD1)->Timer, 0u);

    EXPECT_EQ(grdInit(&f, "r", BUILDING, 509099), 0u); // an area without a name
    EXPECT_EQ(f, nullptr);
}

TEST_F(GuardTest, TakesTheRoutesOfAllGuardsOrOfNone) {
    struct Case {
        const char *what;
        std::string text;
    };
    // Cutting 8 characters takes off exactly the last number, 501010, and its line end, so the
    // last action lacks its object.
    std::vector<Case> cases = {
        {"the second guard without a route", kRoutes.substr(0, kRoutes.find("ACLI\r\n509022"))},
        {"empty", ""},
        {"a plan file instead", "SYS \r\n" + kRoutes},
        {"cut in a group", kRoutes.substr(0, kRoutes.size() - 8)},
        {"an action type past ten",
         "ACLI\r\n509021\r\nACTI\r\n12\r\n1\r\n" + kRoutes.substr(kRoutes.find("ACLI\r\n509022"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PlanFile *f = bytes(c.text);
        EXPECT_EQ(grdDo(f, sys, people, 1, 3, GRD_LOAD), 0u);
        EXPECT_TRUE(f->Damaged);
        plFileClose(f);
        // In some cases the first guard's route is sound and the fault comes later; it must be
        // taken back too.
        EXPECT_TRUE(actionsOf(FindHandler(sys, GUARD1)).empty());
        EXPECT_TRUE(actionsOf(FindHandler(sys, GUARD2)).empty());
        EXPECT_EQ(plGetPlanMemory(), 0u);
    }

    // The fixed seed repeats the same damage on every run. At most 4 erasures of 8 characters take
    // 32 of the 81, so the text never gets empty and the modulo below never divides by zero.
    std::mt19937 rng(13);
    for (int round = 0; round < 300; round++) {
        std::string text = kRoutes;
        for (int i = 1 + rng() % 4; i > 0; i--) {
            size_t at = rng() % text.size();
            if (rng() % 2)
                text[at] = char(rng());
            else
                text.erase(at, 1 + rng() % 8);
        }
        // Either result is allowed, since a changed digit can still make a valid route. Only a
        // refusal must leave no plan memory in use.
        if (load(text)) {
            ClearHandler(sys, GUARD1);
            ClearHandler(sys, GUARD2);
        } else {
            EXPECT_EQ(plGetPlanMemory(), 0u) << round;
        }
    }
}

TEST_F(GuardTest, ListsTheBuildingsGuardsAndRefusesMoreThanFour) {
    List *l = CreateList();
    EXPECT_EQ(grdAddToList(BUILDING, l), 1u);
    std::vector<uint32_t> nrs = nrsOf(l);
    // Sorted so that the test does not depend on the order in which the relation yields the
    // guards.
    std::sort(nrs.begin(), nrs.end());
    EXPECT_EQ(nrs, (std::vector<uint32_t>{GUARD1, GUARD2}));
    EXPECT_EQ(linesOf(l), (std::vector<std::string>{"*Guard", "*Guard"}));
    RemoveList(l);

    dbCreateObject(509002, Object_Building, sizeof(BuildingRecord), "Museum", 0);
    l = CreateList();
    EXPECT_EQ(grdAddToList(509002, l), 0u);
    set(509002, REL_BUILDING_GUARDS, NIKO, AREA); // not a guard
    EXPECT_EQ(grdAddToList(509002, l), 0u);
    EXPECT_EQ(GetNrOfNodes(l), 0u);

    for (uint32_t g = 509023; g <= 509025; g++) {
        dbCreateObject(g, Object_Guard, sizeof(GuardRecord), "Guard", 0);
        set(BUILDING, REL_BUILDING_GUARDS, g, AREA);
    }
    // Two guards from SetUp and three new ones make five. The exit happens in a child process, so
    // the list here is still to be removed.
    EXPECT_EXIT(grdAddToList(BUILDING, l), testing::ExitedWithCode(20),
                "Module Plan: Building 509001 has 5 guards, a plan holds 4");
    RemoveList(l);
}

TEST_F(PlanWorldTest, ThePlanSystemLivesFromInitToDoneAndIsRegistered) {
    gpResetHandlers();
    EXPECT_EQ(gpHandlers.plInit, nullptr);
    plRegister();
    ASSERT_EQ(gpHandlers.plInit, &plInit);
    ASSERT_EQ(gpHandlers.plDone, &plDone);

    gpHandlers.plInit();
    ASSERT_NE(plSys, nullptr);
    // plInit fills these texts; each must be shorter than PLAN_TEXT_MAX to leave room for its end
    // mark.
    for (const char *text : {txtTooLoud, txtTimer, txtWeight, txtSeconds}) {
        EXPECT_GT(strlen(text), 0u);
        EXPECT_LT(strlen(text), PLAN_TEXT_MAX);
    }
    char timer[TXT_LINE_MAX];
    EXPECT_STREQ(txtTimer, txtGetNthString(TXT_PLANNER, "TXT_TIMER", 0, timer));
    // A handler with an action is left in place on purpose: plDone has to free both, which the
    // memory count of 0 confirms.
    InitHandler(plSys, NIKO, 0);
    InitAction(plSys, ACTION_WAIT, 0, 0, 1);
    gpHandlers.plDone();
    EXPECT_EQ(plSys, nullptr);
    gpHandlers.plDone(); // a second time does nothing
    EXPECT_EQ(plGetPlanMemory(), 0u);
    // The handler table is global, so it is emptied again for the tests that follow.
    gpResetHandlers();
}

} // namespace

// Plan files: the exact bytes of a saved plan and reading it back, the
// lists of missing persons and tools, signed numbers, and damaged files
// that are refused whole.
#include <random>

#include "plan_fixture.h"
#include "planning/plans.h"

namespace {

std::string crlf(std::initializer_list<std::string> lines) {
    std::string s;
    for (const std::string &l : lines)
        s += l + "\r\n";
    return s;
}

// Niko and Ann planned, with the building's guard; Niko owned the crowbar.
const std::string kHeader =
    crlf({"SYS ", "HAND", "9801", "HAND", "9802", "HAND", "509021", "TOOB", "9502", "TOOE"});
const std::string kNiko =
    crlf({"ACLI", "9801", "ACTI", "1", "5", "2", "ACTI", "6", "3", "9601", "501010"});
const std::string kAnn = crlf({"ACLI", "9802", "ACTI", "2", "4", "ACTI", "3", "1", "9801"});
const std::vector<Act> kNikoActs = {{ACTION_GO, 5, 2, 0}, {ACTION_TAKE, 3, 501010, 9601}};
const std::vector<Act> kAnnActs = {{ACTION_WAIT, 4, 0, 0}, {ACTION_SIGNAL, 1, 9801, 0}};

class PlanFileTest : public PlanWorldTest {
  protected:
    void SetUp() override {
        PlanWorldTest::SetUp();
        if (HasFatalFailure()) return;
        set(NIKO, REL_HAS, CROWBAR);
        set(SELLER, REL_HAS, DRILL);
        team = persons({NIKO, ANN, GUARD1});
        InitHandler(sys, NIKO, 0);
        InitHandler(sys, ANN, 0);
        InitHandler(sys, GUARD1, PLAN_HANDLER_LOOP);
        InitAction(sys, ACTION_CONTROL, 5, 0, 7); // the guard's own route
    }
    void doneWorld() override {
        RemoveList(team);
        RemoveList(missingPersons);
        RemoveList(missingTools);
        PlanWorldTest::doneWorld();
    }
    // Reads a plan for the two burglars: the result and whether the file
    // was marked damaged.
    std::pair<uint32_t, bool> read(const std::string &text) {
        RemoveList(missingPersons);
        RemoveList(missingTools);
        PlanFile *f = bytes(text);
        uint32_t r = plReadPlan(f, sys, team, 2, &missingPersons, &missingTools);
        bool damaged = f->Damaged;
        plFileClose(f);
        return {r, damaged};
    }
    std::vector<Act> acts(uint32_t id) { return actionsOf(FindHandler(sys, id)); }
    // The list of the missing as the planner shows it: the heading, the
    // names, then the closing text with the count of the others inserted
    // (none when inserted is 0).
    std::vector<std::string> missingText(const char *heading, const std::vector<std::string> &named,
                                         const std::string &closing, int32_t inserted) {
        std::vector<std::string> text = key(heading);
        text.insert(text.end(), named.begin(), named.end());
        List *l = inserted ? txtGoKeyAndInsert(TXT_PLANNER, closing.c_str(), inserted)
                           : txtGoKey(TXT_PLANNER, closing.c_str());
        for (const std::string &line : linesOf(l))
            text.push_back(line);
        RemoveList(l);
        return text;
    }

    List *team = nullptr;
    List *missingPersons = nullptr;
    List *missingTools = nullptr;
};

TEST_F(PlanFileTest, SavesAOneBurglarPlanByteForByteAndReadsItBack) {
    // One burglar, one guard, one tool: walk, take, walk.
    RemoveList(team);
    team = persons({NIKO, GUARD1});
    CloseHandler(sys, ANN);
    SetActivHandler(sys, NIKO);
    InitAction(sys, ACTION_GO, 2, 0, 5);
    InitAction(sys, ACTION_TAKE, SAFE, LOOT, 3);
    InitAction(sys, ACTION_GO, 8, 0, 4);

    std::string path = dir / "datadisk/Brandt1.pln";
    PlanFile *out = plFileOpen(path.c_str(), "wb");
    plWritePlan(out, sys, team, 1);
    plFileClose(out);
    EXPECT_EQ(readFile(path),
              crlf({"SYS ", "HAND", "9801",   "HAND", "509021", "TOOB", "9502", "TOOE",
                    "ACLI", "9801", "ACTI",   "1",    "5",      "2",    "ACTI", "6",
                    "3",    "9601", "501010", "ACTI", "1",      "4",    "8"}));
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));

    // Into a fresh system, as the planner loads it.
    std::vector<Act> saved = acts(NIKO);
    ClearHandler(sys, NIKO);
    PlanFile *in = plFileOpen(path.c_str(), "rb");
    EXPECT_EQ(plReadPlan(in, sys, team, 1, &missingPersons, &missingTools), 1u);
    EXPECT_FALSE(in->Damaged);
    plFileClose(in);
    EXPECT_EQ(acts(NIKO), saved);
    EXPECT_EQ(saved[1], (Act{ACTION_TAKE, 3, SAFE, LOOT})); // data2 first on disk, in place here
    SetActivHandler(sys, NIKO);
    EXPECT_EQ(GetMaxTimer(sys), 12u);
    EXPECT_EQ(CurrentTimer(sys), 0u);
    EXPECT_EQ(CurrentAction(sys)->Progress, 0);
    EXPECT_EQ(acts(GUARD1), (std::vector<Act>{{ACTION_CONTROL, 7, 5, 0}}));
}

TEST_F(PlanFileTest, FindsEachPersonsRecordWhereverItStands) {
    SetActivHandler(sys, ANN);
    InitAction(sys, ACTION_WAIT, 0, 0, 2); // what a handler holds stays in front
    PlanFile *f = bytes(kHeader + kAnn + kNiko);
    EXPECT_EQ(LoadHandler(f, sys, NIKO), 1u);
    EXPECT_EQ(LoadHandler(f, sys, ANN), 1u);
    EXPECT_EQ(LoadHandler(f, sys, BOB), 0u);    // no handler
    EXPECT_EQ(LoadHandler(f, sys, GUARD1), 0u); // no record
    EXPECT_FALSE(f->Damaged);
    plFileClose(f);
    EXPECT_EQ(acts(NIKO), kNikoActs);
    std::vector<Act> ann = {{ACTION_WAIT, 2, 0, 0}};
    ann.insert(ann.end(), kAnnActs.begin(), kAnnActs.end());
    EXPECT_EQ(acts(ANN), ann);
    EXPECT_EQ(sys->ActivHandler, FindHandler(sys, ANN));
    EXPECT_EQ(CurrentTimer(sys), 0u);
}

TEST_F(PlanFileTest, ReadsTheSignedNumbersOfTheWindowsProgram) {
    struct Case {
        const char *text;
        uint32_t bits;
        bool ok;
        uint32_t value;
    };
    std::vector<Case> cases = {
        {"0", 16, true, 0},
        {"65535", 16, true, 65535},
        {"65536", 16, false, 0},
        {"-1", 16, true, 0xFFFF},
        {"-32768", 16, true, 32768},
        {"-32769", 16, false, 0},
        {"007", 16, true, 7},
        {"4294967295", 32, true, 0xFFFFFFFFu},
        {"-1", 32, true, 0xFFFFFFFFu},
        {"-2147483648", 32, true, 0x80000000u},
        {"-2147483649", 32, false, 0},
        {"99999999999999999999", 32, false, 0},
        {"", 32, false, 0},
        {"-", 32, false, 0},
        {"+1", 32, false, 0},
        {" 1", 32, false, 0},
        {"1 ", 32, false, 0},
        {"12a", 32, false, 0},
    };
    for (const Case &c : cases) {
        uint32_t v = 12345;
        EXPECT_EQ(plParseNumber(c.text, c.bits, &v), c.ok ? 1u : 0u) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }

    // A whole plan as the Windows program writes it: ids past 2^31 signed.
    EXPECT_EQ(read(kHeader +
                   crlf({"ACLI", "9801", "ACTI", "3", "2", "-1", "ACTI", "5", "1", "-2147483648",
                         "501010"}) +
                   kAnn)
                  .first,
              1u);
    EXPECT_EQ(acts(NIKO), (std::vector<Act>{{ACTION_SIGNAL, 2, 0xFFFFFFFFu, 0},
                                            {ACTION_USE, 1, 501010, 0x80000000u}}));
}

TEST_F(PlanFileTest, ListsTheMissingPersonsTheHeroKnows) {
    struct Case {
        const char *name;
        std::vector<uint32_t> planned; // burglars of the plan
        std::vector<uint32_t> known;
        std::vector<std::string> named;
        std::string closing; // key of the closing text, "" for none
        int32_t inserted;
    };
    // The team now is Niko and Ann.
    std::vector<Case> cases = {
        {"a known one missing", {NIKO, ANN, BOB}, {BOB}, {"Bob"}, "SYSTEM_GUYS_MISSING_4", 0},
        {"a stranger missing", {NIKO, ANN, BOB}, {}, {}, "SYSTEM_GUYS_MISSING_3", 0},
        {"more besides", {NIKO, ANN, BOB, CID}, {CID}, {"Cid"}, "SYSTEM_GUYS_MISSING_2", 2},
        // More named than counted, less one: no wrapped count.
        {"all of them", {BOB, CID}, {BOB, CID}, {"Bob", "Cid"}, "SYSTEM_GUYS_MISSING_4", 0},
        {"nobody missing", {NIKO, ANN}, {BOB}, {}, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UnSetAll(dbGetObject(BOB), nullptr);
        UnSetAll(dbGetObject(CID), nullptr);
        for (uint32_t k : c.known)
            set(NIKO, REL_KNOWS, k);
        std::string text = "SYS \r\n";
        for (uint32_t id : c.planned)
            text += crlf({"HAND", std::to_string(id)});
        text += crlf({"HAND", "509021", "TOOB", "TOOE"}); // a guard never counts
        for (uint32_t id : c.planned)
            text += crlf({"ACLI", std::to_string(id)});

        auto [result, damaged] = read(text);
        EXPECT_FALSE(damaged);
        if (c.closing.empty()) {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(missingPersons, nullptr);
            continue;
        }
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(linesOf(missingPersons),
                  missingText("SYSTEM_GUYS_MISSING_1", c.named, c.closing, c.inserted));
        EXPECT_EQ(missingTools, nullptr);
    }
    // Nothing was loaded while persons were missing.
    EXPECT_TRUE(acts(NIKO).empty());
}

TEST_F(PlanFileTest, ListsTheMissingToolsTheShopSells) {
    struct Case {
        const char *name;
        std::vector<uint32_t> tools;
        std::vector<std::string> named;
        std::string closing;
        int32_t inserted;
    };
    // Niko owns the crowbar, the shop sells the drill; torch, saw and 9599
    // are nowhere to be had.
    std::vector<Case> cases = {
        {"not sold anywhere", {CROWBAR, TORCH}, {}, "SYSTEM_TOOLS_MISSING_3", 0},
        {"sold", {CROWBAR, DRILL}, {"Drill"}, "SYSTEM_TOOLS_MISSING_4", 0},
        {"more besides",
         {CROWBAR, DRILL, TORCH, SAW, 9599},
         {"Drill"},
         "SYSTEM_TOOLS_MISSING_2",
         2},
        {"all owned", {CROWBAR}, {}, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = crlf({"SYS ", "HAND", "9801", "HAND", "9802", "TOOB"});
        for (uint32_t id : c.tools)
            text += crlf({std::to_string(id)});
        text += crlf({"TOOE"}) + kNiko + kAnn;
        auto [result, damaged] = read(text);
        EXPECT_FALSE(damaged);
        EXPECT_EQ(missingPersons, nullptr);
        if (c.closing.empty()) {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(missingTools, nullptr);
            continue;
        }
        EXPECT_EQ(result, 0u);
        EXPECT_TRUE(acts(NIKO).empty());
        EXPECT_EQ(linesOf(missingTools),
                  missingText("SYSTEM_TOOLS_MISSING_1", c.named, c.closing, c.inserted));
    }
}

// What the handlers hold before a damaged file is read: it must stay.
class DamagedPlanTest : public PlanFileTest {
  protected:
    void SetUp() override {
        PlanFileTest::SetUp();
        if (HasFatalFailure()) return;
        reset();
    }
    // Niko half-way through a wait of his own, Ann with nothing.
    void reset() {
        ClearHandler(sys, NIKO);
        ClearHandler(sys, ANN);
        SetActivHandler(sys, NIKO);
        InitAction(sys, ACTION_WAIT, 0, 0, 6);
        GoFirstAction(sys);
        NextAction(sys);
        before = state();
    }
    struct State {
        std::vector<Act> niko, ann;
        uint32_t nikoTimer, annTimer, memory;
        PlanHandler *active;
        bool operator==(const State &o) const {
            return niko == o.niko && ann == o.ann && nikoTimer == o.nikoTimer &&
                   annTimer == o.annTimer && memory == o.memory && active == o.active;
        }
    };
    State state() {
        return {acts(NIKO),
                acts(ANN),
                FindHandler(sys, NIKO)->Timer,
                FindHandler(sys, ANN)->Timer,
                plGetPlanMemory(),
                sys->ActivHandler};
    }
    // Refused whole: 0, marked damaged, no lists, the handlers as they were.
    void expectRefused(const std::string &text, const char *what) {
        SCOPED_TRACE(what);
        auto [result, damaged] = read(text);
        EXPECT_EQ(result, 0u);
        EXPECT_TRUE(damaged);
        EXPECT_EQ(missingPersons, nullptr);
        EXPECT_EQ(missingTools, nullptr);
        EXPECT_TRUE(state() == before);
    }
    State before;
};

TEST_F(DamagedPlanTest, RefusesEveryMalformedRecordWhole) {
    std::string good = kHeader + kNiko + kAnn;
    ASSERT_EQ(read(good).first, 1u); // the base the cases break
    reset();

    std::string nikoHead = kHeader + crlf({"ACLI", "9801"});
    struct Case {
        const char *what;
        std::string text;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"first line without its blank", "SYS\r\n" + good.substr(6)},
        {"no plan at all", crlf({"ACLI", "9801"}) + kAnn},
        {"type 0", nikoHead + crlf({"ACTI", "0", "1"}) + kAnn},
        {"type 11", nikoHead + crlf({"ACTI", "11", "1"}) + kAnn},
        {"type past 16 bits", nikoHead + crlf({"ACTI", "65537", "1"}) + kAnn},
        {"no duration", nikoHead + crlf({"ACTI", "2", "0"}) + kAnn},
        {"duration not a number", nikoHead + crlf({"ACTI", "2", "x"}) + kAnn},
        {"data not a number", nikoHead + crlf({"ACTI", "8", "1", "door"}) + kAnn},
        {"Ann's plan cut in a group", kHeader + kNiko + crlf({"ACLI", "9802", "ACTI", "3", "1"})},
        {"last line without its end", good.substr(0, good.size() - 2)},
        {"last line cut between CR and LF", good.substr(0, good.size() - 1)},
        {"Ann's plan cut off whole", kHeader + kNiko},
        {"cut in the tool list", kHeader.substr(0, kHeader.size() - 6)},
        {"no tool list", crlf({"SYS ", "HAND", "9801", "ACLI", "9801"})},
        {"hand without a number", crlf({"SYS ", "HAND", "Niko", "TOOB", "TOOE"}) + kNiko + kAnn},
        {"tool not a number", crlf({"SYS ", "TOOB", "crowbar", "TOOE"}) + kNiko + kAnn},
        {"action before any list", kHeader + crlf({"ACTI", "2", "1"}) + kNiko + kAnn},
        {"unknown record", kHeader + kNiko + crlf({"ACLX", "9802"}) + kAnn},
        {"records after blank lines", kHeader + kNiko + "\r\n" + kAnn},
        {"line longer than any record", kHeader + kNiko + kAnn + std::string(80, '1') + "\r\n"},
        {"a NUL byte", kHeader + kNiko + std::string("ACLI\0\r\n9802\r\n", 13) + kAnn.substr(12)},
        {"a bare CR inside a line", kHeader + kNiko + "AC\rLI\r\n9802\r\n" + kAnn.substr(12)},
    };
    for (const Case &c : cases)
        expectRefused(c.text, c.what);

    // Blank lines at the very end are let pass.
    EXPECT_EQ(read(good + "\r\n\r\n").first, 1u);
}

TEST_F(DamagedPlanTest, RefusesAFileLargerThanAnyPlan) {
    std::string huge = kHeader + kNiko + kAnn;
    while (huge.size() <= PLAN_FILE_MAX)
        huge += kAnn;
    expectRefused(huge, "oversized in memory");

    std::string path = dir / "datadisk/huge.pln";
    writeFile(path, huge);
    PlanFile *f = plFileOpen(path.c_str(), "rb");
    EXPECT_TRUE(f->Damaged);
    EXPECT_EQ(f->Size, 0u); // not read in at all
    EXPECT_EQ(plReadPlan(f, sys, team, 2, &missingPersons, &missingTools), 0u);
    plFileClose(f);
    EXPECT_TRUE(state() == before);
}

TEST_F(DamagedPlanTest, APlanLargerThanThePlanMemoryIsNotKeptHalfLoaded) {
    // Another system holds nearly all of the plan memory: Niko's two actions
    // fit, Ann's second does not.
    PlanSystem *other = InitSystem();
    InitHandler(other, CID, 0);
    const uint32_t room = 26 + 32 + 24;
    uint32_t fill = PLAN_MEMORY_LIMIT - room - plGetPlanMemory(), walks = 0;
    while ((fill - 26 * walks) % 24)
        walks++;
    for (uint32_t i = 0; i < walks; i++)
        InitAction(other, ACTION_GO, 1, 0, 1);
    for (uint32_t i = 0; i < (fill - 26 * walks) / 24; i++)
        InitAction(other, ACTION_WAIT, 0, 0, 1);
    ASSERT_EQ(PLAN_MEMORY_LIMIT - plGetPlanMemory(), room);
    before = state();
    expectRefused(kHeader + kNiko + kAnn, "plan memory full");
    CloseSystem(other);
}

// Every cut of a good file is either refused whole or a plan that stops at
// a group boundary; nothing is kept from a refused one.
TEST_F(DamagedPlanTest, EveryCutOfAPlanIsRefusedOrWhole) {
    std::string good = kHeader + kNiko + kAnn;
    for (size_t n = 0; n < good.size(); n++) {
        auto [result, damaged] = read(good.substr(0, n));
        if (result == 0) {
            EXPECT_TRUE(damaged) << n;
            EXPECT_TRUE(state() == before) << n;
            continue;
        }
        // Only Ann's record can end early: at one of her group boundaries.
        EXPECT_FALSE(damaged) << n;
        EXPECT_GE(n, (kHeader + kNiko).size()) << n;
        std::vector<Act> niko = before.niko;
        niko.insert(niko.end(), kNikoActs.begin(), kNikoActs.end());
        EXPECT_EQ(acts(NIKO), niko) << n;
        std::vector<Act> ann = acts(ANN);
        EXPECT_TRUE(ann.size() <= kAnnActs.size() &&
                    std::equal(ann.begin(), ann.end(), kAnnActs.begin()))
            << n;
        reset();
    }
}

TEST_F(DamagedPlanTest, RandomBytesAndMutationsNeverLoadHalfAPlan) {
    std::mt19937 rng(14);
    std::string good = kHeader + kNiko + kAnn;
    const char *tokens[] = {"SYS ", "HAND", "TOOB", "TOOE", "ACLI", "ACTI", "9801", "9802",
                            "1",    "5",    "11",   "0",    "-1",   "",     "65535"};
    for (int round = 0; round < 600; round++) {
        std::string text;
        switch (round % 3) {
        case 0: // random bytes
            for (int i = rng() % 200; i > 0; i--)
                text += char(rng());
            break;
        case 1: // random lines of the format's words
            for (int i = rng() % 40; i > 0; i--)
                text += std::string(tokens[rng() % 15]) + "\r\n";
            break;
        default: // a good file with a few bytes changed, dropped or added
            text = good;
            for (int i = 1 + rng() % 3; i > 0; i--) {
                size_t at = rng() % text.size();
                int how = rng() % 3;
                if (how == 0) text[at] = char(rng());
                if (how == 1) text.erase(at, 1);
                if (how == 2) text.insert(at, 1, char(rng()));
            }
        }
        auto [result, damaged] = read(text);
        if (result == 0) {
            // Refused as damaged or for the missing, and nothing kept.
            EXPECT_TRUE(damaged || missingPersons || missingTools) << round;
            EXPECT_TRUE(state() == before) << round;
        } else {
            reset(); // a mutation that still reads as a plan
        }
    }
}

} // namespace

// Relations and the relation file format.
#include "db_fixture.h"

namespace {

class Relations : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        for (uint32_t n = 1; n <= 6; n++)
            o[n] = make<SingleByteRecord>(n, Object_SingleByte);
        o[7] = make<SingleByteRecord>(4294967295u, Object_SingleByte);
    }
    std::vector<RelationId> chain() const {
        std::vector<RelationId> ids;
        for (RelationTable *t = RelationList; t; t = t->next)
            ids.push_back(t->id);
        return ids;
    }
    // "left right parameter" of every pair of a table, head first.
    std::vector<std::string> pairs(RelationId id) const {
        std::vector<std::string> v;
        for (RelationTable *t = RelationList; t; t = t->next) {
            if (t->id != id) continue;
            for (RelationPair *p = t->pairs; p; p = p->next)
                v.push_back(std::to_string(dbGetObjectNr(p->left)) + " " +
                            std::to_string(dbGetObjectNr(p->right)) + " " +
                            std::to_string(p->parameter));
        }
        return v;
    }
    uint32_t loadText(const std::string &text) {
        writeFile(path("r.rel"), text);
        return LoadRelations(path("r.rel").c_str());
    }
    void *o[8] = {};
};

using Strings = std::vector<std::string>;

TEST_F(Relations, TablesArePushedAtTheHeadAndOnlyOnce) {
    EXPECT_EQ(AddRelation(4), 4u);
    EXPECT_EQ(AddRelation(10), 10u);
    EXPECT_EQ(AddRelation(4), 0u);
    EXPECT_EQ(chain(), (std::vector<RelationId>{10, 4}));
    EXPECT_EQ(RemRelation(4), 4u);
    EXPECT_EQ(RemRelation(4), 0u);
    EXPECT_EQ(chain(), (std::vector<RelationId>{10}));
}

TEST_F(Relations, NoValueParameter) {
    AddRelation(4);
    ASSERT_EQ(SetP(o[1], 4, o[2], 120), 4u);
    // Linking again without a value keeps the level.
    EXPECT_EQ(SetP(o[1], 4, o[2], NO_PARAMETER), 4u);
    EXPECT_EQ(GetP(o[1], 4, o[2]), 120u);
    // A new pair without a value reads like a missing one, but is there.
    EXPECT_EQ(SetP(o[1], 4, o[3], NO_PARAMETER), 4u);
    EXPECT_EQ(GetP(o[1], 4, o[3]), NO_PARAMETER);
    EXPECT_EQ(AskP(o[1], 4, o[3], NO_PARAMETER, 0), 4u);
    EXPECT_EQ(GetP(o[1], 4, o[4]), NO_PARAMETER);
    EXPECT_EQ(AskP(o[1], 4, o[4], NO_PARAMETER, 0), 0u);
    // An existing pair keeps its place and takes a new value.
    EXPECT_EQ(SetP(o[1], 4, o[2], 7), 4u);
    EXPECT_EQ(pairs(4), (Strings{"1 3 4294967295", "1 2 7"}));
    // No table, no pair; and no pair without both objects.
    EXPECT_EQ(SetP(o[1], 5, o[2], 1), 0u);
    EXPECT_EQ(GetP(o[1], 5, o[2]), NO_PARAMETER);
    EXPECT_EQ(SetP(nullptr, 4, o[2], 1), 0u);
    EXPECT_EQ(SetP(o[1], 4, nullptr, 1), 0u);
    EXPECT_EQ(pairs(4).size(), 2u);
}

TEST_F(Relations, AskPComparesAsItsFlagsSay) {
    AddRelation(8);
    SetP(o[1], 8, o[2], 50);
    struct Case {
        uint32_t value, flags;
        bool holds;
    };
    const Case cases[] = {
        {50, 0, true},          {10, 0, true},     {50, 1, true},      {51, 1, false},
        {50, 2, false},         {51, 2, true},     {49, 4, true},      {50, 4, false},
        {51, 8, true},          {50, 8, false},    {50, 5, true},      {51, 5, false},
        {50, 9, true},          {49, 9, false},    {50, 3, true},      {10, 12, true},
        {60, 12, false},        {50, 0x100, true}, {99, 0x101, false}, {NO_PARAMETER, 1, true},
        {0x80000000, 4, false}, // unsigned: 50 is not above 0x80000000
    };
    for (const Case &c : cases)
        EXPECT_EQ(AskP(o[1], 8, o[2], c.value, c.flags) != 0, c.holds)
            << c.value << " flags " << c.flags;
    EXPECT_EQ(AskP(o[2], 8, o[1], NO_PARAMETER, 0), 0u);
    EXPECT_EQ(AskP(o[1], 9, o[2], NO_PARAMETER, 0), 0u);
}

TEST_F(Relations, AskAllUnSetAndUnSetAll) {
    AddRelation(4);
    AddRelation(7);
    SetP(o[1], 4, o[2], 1);
    SetP(o[1], 4, o[3], 2);
    SetP(o[2], 4, o[1], 3);
    SetP(o[4], 4, o[5], 4);
    SetP(o[1], 7, o[4], NO_PARAMETER);
    static std::vector<uint32_t> seen;
    seen.clear();
    AskAll(o[1], 4, [](void *r) { seen.push_back(dbGetObjectNr(r)); });
    EXPECT_EQ(seen, (std::vector<uint32_t>{3, 2})); // newest first
    seen.clear();
    AskAll(o[1], 99, [](void *r) { seen.push_back(dbGetObjectNr(r)); });
    EXPECT_TRUE(seen.empty());

    EXPECT_EQ(UnSet(o[1], 4, o[3]), 4u);
    EXPECT_EQ(UnSet(o[1], 4, o[3]), 0u);
    EXPECT_EQ(UnSet(o[1], 99, o[3]), 0u);

    // o[1] goes from every table, left or right; o[4] -> o[5] stays.
    seen.clear();
    UnSetAll(o[1], [](void *k) { seen.push_back(dbGetObjectNr(k)); });
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 1, 1}));
    EXPECT_EQ(pairs(4), (Strings{"4 5 4"}));
    EXPECT_TRUE(pairs(7).empty());
    UnSetAll(o[5], nullptr);
    EXPECT_TRUE(pairs(4).empty());
}

TEST_F(Relations, CloneCopiesEveryPairThroughSetP) {
    AddRelation(1);
    SetP(o[1], 1, o[2], 10);
    SetP(o[1], 1, o[3], 11);
    EXPECT_EQ(CloneRelation(1, 1300002), 1300002u);
    EXPECT_EQ(GetP(o[1], 1300002, o[2]), 10u);
    EXPECT_EQ(GetP(o[1], 1300002, o[3]), 11u);
    // Into an existing table: same keys take the copied value, others stay.
    AddRelation(2);
    SetP(o[1], 2, o[2], 99);
    SetP(o[4], 2, o[5], 98);
    EXPECT_EQ(CloneRelation(1, 2), 2u);
    EXPECT_EQ(GetP(o[1], 2, o[2]), 10u);
    EXPECT_EQ(GetP(o[4], 2, o[5]), 98u);
    EXPECT_EQ(CloneRelation(77, 78), 0u);
    EXPECT_EQ(GetP(o[1], 78, o[2]), NO_PARAMETER);
}

TEST_F(Relations, RemRelationsRanges) {
    const RelationId ids[] = {1, 10000, 10001, 500000, 500001, 510000, 510001, 1300001};
    struct Case {
        uint32_t offset, size;
        std::vector<RelationId> kept; // in chain order (newest first)
    };
    const Case cases[] = {
        {0, 0, {}},
        {0, 10000, {1300001, 510001, 510000, 500001, 500000, 10001}},
        {500000, 10000, {1300001, 510001, 500000, 10001, 10000, 1}},
        {1300000, 0, {510001, 510000, 500001, 500000, 10001, 10000, 1}},
        {0xFFFFFFF0, 0x100, {1300001, 510001, 510000, 500001, 500000, 10001, 10000, 1}},
    };
    for (const Case &c : cases) {
        for (RelationId id : ids)
            AddRelation(id);
        SetP(o[1], 500001, o[2], 1);
        RemRelations(c.offset, c.size);
        EXPECT_EQ(chain(), c.kept) << c.offset << ", " << c.size;
        RemRelations(0, 0);
    }
}

TEST_F(Relations, SaveReversesThePairsAndLoadReversesThemBack) {
    AddRelation(4);
    AddRelation(500003);
    AddRelation(1300001);
    SetP(o[1], 4, o[2], 1);
    SetP(o[1], 4, o[3], 2);
    SetP(o[7], 4, o[4], NO_PARAMETER);
    SetP(o[5], 500003, o[6], 0);
    SetP(o[1], 1300001, o[2], 5);

    ASSERT_EQ(SaveRelations(path("main.rel").c_str(), 0, 10000), 1u);
    EXPECT_EQ(readFile(path("main.rel")), "RELF\r\nRTAB\r\n4\r\n"
                                          "4294967295\r\n4\r\n4294967295\r\n"
                                          "1\r\n3\r\n2\r\n"
                                          "1\r\n2\r\n1\r\n");
    ASSERT_EQ(SaveRelations(path("build.rel").c_str(), 500000, 10000), 1u);
    EXPECT_EQ(readFile(path("build.rel")), "RELF\r\nRTAB\r\n500003\r\n5\r\n6\r\n0\r\n");

    // Loading into an empty store gives the pairs in the written order.
    RemRelations(0, 0);
    ASSERT_EQ(LoadRelations(path("build.rel").c_str()), 1u);
    ASSERT_EQ(LoadRelations(path("main.rel").c_str()), 1u);
    EXPECT_EQ(chain(), (std::vector<RelationId>{4, 500003}));
    EXPECT_EQ(pairs(4), (Strings{"1 2 1", "1 3 2", "4294967295 4 4294967295"}));
    ASSERT_EQ(SaveRelations(path("again.rel").c_str(), 0, 10000), 1u);
    EXPECT_EQ(readFile(path("again.rel")), "RELF\r\nRTAB\r\n4\r\n"
                                           "1\r\n2\r\n1\r\n"
                                           "1\r\n3\r\n2\r\n"
                                           "4294967295\r\n4\r\n4294967295\r\n");
}

TEST_F(Relations, LoadKeepsExistingTablesAndPairsInPlace) {
    AddRelation(7);
    AddRelation(4);
    SetP(o[1], 4, o[2], 10);
    ASSERT_EQ(loadText("RELF\r\nRTAB\r\n5\r\nRTAB\r\n4\r\n1\r\n2\r\n4294967295\r\n"
                       "1\r\n3\r\n30\r\nRTAB\r\n4\r\n1\r\n2\r\n20\r\n"),
              1u);
    EXPECT_EQ(chain(), (std::vector<RelationId>{5, 4, 7}));
    EXPECT_EQ(pairs(4), (Strings{"1 3 30", "1 2 20"}));
}

// Table 4 comes back under 1000 headers between 500 other tables, and then
// under 1000 more with nothing behind them: the work of the load must follow
// the file, not the headers and pairs met before each header.
TEST_F(Relations, LoadWorkFollowsTheFileNotItsHeaders) {
    void *objects[40];
    for (uint32_t i = 0; i < 40; i++)
        objects[i] = make<SingleByteRecord>(100 + i, Object_SingleByte);
    std::string text = "RELF\r\n";
    uint32_t lines = 1;
    for (uint32_t i = 0; i < 1000; i++) {
        RelationId id = i % 2 ? 1000 + i : 4;
        text += "RTAB\r\n" + std::to_string(id) + "\r\n" + std::to_string(100 + i % 40) + "\r\n" +
                std::to_string(100 + i / 40) + "\r\n" + std::to_string(i) + "\r\n";
        lines += 5;
    }
    for (uint32_t i = 0; i < 1000; i++, lines += 2)
        text += "RTAB\r\n4\r\n";

    ASSERT_EQ(loadText(text), 1u);
    std::vector<RelationId> ids = chain();
    ASSERT_EQ(ids.size(), 501u);
    EXPECT_EQ(ids.front(), 1999u);
    EXPECT_EQ(ids.back(), 4u);
    EXPECT_EQ(pairs(4).size(), 500u);
    EXPECT_EQ(GetP(objects[998 % 40], 4, objects[998 / 40]), 998u);
    EXPECT_EQ(GetP(objects[999 % 40], 1999, objects[999 / 40]), 999u);
    EXPECT_LE(relLoadWork(), lines);

    // Again into the filled store: what is there is indexed once, not per header.
    ASSERT_EQ(loadText(text), 1u);
    EXPECT_EQ(chain(), ids);
    EXPECT_EQ(pairs(4).size(), 500u);
    EXPECT_LE(relLoadWork(), lines);
}

TEST_F(Relations, FilesWithoutTablesAndStoresWithoutTables) {
    EXPECT_EQ(loadText("RELF\r\n"), 1u);
    EXPECT_EQ(loadText("RELF"), 1u);
    EXPECT_TRUE(chain().empty());
    EXPECT_EQ(SaveRelations(path("none.rel").c_str(), 0, 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(path("none.rel")));
    AddRelation(4);
    EXPECT_EQ(SaveRelations(path("missing/x.rel").c_str(), 0, 0), 0u);
}

TEST_F(Relations, WideAndSignedNumbersLoad) {
    // Both programs' files: unsigned "4294967295" and signed "-1" are "no value".
    ASSERT_EQ(loadText("RELF\r\nRTAB\r\n4\r\n1\r\n2\r\n4294967295\r\n1\r\n3\r\n-1\r\n"
                       "1\r\n4\r\n-2147483648\r\n"),
              1u);
    EXPECT_EQ(GetP(o[1], 4, o[2]), NO_PARAMETER);
    EXPECT_EQ(GetP(o[1], 4, o[3]), NO_PARAMETER);
    EXPECT_EQ(GetP(o[1], 4, o[4]), 0x80000000u);
    // Bare LF line ends are read too.
    ASSERT_EQ(loadText("RELF\nRTAB\n6\n2\n1\n3\n"), 1u);
    EXPECT_EQ(GetP(o[2], 6, o[1]), 3u);
}

// Files that are no relation file, each for its own reason.
std::vector<std::string> malformedFiles() {
    const char *files[] = {
        "",                                              // no "RELF"
        "RELX\r\nRTAB\r\n4\r\n",                         // wrong first line
        "RELF\r\nRTAB\r\nfour\r\n",                      // id not a number
        "RELF\r\nRTAB\r\n4\r\n1\r\n2\r\nmany\r\n",       // parameter not a number
        "RELF\r\nRTAB\r\n4\r\n1\r\nx2\r\n5\r\n",         // right key not a number
        "RELF\r\nRTAB\r\n4\r\n1\r\n2\r\n",               // pair cut short
        "RELF\r\nRTAB\r\n4\r\n1\r\n2\r\n5\r\nRTAB\r\n",  // table without its id
        "RELF\r\nTABLE\r\n4\r\n",                        // not a table
        "RELF\r\nRTAB\r\n4\r\n1\r\n2\r\n4294967296\r\n", // too large
        "RELF\r\nRTAB\r\n4\r\n1\r\n2\r\n5 6\r\n",        // two numbers on a line
        // A damaged pair must not turn the rest of the file into other tables.
        "RELF\r\nRTAB\r\n4\r\n1\r\n2\r\n5\r\n\r\n3\r\n7\r\n1\r\n2\r\n",
    };
    std::vector<std::string> all(std::begin(files), std::end(files));
    all.push_back("RELF\r\nRTAB\r\n4\r\n" + std::string(100000, '1') + "\r\n");
    all.push_back(std::string("RELF\r\nRTAB\r\n4\r\n1\0\r\n2\r\n3\r\n", 25));
    return all;
}

TEST_F(Relations, MalformedFilesFail) {
    for (const std::string &f : malformedFiles()) {
        EXPECT_EQ(loadText(f), 0u) << f.substr(0, 80);
        EXPECT_EQ(GetP(o[3], 7, o[1]), NO_PARAMETER);
        RemRelations(0, 0);
    }
}

TEST_F(Relations, TheDryRunRefusesWhatTheLoadWouldAndTouchesNothing) {
    auto inStore = [](uint32_t nr) { return dbGetObject(nr) != nullptr; };
    auto check = [&](const std::string &text) {
        writeFile(path("c.rel"), text);
        return CheckRelations(path("c.rel").c_str(), inStore);
    };
    for (const std::string &f : malformedFiles())
        EXPECT_FALSE(check(f)) << f.substr(0, 80);
    // A number of no object would stop the load; the dry run only says no.
    EXPECT_FALSE(check("RELF\r\nRTAB\r\n4\r\n1\r\n77\r\n0\r\n"));
    EXPECT_FALSE(CheckRelations(path("missing.rel").c_str(), inStore));
    EXPECT_TRUE(check("RELF\r\n"));
    EXPECT_TRUE(
        check("RELF\r\nRTAB\r\n4\r\n1\r\n2\r\n-1\r\nRTAB\r\n5\r\n3\r\n4294967295\r\n7\r\n"));
    EXPECT_TRUE(chain().empty());
}

TEST_F(Relations, ADamagedFileIsNamedWithItsLine) {
    setup.debugLevel = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadText("RELF\r\nRTAB\r\n4\r\n1\r\n2\r\n"), 0u); // cut inside a pair
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Relation file " + path("r.rel") + " is damaged at line 6"),
              std::string::npos)
        << log;
    EXPECT_EXIT(loadText("RELF\r\nRTAB\r\n4\r\n1\r\n77\r\n0\r\n"), testing::ExitedWithCode(20),
                "r\\.rel names no object 77");
}

TEST_F(Relations, UnknownObjectInAFileStops) {
    EXPECT_EXIT(loadText("RELF\r\nRTAB\r\n4\r\n1\r\n77\r\n0\r\n"), testing::ExitedWithCode(20),
                "ERROR: Module Data: Could not find object <77>!");
}

} // namespace

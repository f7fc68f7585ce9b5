// The sample world's object and relation files, read the way a new game
// reads them.
#include "db_fixture.h"

namespace {

// Each test gets a freshly loaded world and must give back its memory. SetUp starts the text and
// database modules, then reads both object files before the relation files that link those
// objects. TearDown drops the relations first, while their objects still exist, then closes the
// database and the texts. A failed ASSERT in SetUp skips the test body, but TearDown still runs.
class WorldObjects : public testing::Test {
  protected:
    void SetUp() override {
        hxDefaultSettings();
        setup.debugLevel = 0;
        errSetShutdownHook(nullptr);
        dskSetRootPath(DERBRAK_WORLD_DIR);
        hxAllocStdBuffers();
        // Counted after the standard buffers are allocated, since TearDown leaves those in place,
        // and before the texts and the database, whose memory must all be returned.
        before = memGetAllocatedMem();
        txtInit('e');
        hxDetectEdition();
        dbInit();
        txtReset(TXT_OBJECTS);
        ASSERT_EQ(dbLoadAllObjects(file("hxmain.dat").c_str()), 1u);
        ASSERT_EQ(dbLoadAllObjects(file("hxbuild.dat").c_str()), 1u);
        ASSERT_EQ(LoadRelations(file("hxmain.rel").c_str()), 1u);
        ASSERT_EQ(LoadRelations(file("hxbuild.rel").c_str()), 1u);
    }
    void TearDown() override {
        RemRelations(0, 0);
        dbDone();
        txtDone();
        EXPECT_EQ(memGetAllocatedMem(), before);
    }
    static std::string file(const char *name) {
        return std::string(DERBRAK_WORLD_DIR) + "/data/" + name;
    }
    // The result is copied out of buf before it goes out of scope. A missing object gives a
    // readable text, so a failed comparison shows the cause.
    static std::string name(uint32_t nr) {
        char buf[64];
        return dbGetObjectName(nr, buf) ? buf : "<no object>";
    }
    TempDir dir;
    int32_t before = 0;
};

TEST_F(WorldObjects, FixedObjectsHaveTheirKindsAndNames) {
    EXPECT_EQ(setup.addOn, 0);
    EXPECT_NE(dbIsObject(getKey(Key_StoryFlags), Object_StoryFlags), nullptr);
    EXPECT_NE(dbIsObject(getKey(Key_Player), Object_Player), nullptr);
    // Only the existence of these three is checked, not their kind.
    for (uint32_t k : {Key_AtLarge, Key_Arrested, Key_Escaped})
        EXPECT_NE(dbGetObject(getKey(k)), nullptr) << k;
    EXPECT_NE(dbIsObject(getKey(Key_Evidence), Object_Evidence), nullptr);
    EXPECT_NE(dbIsObject(getKey(Key_LootSummary), Object_LootSummary), nullptr);
    // Counting through the keys needs them to stay contiguous in the enum; the last place is
    // included, while the ability loop below stops before TROUBLE_KEY_COUNT.
    for (uint32_t k = Key_MaloyaHaunt; k <= Key_PrisonPlace; k++)
        EXPECT_NE(dbIsObject(getKey(k), Object_Location), nullptr) << k;
    for (uint32_t k = Key_Ability0; k < TROUBLE_KEY_COUNT; k++)
        EXPECT_NE(dbIsObject(getKey(k), Object_Ability), nullptr) << k;
    for (uint32_t p : {DB_NIKO, DB_FENCE_MALOYA, DB_FENCE_PARKER, DB_POLICE_OFFICER_1,
                       DB_POLICE_OFFICER_2, DB_TOOL_SELLER, DB_FENCE_RUDGE, DB_CAR_DEALER,
                       DB_RESIDENT_2, DB_RECEPTIONIST, DB_RESIDENT_1})
        EXPECT_NE(dbIsObject(p, Object_Person), nullptr) << p;
    dbCheckFixedObjects(); // and the check of a new game passes
    for (uint32_t bag = DB_FIRST_BAG; bag <= DB_LAST_BAG; bag++)
        EXPECT_NE(dbIsObject(bag, Object_LSObject), nullptr) << bag;

    // Names follow load order across both files.
    EXPECT_EQ(name(1), "Marlow Six");
    EXPECT_EQ(name(DB_NIKO), "Niko");
    EXPECT_EQ(name(getKey(Key_Fighting)), "Fighting");
    EXPECT_EQ(name(509001), "Brandt Jewellers");
    EXPECT_EQ(name(509023), "Guard");
}

TEST_F(WorldObjects, PlacesAndTradesAreLinked) {
    void *niko = dbGetObject(DB_NIKO);
    void *dealer = dbGetObject(DB_CAR_DEALER);
    void *carLot = dbGetObject(getKey(Key_CarLot));
    // The link is asked from both ends, as each direction is a separate question.
    EXPECT_TRUE(AskP(dealer, REL_HAS, carLot, NO_PARAMETER, 0));
    EXPECT_TRUE(AskP(carLot, REL_HAS, dealer, NO_PARAMETER, 0));
    // The kind must be set before AskAll fills ObjectList: the dealer also has the car lot, which
    // is no car and must not be counted.
    SetObjectListAttr(OLF_NORMAL, Object_Car);
    AskAll(dealer, REL_HAS, BuildObjectList);
    EXPECT_EQ(GetNrOfNodes(ObjectList), 7u); // the jobs bring the others
    EXPECT_EQ(GetP(niko, REL_HAS, dbGetObject(getKey(Key_Driving))), 150u);
    // Here the relation's parameter has to match too: CMP_EQUAL accepts only 508032, where
    // NO_PARAMETER above asks for the bare link.
    EXPECT_TRUE(
        AskP(dbGetObject(509002), REL_BUILDING_GUARDS, dbGetObject(509023), 508032, CMP_EQUAL));
}

TEST_F(WorldObjects, SavingTheNewGameGivesTheSameFiles) {
    struct Range {
        const char *file;
        uint32_t offset;
    };
    for (Range r : {Range{"hxmain", DB_MAIN_OFFSET}, Range{"hxbuild", DB_BUILD_OFFSET}}) {
        std::string dat = dir / (std::string(r.file) + ".dat");
        ASSERT_EQ(dbSaveAllObjects(dat.c_str(), r.offset, DB_RANGE_SIZE), 1u);
        EXPECT_EQ(readFile(dat), readFile(file((std::string(r.file) + ".dat").c_str())));
    }
    // Every save and load reverses the tables and their pairs; a second
    // round gives the world's file again.
    std::string once = dir / "once.rel", twice = dir / "twice.rel";
    ASSERT_EQ(SaveRelations(once.c_str(), DB_MAIN_OFFSET, DB_RANGE_SIZE), 1u);
    // Cleared so that the second save writes what was read from once.rel, not what SetUp loaded.
    RemRelations(0, 10000);
    ASSERT_EQ(LoadRelations(once.c_str()), 1u);
    ASSERT_EQ(SaveRelations(twice.c_str(), DB_MAIN_OFFSET, DB_RANGE_SIZE), 1u);
    // Tables A, B, C come out as C, B, A in once.rel and as A, B, C again in twice.rel, so the
    // first must differ and the second match.
    EXPECT_NE(readFile(once), readFile(file("hxmain.rel")));
    EXPECT_EQ(readFile(twice), readFile(file("hxmain.rel")));
}

} // namespace

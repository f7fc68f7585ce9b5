// Loading a building and the questions asked about its objects.
#include "ls_fixture.h"

#include <algorithm>

namespace {

// Adds nothing to LsTest; the separate name groups these tests. Some load a whole building with
// lsInitLandScape, others call makeLandscape and place objects by hand with addObject, so that no
// loaded object disturbs the values they check.
class LoadTest : public LsTest {};

// The names of the files opened, in order, as the disk module logs them.
std::vector<std::string> opened(const std::string &log) {
    // Each hit moves the position past the nine characters of the marker, so the next search
    // cannot find the same marker again. The path runs to the next blank, or to the end of the log
    // if there is none, which means a path containing a blank would be cut short.
    std::vector<std::string> files;
    size_t at = 0;
    while ((at = log.find("Opening :", at)) != std::string::npos) {
        at += 9;
        size_t end = log.find(' ', at);
        std::string path = log.substr(at, end - at);
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare file name is kept
        // whole.
        files.push_back(path.substr(path.rfind('/') + 1));
    }
    return files;
}

TEST_F(LoadTest, ReadsEachAreasFilesThenTheSharedOnesThenTheMaps) {
    // The disk module's messages are the only trace of the reading order, so the level is raised
    // just for this call and put back before anything is compared.
    setup.debugLevel = 2;
    testing::internal::CaptureStderr();
    lsInitLandScape(MUSEUM, 0, 0);
    std::string log = testing::internal::GetCapturedStderr();
    setup.debugLevel = 0;
    std::vector<std::string> files = opened(log);
    std::vector<std::string> building;
    // Loading opens further files too. Names that begin with the building's name and the two lists
    // are kept in their original order, so the comparison below checks the sequence as well as the
    // set.
    for (const std::string &f : files)
        if (f.find("Museum") == 0 || f.find(".lst") != std::string::npos) building.push_back(f);
    std::vector<std::string> expected = {
        "Museum1.dat", "Museum1.rel", "Museum2.dat", "Museum2.rel",  "Museum3.dat",
        "Museum3.rel", "Museum.gre",  "Museum.spo",  "template.lst", "livings.lst",
        "Museum1.lfd", "Museum2.lfd", "Museum3.lfd"};
    EXPECT_EQ(building, expected);
    EXPECT_EQ(lsGetActivAreaID(), HALL);
    EXPECT_EQ(lsGetCurrBuildingID(), MUSEUM);
}

// The list is walked node by node and each object is compared with the one before it. At equal Y
// the comparison of X is strict, so two objects on the very same spot would fail the test.
TEST_F(LoadTest, ObjectListsRunByYAndEqualYByDescendingX) {
    lsInitLandScape(SHOP, 0, 0);
    ASSERT_GT(lsGetObjectCount(), 40u);
    const LSObject *prev = nullptr;
    uint32_t ties = 0;
    for (ListNode *n = LIST_HEAD(ls->CurrObjectList); n->succ; n = n->succ) {
        const LSObject *o = static_cast<LSObject *>(reinterpret_cast<ObjectListNode *>(n)->data);
        if (prev) {
            ASSERT_LE(prev->Y, o->Y);
            if (prev->Y == o->Y) {
                ASSERT_GT(prev->X, o->X);
                ties++;
            }
        }
        prev = o;
    }
    // Without enough pairs of equal Y the X rule above might hardly have been tested, so their
    // number is checked too.
    EXPECT_GT(ties, 10u); // the walls along y 28 and y 188
}

// Every case builds a single object, lists it and patches it. The adjusted state must end up in
// both halves of Status: a wall loaded as 0x11 loses bit 4, giving 0x01, and Status becomes
// 0x00010001. lsGetObjectState must return the plain 0x01.
TEST_F(LoadTest, StatusIsAdjustedOnceAfterLoading) {
    makeLandscape();
    struct Case {
        uint32_t type, status, addOn, expected;
    } cases[] = {
        {9253, 0x11, 0, 0x01}, // a wall is never listed
        {9233, 0x01, 0, 0x11}, // a statue always is
        {9214, 0x10, 0, 0x14}, // unlocked from the start
        {9224, 0x00, 0, 0x04}, {9260, 0x00, 0, 0x04}, {9223, 0x10, 0, 0x00},
        {9268, 0x12, 0, 0x02}, {9273, 0x00, 0, 0x00}, // an add-on row, standard edition
        {9273, 0x00, 1, 0x04}, {9307, 0x10, 1, 0x00}, {9307, 0x10, 0, 0x10},
        {9201, 0x13, 0, 0x13}, // everything else as loaded
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // Dropping and adding the relation throws away the membership left by the previous case,
        // so listObjects finds just the new object.
        RemRelation(ConsistOfRelationID);
        AddRelation(ConsistOfRelationID);
        setup.addOn = uint8_t(c.addOn);
        // Types the database does not hold get an item record without a name, because the object
        // made below refers to its type.
        if (!dbGetObject(c.type))
            dbCreateObject(c.type, Object_Item, sizeof(ItemRecord), nullptr, 1);
        // The previous case's object has to go first, since the same number, TEST_BASE + 1, is
        // used again.
        dbDeleteAllObjects(TEST_BASE, 100);
        LSObject *o = addObject(TEST_BASE + 1, c.type, 10, 10, c.status);
        listObjects();
        lsPatchObjects();
        EXPECT_EQ(o->Status, c.expected | c.expected << 16);
        EXPECT_EQ(lsGetObjectState(TEST_BASE + 1), c.expected);
    }
}

// The rule here hangs on the object's number, not on its type: 0x10 gains bit 6 and becomes 0x50,
// again in both halves of the status.
TEST_F(LoadTest, TheObjectThatStartsSwitchedOffIsSwitchedOff) {
    makeLandscape(TEST_AREA, 440000);
    LSObject *o = addObject(DB_STARTS_SWITCHED_OFF, 9210, 10, 10, 0x10);
    listObjects();
    lsPatchObjects();
    EXPECT_EQ(o->Status, 0x00500050u);
}

// A box is the object's position plus the item's offset, then plus its size. For 9265 at (100, 50)
// that is 102 = 100 + 2, 56 = 50 + 6, 130 = 102 + 28 and 76 = 56 + 20. Turned, offsets and sizes
// change places and give 106, 52, 126, 80. Status 2 turns 9265 but leaves the door 9201 as it is.
TEST_F(LoadTest, ExactBoxesTurnWithBitZeroAndForPicturesWithEitherBit) {
    auto *item = static_cast<ItemRecord *>(dbGetObject(9265));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->DX, 2); // the world's display case: 2 6 28 20, turned 6 2 20 28
    LSObject o{};
    o.X = 100;
    o.Y = 50;
    struct Case {
        uint32_t type, status;
        uint16_t l, t, r, b;
    } cases[] = {
        {9265, 0, 102, 56, 130, 76}, {9265, 1, 106, 52, 126, 80}, {9265, 2, 106, 52, 126, 80},
        {9201, 0, 100, 50, 132, 58}, {9201, 1, 100, 50, 108, 82}, {9201, 2, 100, 50, 132, 58},
        {9201, 3, 100, 50, 108, 82}, {9206, 2, 100, 52, 104, 64},
    };
    for (const Case &c : cases) {
        o.Type = c.type;
        o.Status = c.status;
        uint16_t l, t, r, b;
        lsCalcExactSize(&o, &l, &t, &r, &b);
        EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{c.l, c.t, c.r, c.b}))
            << c.type << " status " << c.status;
    }
    // Edges count as inside.
    o.Type = 9201;
    o.Status = 0;
    // The door's box is 100 to 132 by 50 to 58. The first two rectangles share just a corner point
    // with it; the last two miss it by one pixel, to the right and below.
    EXPECT_TRUE(lsIsInside(&o, 132, 58, 140, 60));
    EXPECT_TRUE(lsIsInside(&o, 90, 40, 100, 50));
    EXPECT_FALSE(lsIsInside(&o, 133, 40, 140, 60));
    EXPECT_FALSE(lsIsInside(&o, 100, 59, 140, 60));
}

// The walker is moved 25 pixels across the window, and the other coordinate stays. At Y 100,
// status 0 takes 90 to 115 and 120 to 95. A walker exactly on the window's coordinate goes towards
// the smaller side, 100 to 75. Bit 0 turns the window, so X changes instead: 190 becomes 215. Bit
// 1 has no influence.
TEST_F(LoadTest, WalkingThroughAWindowLandsOnItsFarSide) {
    LSObject w{};
    w.X = 200;
    w.Y = 100;
    struct Case {
        uint32_t status;
        uint16_t x, y, outX, outY;
    } cases[] = {
        {0, 210, 90, 210, 115},  {0, 210, 100, 210, 75},  {0, 210, 120, 210, 95},
        {1, 190, 104, 215, 104}, {1, 200, 104, 175, 104}, {2, 210, 90, 210, 115},
    };
    for (const Case &c : cases) {
        w.Status = c.status;
        uint16_t x, y;
        lsWalkThroughWindow(&w, c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.outX);
        EXPECT_EQ(y, c.outY);
    }
}

TEST_F(LoadTest, StateCallsSetClearAndLeaveTimeClocksAlone) {
    makeLandscape();
    LSObject *o = addObject(TEST_BASE + 1, 9224, 10, 10, 0x10);
    LSObject *clock = addObject(TEST_BASE + 2, ITEM_TIME_CLOCK, 40, 10, 0x10);
    // The second argument is a bit number, not a mask: bit 1 turns 0x10 into 0x12, and clearing
    // bit 4 then leaves 0x02.
    lsSetObjectState(TEST_BASE + 1, 1, 1);
    EXPECT_EQ(o->Status, 0x12u);
    lsSetObjectState(TEST_BASE + 1, 4, 0);
    EXPECT_EQ(o->Status, 0x02u);
    lsSetObjectState(TEST_BASE + 1, 1, 2); // neither 0 nor 1: nothing
    EXPECT_EQ(o->Status, 0x02u);
    // Setting bit 6 and clearing bit 4 would both change an ordinary object, so an unchanged 0x10
    // shows that the clock is passed over for either value.
    lsSetObjectState(TEST_BASE + 2, 6, 1);
    lsSetObjectState(TEST_BASE + 2, 4, 0);
    EXPECT_EQ(clock->Status, 0x10u);
}

// The edition moves types between classes: 290 is a standard object without the add-on and a wall
// with it.
TEST_F(LoadTest, ClassTestsFollowTheEdition) {
    struct Case {
        uint32_t type;
        uint8_t addOn;
        const char *cls; // d door, w wall, a add-on, s special, o standard
    } cases[] = {
        {9201, 0, "d"}, {9250, 0, "d"}, {9208, 0, "w"}, {9261, 0, "w"}, {290, 0, "o"},
        {290, 1, "w"},  {295, 1, "w"},  {296, 1, "o"},  {9306, 0, "o"}, {9306, 1, "w"},
        {9233, 0, "a"}, {9268, 1, "a"}, {9281, 0, "o"}, {9281, 1, "s"}, {9297, 1, "s"},
        {9301, 1, "o"}, {9215, 0, "o"},
    };
    for (const Case &c : cases) {
        setup.addOn = c.addOn;
        LSObject o{};
        o.Type = c.type;
        // Every test that answers yes adds its letter, so comparing the whole string also catches
        // an object that falls into two classes or into none.
        std::string got;
        if (lsIsObjectADoor(&o)) got += "d";
        if (lsIsObjectAWall(&o)) got += "w";
        if (lsIsObjectAnAddOn(&o)) got += "a";
        if (lsIsObjectSpecial(&o)) got += "s";
        if (lsIsObjectAStdObj(&o)) got += "o";
        EXPECT_EQ(got, c.cls) << c.type << " add-on " << int(c.addOn);
    }
}

TEST_F(LoadTest, TheStartAreasBagsAreClearedOthersStay) {
    void *shop = dbGetObject(SHOP_FLOOR), *hall = dbGetObject(HALL);
    // The relations are set before loading, as if left over from an earlier visit. Two bags go
    // into the area where the shop starts and one into the museum's hall, which this load does not
    // enter.
    SetP(shop, REL_BAG_IN_AREA, dbGetObject(9701), NO_PARAMETER);
    SetP(shop, REL_BAG_IN_AREA, dbGetObject(9708), NO_PARAMETER);
    SetP(hall, REL_BAG_IN_AREA, dbGetObject(9702), NO_PARAMETER);
    lsInitLandScape(SHOP, 0, 0);
    for (uint32_t b = 9701; b <= 9708; b++)
        EXPECT_FALSE(AskP(shop, REL_BAG_IN_AREA, dbGetObject(b), NO_PARAMETER, 0)) << b;
    EXPECT_TRUE(AskP(hall, REL_BAG_IN_AREA, dbGetObject(9702), NO_PARAMETER, 0));
}

TEST_F(LoadTest, LootBagsLieInOneAreaAtATime) {
    lsInitLandScape(SHOP, 0, 0);
    LSObject *bag = dbGet<LSObject>(9703);
    // The bag number counts from 1 and the result is the object's number, 9700 + 3. A number
    // outside the range gives 0, as the last line of this test checks.
    EXPECT_EQ(lsAddLootBag(120, 150, 3), 9703u);
    EXPECT_EQ(bag->Present, 1);
    const Bob *bob = BobGet(bag->BobNr);
    EXPECT_EQ(bob->flags, BOB_IN_USE | BOB_VISIBLE);
    EXPECT_EQ((std::vector<int>{bob->x, bob->y, bob->sheetX, bob->sheetY}),
              (std::vector<int>{120, 150, 0, 168}));
    // Put down again where it lies already: present, but place and sprite stay.
    bag->Present = 0;
    EXPECT_EQ(lsAddLootBag(300, 60, 3), 9703u);
    EXPECT_EQ(bag->Present, 1);
    EXPECT_EQ(bag->X, 120);
    EXPECT_EQ(bob->x, 120);
    // A bag is listed where it lies, as a loot bag.
    List *list = lsGetObjectsByList(110, 140, 20, 20, 0, 1);
    ObjectListNode *entry = dbHasObjectNode(list, 9703);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, ITEM_LOOT_BAG);
    EXPECT_STREQ(NODE_NAME(entry), "*Loot bag");
    RemoveList(list);
    lsRemLootBag(9703);
    EXPECT_EQ(bag->Present, 0);
    // Taking the bag away ends its visibility and its place in the area, but the sprite stays
    // reserved for the next time it is put down.
    EXPECT_EQ(bob->flags, BOB_IN_USE);
    EXPECT_FALSE(AskP(dbGetObject(SHOP_FLOOR), REL_BAG_IN_AREA, bag, NO_PARAMETER, 0));
    EXPECT_EQ(lsAddLootBag(0, 0, 9), 0u); // there are eight
}

TEST_F(LoadTest, BagsAndTheCarLeaveTheViewWithTheirArea) {
    lsInitLandScape(MUSEUM, 0, 0);
    LSObject *bag = dbGet<LSObject>(9704);
    lsAddLootBag(100, 100, 4);
    EXPECT_TRUE(BobGet(ls->EscapeCarBob)->flags & BOB_VISIBLE);
    // The old area must be left before the new one is set up. The bag's relation to the hall
    // survives this, which is why its sprite can come back at the end of the test.
    lsDoneActivArea(HALL);
    lsInitActivArea(GALLERY, 100, 100, nullptr);
    EXPECT_FALSE(BobGet(bag->BobNr)->flags & BOB_VISIBLE);
    EXPECT_FALSE(BobGet(ls->EscapeCarBob)->flags & BOB_VISIBLE);
    // Nor is a bag of the hall within reach on the gallery floor.
    List *list = lsGetObjectsByList(90, 90, 30, 30, 1, 1);
    EXPECT_EQ(dbHasObjectNode(list, 9704), nullptr);
    RemoveList(list);
    lsDoneActivArea(GALLERY);
    lsInitActivArea(HALL, 100, 100, nullptr);
    EXPECT_TRUE(BobGet(bag->BobNr)->flags & BOB_VISIBLE);
}

TEST_F(LoadTest, ANewSixteenPixelSheetStartsTheDoorStoreAgain) {
    lsInitLandScape(SHOP, 0, 0);
    // Something else used the 16-pixel port meanwhile.
    gfxCollToMem(1, &AnimRPInMem);
    lsDoneActivArea(SHOP_FLOOR);
    lsInitActivArea(SHOP_FLOOR, LS_NO_POS, LS_NO_POS, nullptr);
    LSObject *door = objectAt(9201, 284, 84);
    std::vector<uint8_t> closed = buffer();
    // Opening and closing with a refresh after each must bring back the picture pixel for pixel,
    // so the buffer is compared as a whole.
    door->Status |= LS_STATE_OPEN;
    lsFastRefresh(door);
    door->Status &= ~LS_STATE_OPEN;
    lsFastRefresh(door);
    EXPECT_EQ(buffer(), closed);
}

TEST_F(LoadTest, ObjectChoicesAreTheListableOnesInTheRectangle) {
    lsInitLandScape(SHOP, 0, 0);
    LSObject *safe = objectAt(9215, 330, 38), *desk = objectAt(9217, 296, 130);
    ASSERT_TRUE(safe && desk);
    // The safe is listable, the desk is not; the rectangle touches both.
    List *list = lsGetObjectsByList(320, 60, 30, 90, 0, 0);
    ASSERT_EQ(GetNrOfNodes(list), 1u);
    ObjectListNode *e = reinterpret_cast<ObjectListNode *>(LIST_HEAD(list));
    EXPECT_EQ(e->nr, dbGetObjectNr(safe));
    EXPECT_EQ(e->type, 9215u);
    EXPECT_EQ(e->data, safe);
    EXPECT_STREQ(NODE_NAME(e), "*Safe");
    RemoveList(list);
    // An object that is not present drops out of the choices, unless the fifth argument is 1, as
    // the next two queries show. Design mode then adds the desk, which is not listable, and the
    // count rises to 2.
    safe->Present = 0;
    list = lsGetObjectsByList(320, 60, 30, 90, 0, 0);
    EXPECT_EQ(GetNrOfNodes(list), 0u);
    RemoveList(list);
    list = lsGetObjectsByList(320, 60, 30, 90, 1, 0);
    EXPECT_EQ(GetNrOfNodes(list), 1u);
    RemoveList(list);
    GamePlayMode = PlayModeDesign; // the object editor sees everything
    list = lsGetObjectsByList(320, 60, 30, 90, 1, 0);
    EXPECT_EQ(GetNrOfNodes(list), 2u);
    RemoveList(list);
}

TEST_F(LoadTest, DroppingTheBuildingTakesItsObjectsButNotItsLoot) {
    lsInitLandScape(MUSEUM, 0, 0);
    EXPECT_NE(dbGetObject(320001), nullptr);
    EXPECT_NE(dbGetObject(340001), nullptr);
    // The relation's number lies in the range of the building's own data, so its table has to go
    // with the rest and this variable must fall back to 0 instead of naming a relation that no
    // longer exists.
    EXPECT_EQ(hasAlarmRelationID, 320005u);
    lsDoneLandScape();
    EXPECT_EQ(ls, nullptr);
    EXPECT_EQ(dbGetObject(320001), nullptr);
    EXPECT_EQ(dbGetObject(340001), nullptr);
    EXPECT_NE(dbGetObject(508913), nullptr); // the bust
    // Relations numbered above 320000 and up to 350000 must be gone altogether. The tables
    // numbered up to 3 stay, but they must hold no pairs, which would point at deleted objects.
    for (RelationTable *t = RelationList; t; t = t->next) {
        EXPECT_FALSE(t->id > 320000 && t->id <= 350000) << t->id;
        if (t->id <= 3) {
            EXPECT_EQ(t->pairs, nullptr) << t->id;
        }
    }
    EXPECT_EQ(hasAlarmRelationID, 0u);
    lsDoneLandScape(); // a second time does nothing
}

TEST_F(LoadTest, RoomsOfAnAreaStartAtZero) {
    lsInitLandScape(SHOP, 0, 0);
    // In 16 bits -5 is stored as 65531. The query has to take that as a negative position and
    // write 0 into the room record itself, so the value is read back from the database and not
    // from the list. The other room keeps its 292.
    dbGet<LSRoom>(509031)->X = uint16_t(-5);
    List *rooms = lsGetRoomsOfArea(SHOP_FLOOR);
    ASSERT_EQ(GetNrOfNodes(rooms), 2u);
    EXPECT_EQ(dbGet<LSRoom>(509031)->X, 0);
    EXPECT_EQ(dbGet<LSRoom>(509032)->X, 292);
    RemoveList(rooms);
}

TEST_F(LoadTest, MicrophonesMarkTheirSquareInsideTheMapOnly) {
    makeLandscape();
    LSObject *m = addObject(TEST_BASE + 1, ITEM_MICROPHONE, 70, 40, 0, 0, 0);
    EXPECT_EQ(lsTurnObject(m, 0), 1);
    // Squares are 32 pixels wide and 20 to a row: X 70 gives column 2, Y 40 gives row 1, so the
    // index is 22.
    EXPECT_EQ(ls->CurrFloorMap->Square[1 * 20 + 2], LS_FLOOR_MICRO);
    m->X = 10;
    m->Y = 300; // below the map: index 182
    lsTurnObject(m, 1);
    // A position off the map still makes the microphone present; just the mark is left out. The
    // count of one below is the first mark, so nothing was written to another square.
    EXPECT_EQ(m->Present, 1);
    uint32_t marked = 0;
    for (uint8_t sq : ls->CurrFloorMap->Square)
        marked += sq != 0;
    EXPECT_EQ(marked, 1u);
}

TEST_F(LoadTest, AFourthAreaIsFatalAndNamesTheBuilding) {
    // The museum has three areas of its own, and this relation adds the shop's as a fourth. The
    // death test runs the load in a child process, so the exit does not end the test program.
    SetP(dbGetObject(MUSEUM), REL_BUILDING_AREAS, dbGetObject(SHOP_FLOOR), NO_PARAMETER);
    EXPECT_EXIT(lsInitLandScape(MUSEUM, 0, 0), testing::ExitedWithCode(20),
                "ERROR: Module Land: Building City Museum has 4 areas");
}

TEST_F(LoadTest, RegisteringGivesTheRulesTheLandscape) {
    hxResetRuleHooks();
    lsRegister();
    // The hooks must answer before a building is loaded too, with 0 for none. Resetting them at
    // the end keeps later tests from calling into a landscape that is gone.
    EXPECT_EQ(hxRuleHooks.GetCurrBuildingID(), 0u);
    lsInitLandScape(SHOP, 0, 0);
    EXPECT_EQ(hxRuleHooks.GetCurrBuildingID(), SHOP);
    // The microphone of the back room stands on square (11, 3).
    EXPECT_EQ(hxRuleHooks.GetLoudness(11 * 32 + 5, 3 * 32 + 5), 15u);
    // No separate livInit is needed, as loading the building reads the lists of livings too.
    livSetPos("Police_5", 40, 50);
    livLivesInArea("Police_5", SHOP_FLOOR);
    EXPECT_EQ(hxRuleHooks.WhereIs("Police_5"), SHOP_FLOOR);
    EXPECT_EQ(hxRuleHooks.GetXPos("Police_5"), 40);
    EXPECT_EQ(hxRuleHooks.GetYPos("Police_5"), 50);
    EXPECT_EQ(hxRuleHooks.IsPositionInViewDirection(10, 10, 10, 5, LIV_UP), 1u);
    hxResetRuleHooks();
}

} // namespace

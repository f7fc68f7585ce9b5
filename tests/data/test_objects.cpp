// The object store and the object file format.
#include <cstring>
#include <functional>

#include "db_fixture.h"

#include "base/atomic.h"

namespace {

// Record bytes are filled with 1, 2, 3, ... so a field at file offset o reads
// as these values; the expected values below are written from the file
// format's offsets, independently of the code's own layout table.
uint32_t P8(uint32_t o) {
    // Offset 0 reads as 1, so a field wrongly read from a zeroed byte shows up. The largest offset
    // in the table is 48, so each value fits a byte.
    return o + 1;
}
uint32_t P16(uint32_t o) {
    // The lower offset is the low byte: P16(0) is 0x0201. A swapped byte order or a shift by one
    // byte gives another value.
    return P8(o) | P8(o + 1) << 8;
}
uint32_t P32(uint32_t o) {
    // Two little-endian halves, the low one first: P32(0) is 0x04030201.
    return P16(o) | P16(o + 2) << 16;
}

std::vector<uint8_t> pattern(uint32_t n) {
    // The record bytes that P8, P16 and P32 predict: pattern(3) is 1, 2, 3. Both sides use P8, so
    // the file and the expected values cannot drift apart.
    std::vector<uint8_t> v;
    for (uint32_t i = 0; i < n; i++)
        v.push_back(uint8_t(P8(i)));
    return v;
}

// One row per object kind. The sizes are those of the record in the file, without the 12 bytes of
// header before it, and differ between the editions for kinds that have one more byte in the
// add-on. check gets the loaded record and compares its fields with the pattern.
struct KindCase {
    ObjectTypeId type;
    uint32_t standardSize;
    uint32_t addOnSize;
    std::function<void(void *record, bool addOn)> check;
};

// The table is built on the first call and then shared. The round-trip test covers just the kinds
// listed here, so a new kind or a changed file layout needs its row, sizes and offsets brought up
// to date.
const std::vector<KindCase> &kindCases() {
    static const std::vector<KindCase> cases = {
        {Object_Person, 25, 25,
         [](void *p, bool) {
             auto *r = static_cast<PersonRecord *>(p);
             EXPECT_EQ(r->PictID, P16(0));
             EXPECT_EQ(r->Job, P16(2));
             EXPECT_EQ(r->Sex, P16(4));
             // Age is compared as a signed byte, unlike its neighbours; at offset 6 the pattern
             // gives 7.
             EXPECT_EQ(r->Age, int8_t(P8(6)));
             for (uint32_t k = 0; k < 12; k++)
                 EXPECT_EQ(r->Attr[k], P8(7 + k)) << k;
             // The twelve Attr bytes fill offsets 7 to 18, so this four-byte field starts at the
             // odd offset 19. The file has no alignment gaps, and the expected value is
             // 0x17161514.
             EXPECT_EQ(r->Known, P32(19));
             EXPECT_EQ(r->TalkBits, P8(23));
             EXPECT_EQ(r->OldAttr0, P8(24));
         }},
        {Object_Player, 31, 31,
         [](void *p, bool) {
             auto *r = static_cast<PlayerRecord *>(p);
             EXPECT_EQ(r->Money, P32(0));
             EXPECT_EQ(r->JobsValue, P32(4));
             EXPECT_EQ(r->OwnEarnings, P32(8));
             EXPECT_EQ(r->Investigations, P8(12));
             EXPECT_EQ(r->JobOffers, P8(13));
             EXPECT_EQ(r->Share, P8(14));
             EXPECT_EQ(r->CurrScene, P32(15));
             EXPECT_EQ(r->CurrDay, P32(19));
             EXPECT_EQ(r->CurrMinute, P32(23));
             EXPECT_EQ(r->CurrLocation, P32(27));
         }},
        {Object_Car, 24, 24,
         [](void *p, bool) {
             auto *r = static_cast<CarRecord *>(p);
             EXPECT_EQ(r->PictID, P16(0));
             EXPECT_EQ(r->Land, P16(2));
             EXPECT_EQ(r->Value, P32(4));
             EXPECT_EQ(r->YearOfMake, P16(8));
             EXPECT_EQ(r->ColorIndex, P16(10));
             EXPECT_EQ(r->Strike, P8(12));
             EXPECT_EQ(r->Capacity, P32(13));
             EXPECT_EQ(r->Power, P8(17));
             EXPECT_EQ(r->TopSpeed, P8(18));
             EXPECT_EQ(r->State, P8(19));
             EXPECT_EQ(r->MotorState, P8(20));
             EXPECT_EQ(r->BodyWorkState, P8(21));
             EXPECT_EQ(r->TyreState, P8(22));
             EXPECT_EQ(r->PlacesInCar, P8(23));
         }},
        {Object_Location, 8, 8,
         [](void *p, bool) {
             auto *r = static_cast<LocationRecord *>(p);
             EXPECT_EQ(r->LocationNr, P32(0));
             EXPECT_EQ(r->OpenFromMinute, P16(4));
             EXPECT_EQ(r->OpenToMinute, P16(6));
         }},
        {Object_Ability, 6, 6,
         [](void *p, bool) {
             auto *r = static_cast<AbilityRecord *>(p);
             EXPECT_EQ(r->Name, P16(0));
             EXPECT_EQ(r->Use, P32(2));
         }},
        {Object_Item, 22, 22,
         [](void *p, bool) {
             auto *r = static_cast<ItemRecord *>(p);
             EXPECT_EQ(r->Name, P16(0));
             EXPECT_EQ(r->GraphicIndex, P16(2));
             EXPECT_EQ(r->DX, P16(4));
             EXPECT_EQ(r->DY, P16(6));
             EXPECT_EQ(r->Width, P16(8));
             EXPECT_EQ(r->Height, P16(10));
             EXPECT_EQ(r->TurnedDX, P16(12));
             EXPECT_EQ(r->TurnedDY, P16(14));
             EXPECT_EQ(r->TurnedWidth, P16(16));
             EXPECT_EQ(r->TurnedHeight, P16(18));
             EXPECT_EQ(r->Size, P8(20));
             EXPECT_EQ(r->ColorNr, P8(21));
         }},
        {Object_Tool, 9, 9,
         [](void *p, bool) {
             auto *r = static_cast<ToolRecord *>(p);
             EXPECT_EQ(r->PictID, P16(0));
             EXPECT_EQ(r->Value, P32(2));
             EXPECT_EQ(r->Bar0, P8(6));
             EXPECT_EQ(r->Bar1, P8(7));
             EXPECT_EQ(r->Flags, P8(8));
         }},
        {Object_StoryFlags, 7, 8,
         [](void *p, bool addOn) {
             auto *r = static_cast<StoryFlagsRecord *>(p);
             for (uint32_t k = 0; k < 7; k++)
                 EXPECT_EQ(r->Flag[k], P8(k)) << k;
             // A standard file holds seven flags, so the eighth has no byte to come from and must
             // read 0. With the add-on it is the byte at offset 7, which is 8.
             EXPECT_EQ(r->Flag[7], addOn ? P8(7) : 0u);
         }},
        {Object_SingleByte, 1, 1,
         [](void *p, bool) { EXPECT_EQ(static_cast<SingleByteRecord *>(p)->Value, P8(0)); }},
        {Object_Evidence, 12, 12,
         [](void *p, bool) {
             auto *r = static_cast<EvidenceRecord *>(p);
             EXPECT_EQ(r->Person, P32(0));
             EXPECT_EQ(r->Total, P8(4));
             for (uint32_t k = 0; k < 7; k++)
                 EXPECT_EQ(r->Evidence[k], P8(5 + k)) << k;
         }},
        {Object_Loot, 12, 12,
         [](void *p, bool) {
             auto *r = static_cast<LootRecord *>(p);
             EXPECT_EQ(r->Type, P16(0));
             EXPECT_EQ(r->Name, P16(2));
             EXPECT_EQ(r->Volume, P32(4));
             EXPECT_EQ(r->Weight, P16(8));
             EXPECT_EQ(r->PictID, P16(10));
         }},
        {Object_LootSummary, 48, 48,
         [](void *p, bool) {
             auto *r = static_cast<LootSummaryRecord *>(p);
             // Ten values of four bytes take offsets 0 to 39, which puts the two totals at 40 and
             // 44 and ends the record at 48.
             for (uint32_t k = 0; k < 10; k++)
                 EXPECT_EQ(r->Value[k], P32(4 * k)) << k;
             EXPECT_EQ(r->TotalWeight, P32(40));
             EXPECT_EQ(r->TotalVolume, P32(44));
         }},
        {Object_SingleWord, 2, 2,
         [](void *p, bool) { EXPECT_EQ(static_cast<SingleWordRecord *>(p)->Value, P16(0)); }},
        {Object_LSObject, 21, 21,
         [](void *p, bool) {
             auto *r = static_cast<LSObject *>(p);
             EXPECT_EQ(r->BobNr, P16(0));
             EXPECT_EQ(r->X, P16(2));
             EXPECT_EQ(r->Y, P16(4));
             EXPECT_EQ(r->BoxLeft, P8(6));
             EXPECT_EQ(r->BoxTop, P8(7));
             EXPECT_EQ(r->BoxRight, P8(8));
             EXPECT_EQ(r->BoxBottom, P8(9));
             EXPECT_EQ(r->Size, P8(10));
             EXPECT_EQ(r->Present, P8(11));
             EXPECT_EQ(r->Flags, P8(12));
             EXPECT_EQ(r->Status, P32(13));
             EXPECT_EQ(r->Type, P32(17));
         }},
        {Object_Building, 25, 26,
         [](void *p, bool addOn) {
             auto *r = static_cast<BuildingRecord *>(p);
             EXPECT_EQ(r->LocationNr, P32(0));
             EXPECT_EQ(r->PoliceTime, P16(4));
             EXPECT_EQ(r->Unused6, P16(6));
             EXPECT_EQ(r->Exactlyness, P8(8));
             EXPECT_EQ(r->GRate, P8(9));
             EXPECT_EQ(r->Strike, P8(10));
             EXPECT_EQ(r->Values, P32(11));
             EXPECT_EQ(r->EscapeRoute, P16(15));
             EXPECT_EQ(r->EscapeRouteLength, P8(17));
             EXPECT_EQ(r->RadioGuarding, P8(18));
             EXPECT_EQ(r->MaxVolume, P8(19));
             EXPECT_EQ(r->GuardStrength, P8(20));
             EXPECT_EQ(r->CarXPos, P16(21));
             EXPECT_EQ(r->CarYPos, P16(23));
             // DiskId is the 26th byte, which just the add-on file has; a building from a standard
             // file of 25 bytes must show 0 here.
             EXPECT_EQ(r->DiskId, addOn ? P8(25) : 0u);
         }},
        {Object_Guard, 3, 3,
         [](void *p, bool) {
             auto *r = static_cast<GuardRecord *>(p);
             EXPECT_EQ(r->PictID, P16(0));
             EXPECT_EQ(r->Position, P8(2));
         }},
        {Object_LSArea, 49, 49,
         [](void *p, bool) {
             auto *r = static_cast<LSArea *>(p);
             EXPECT_EQ(r->ObjCollSmall, P16(0));
             EXPECT_EQ(r->ObjCollMedium, P16(2));
             EXPECT_EQ(r->ObjCollLarge, P16(4));
             EXPECT_EQ(r->Unused6, P16(6));
             EXPECT_EQ(r->Unused8, P16(8));
             EXPECT_EQ(r->Unused10, P16(10));
             EXPECT_EQ(r->FloorColl, P16(12));
             EXPECT_EQ(r->Unused14, P16(14));
             EXPECT_EQ(r->Width, P16(16));
             EXPECT_EQ(r->Height, P16(18));
             EXPECT_EQ(r->ObjectBase, P32(20));
             EXPECT_EQ(r->Darkness, P8(24));
             // The coordinates are stored as two arrays, not as pairs: six X words at offsets 25
             // to 35, then six Y words at 37 to 47, ending at byte 49.
             for (uint32_t k = 0; k < 6; k++) {
                 EXPECT_EQ(r->StartX[k], P16(25 + 2 * k)) << k;
                 EXPECT_EQ(r->StartY[k], P16(37 + 2 * k)) << k;
             }
         }},
        {Object_LSRoom, 8, 8,
         [](void *p, bool) {
             auto *r = static_cast<LSRoom *>(p);
             EXPECT_EQ(r->X, P16(0));
             EXPECT_EQ(r->Y, P16(2));
             EXPECT_EQ(r->Width, P16(4));
             EXPECT_EQ(r->Height, P16(6));
         }},
    };
    return cases;
}

class Objects : public DbTest {};

// Each kind makes a round trip in both editions: a file of one object is loaded, its fields are
// checked against the offsets, and the saved file must equal the first byte for byte. The field
// checks matter because a reader and a writer with the same wrong offset would still agree with
// each other.
TEST_F(Objects, EveryKindReadsItsFieldsAtTheirOffsetsAndWritesThemBack) {
    for (bool addOn : {false, true}) {
        // The edition decides the record sizes, so it has to be set before the size is asked for
        // and the file is loaded.
        setup.addOn = addOn;
        for (const KindCase &c : kindCases()) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " add-on " << addOn);
            uint32_t size = addOn ? c.addOnSize : c.standardSize;
            EXPECT_EQ(dbFileSizeOfType(c.type), size);
            Bytes file;
            file.header(100, c.type, size).raw(pattern(size));

            // In mode 0 objects load without names. Text 1 holds eight, far fewer than the objects
            // this loop loads.
            dbSetLoadObjectsMode(0);
            ASSERT_EQ(load(file), 1u);
            void *record = dbIsObject(100, c.type);
            // dbIsObject finds the record only if both number and type fit, so the cast inside
            // check is right for the kind.
            ASSERT_NE(record, nullptr);
            c.check(record, addOn);

            ASSERT_EQ(dbSaveAllObjects(path("out.dat").c_str(), 0, 0), 1u);
            EXPECT_EQ(readFile(path("out.dat")), file.str());
            // Each round uses number 100 again, and a lookup returns the first object of a number,
            // so a leftover would hide the next kind's record.
            dbDeleteAllObjects(0, 0);
        }
    }
}

TEST_F(Objects, NamesFollowLoadOrderAndASkippedHeaderTakesNoName) {
    // 5 and 36 share a bucket, 7 has its own; the 0xFFFFFFFF header takes
    // neither a name nor a load index.
    Bytes file;
    // The numbers are out of order on purpose, so that load order and numeric order give different
    // results. Each byte repeats its object's number and shows which record it belongs to.
    file.header(36, Object_SingleByte, 1).u8(0x36);
    file.header(7, Object_SingleByte, 1).u8(0x07);
    file.header(0xFFFFFFFF, 0, 0);
    file.header(5, Object_SingleByte, 1).u8(0x05);
    // A type of 0xFFFFFFFF also marks a header to be skipped. Its size field says 1, yet no data
    // follows: the loader must go on directly behind the header, or it would misread the one for
    // object 9.
    file.header(1, 0xFFFFFFFF, 1);
    file.header(9, Object_SingleWord, 2).u16(0x1234);
    ASSERT_EQ(load(file), 1u);

    struct Expect {
        uint32_t nr;
        const char *name;
        uint32_t index;
    };
    // Indices start at 1 and count just the objects created, so object 9 gets index 4 and the
    // fourth name although its header is the sixth in the file.
    for (const Expect &e : {Expect{36, "Alpha", 1}, Expect{7, "Beta", 2}, Expect{5, "Gamma", 3},
                            Expect{9, "Delta", 4}}) {
        char name[32];
        ASSERT_NE(dbGetObjectName(e.nr, name), nullptr) << e.nr;
        EXPECT_STREQ(name, e.name);
        EXPECT_EQ(dbGetObjectHeader(dbGetObject(e.nr))->loadIndex, e.index);
    }
    EXPECT_EQ(dbGetObject(1), nullptr);

    // In load order again, without the skipped headers; reloading after a
    // reset of text 1 attaches the same names.
    ASSERT_EQ(dbSaveAllObjects(path("again.dat").c_str(), 0, 10000), 1u);
    Bytes expected;
    expected.header(36, Object_SingleByte, 1).u8(0x36);
    expected.header(7, Object_SingleByte, 1).u8(0x07);
    expected.header(5, Object_SingleByte, 1).u8(0x05);
    expected.header(9, Object_SingleWord, 2).u16(0x1234);
    EXPECT_EQ(readFile(path("again.dat")), expected.str());

    dbDeleteAllObjects(0, 0);
    txtReset(TXT_OBJECTS);
    // Called directly rather than through load(), which would write the file first; here the file
    // just saved is what must be read.
    ASSERT_EQ(dbLoadAllObjects(path("again.dat").c_str()), 1u);
    char name[32];
    EXPECT_STREQ(dbGetObjectName(5, name), "Gamma");
    EXPECT_STREQ(dbGetObjectName(9, name), "Delta");
    ASSERT_EQ(dbSaveAllObjects(path("third.dat").c_str(), 0, 10000), 1u);
    // A second save after a reload gives the same bytes, so the order and the load indices survive
    // a full cycle.
    EXPECT_EQ(readFile(path("third.dat")), expected.str());
}

TEST_F(Objects, LookupTakesTheFirstOfEqualNumbersAndModeZeroGivesNoNames) {
    dbSetLoadObjectsMode(0);
    Bytes file;
    file.header(3, Object_SingleByte, 1).u8(1);
    file.header(3, Object_SingleWord, 2).u16(2);
    ASSERT_EQ(load(file), 1u);
    EXPECT_EQ(dbGetObjectType(dbGetObject(3)), uint32_t(Object_SingleByte));
    // The second object 3 does have this type, but dbIsObject looks no further than the first of
    // that number and returns null.
    EXPECT_EQ(dbIsObject(3, Object_SingleWord), nullptr);
    char name[8] = "x";
    // The buffer starts as "x", so the empty result shows that it was written. An object without a
    // name gives an empty string, while a missing object gives null.
    EXPECT_STREQ(dbGetObjectName(3, name), "");
    EXPECT_EQ(dbGetObjectName(4, name), nullptr);
}

TEST_F(Objects, ObjectNameIsCutToTheBuffer) {
    make<SingleByteRecord>(12, Object_SingleByte, "A long object name");
    char small[5];
    // Filling the buffer leaves no zero in it, so the comparison holds only if the call writes the
    // terminator itself: four characters and a zero in five bytes.
    memset(small, 'x', sizeof(small));
    EXPECT_STREQ(dbGetObjectName(12, small), "A lo");
}

TEST_F(Objects, RangeDeletion) {
    // The numbers lie on both sides of each bound in the cases below, so a range that is off by
    // one at either end changes the kept list.
    const uint32_t numbers[] = {0, 1, 10000, 10001, 500000, 500001, 510000, 510001, 0xFFFFFFFF};
    struct Case {
        uint32_t offset, size;
        std::vector<uint32_t> kept;
    };
    // A range runs from offset + 1 to offset + size, and size 0 means no upper bound. Offset
    // 500000 with size 10000 deletes 500001 and 510000 but keeps 500000 and 510001. In the last
    // case the sum is 0x100000F00; cut to 32 bits it would be 0xF00, and 0xFFFFFFFF would wrongly
    // stay.
    const Case cases[] = {
        {0, 0, {0}},
        {0, 10000, {0, 10001, 500000, 500001, 510000, 510001, 0xFFFFFFFF}},
        {500000, 0, {0, 1, 10000, 10001, 500000}},
        {500000, 10000, {0, 1, 10000, 10001, 500000, 510001, 0xFFFFFFFF}},
        // The upper bound is summed wide and does not wrap to a small number.
        {0xFFFFFF00, 0x1000, {0, 1, 10000, 10001, 500000, 500001, 510000, 510001}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << ", " << c.size);
        for (uint32_t n : numbers)
            make<SingleByteRecord>(n, Object_SingleByte);
        // The objects are made afresh for each case, so what one case deletes has no effect on the
        // next.
        dbDeleteAllObjects(c.offset, c.size);
        std::vector<uint32_t> kept;
        for (uint32_t n : numbers)
            if (dbGetObject(n)) kept.push_back(n);
        EXPECT_EQ(kept, c.kept);
        dbDeleteAllObjects(0, 0);
        // Object 0 is outside every range: drop it by hand.
        while (void *r = dbGetObject(0))
            FreeNode(RemNode(dbGetObjectHeader(r)));
    }
}

TEST_F(Objects, SaveWritesOnlyItsRangeInLoadOrder) {
    dbSetLoadObjectsMode(0);
    Bytes file;
    file.header(500002, Object_LSRoom, 8).u16(1).u16(2).u16(3).u16(4);
    file.header(20, Object_SingleByte, 1).u8(9);
    file.header(500001, Object_Guard, 3).u16(7).u8(1);
    ASSERT_EQ(load(file), 1u);
    ASSERT_EQ(dbSaveAllObjects(path("b.dat").c_str(), 500000, 10000), 1u);
    // Load indices 1 and 3 are in the range, but only indices up to the
    // count (2) are written: the file of one range keeps 1..c.
    Bytes expected;
    // Object 500002 has index 1 and is written. Index 2 belongs to object 20, which lies outside
    // the range, and 500001 has index 3, beyond the count.
    expected.header(500002, Object_LSRoom, 8).u16(1).u16(2).u16(3).u16(4);
    EXPECT_EQ(readFile(path("b.dat")), expected.str());
}

TEST_F(Objects, EmptyRangeSavesAFileThatLoadsAsNoObjects) {
    // A range without objects is a success and leaves a file of no bytes, which the load in turn
    // accepts; neither may treat it as an error.
    ASSERT_EQ(dbSaveAllObjects(path("empty.dat").c_str(), 500000, 10000), 1u);
    EXPECT_EQ(readFile(path("empty.dat")), "");
    EXPECT_EQ(dbLoadAllObjects(path("empty.dat").c_str()), 1u);
    EXPECT_EQ(dbGetObjectCountOfRange(0, 0), 0u);
}

TEST_F(Objects, SaveToAFolderThatIsNotThereFailsAndLeavesNoFile) {
    make<SingleByteRecord>(1, Object_SingleByte);
    EXPECT_EQ(dbSaveAllObjects(path("missing/x.dat").c_str(), 0, 0), 0u);
    // An earlier file survives a failed save (it is replaced only at the end).
    writeFile(path("keep.dat"), "old");
    // writeFile creates the parent folders, so this puts a folder with a file in it where the save
    // would stage its output. The save cannot write there and has to give up before it touches
    // keep.dat.
    writeFile(path(std::string("keep.dat") + ATOM_STAGED_SUFFIX + "/in-the-way"), "");
    EXPECT_EQ(dbSaveAllObjects(path("keep.dat").c_str(), 0, 0), 0u);
    EXPECT_EQ(readFile(path("keep.dat")), "old");
}

TEST_F(Objects, TroubleKeysOfBothEditions) {
    const uint32_t standard[27] = {20,  21,  22,  23,  24,  25,  27,  28,  77,
                                   81,  82,  83,  84,  98,  124, 125, 128, 129,
                                   130, 133, 140, 141, 142, 143, 144, 145, 146};
    const uint32_t expert[27] = {28,  29,  30,  31,  32,  33,  35,  36,  95,
                                 99,  100, 101, 102, 116, 142, 143, 146, 147,
                                 148, 151, 173, 174, 175, 176, 177, 178, 179};
    // Both tables are indexed by the same key, and the distance between them is not constant: key
    // 0 is 20 and 28, key 8 is 77 and 95, key 20 is 140 and 173. The numbers therefore cannot be
    // had by adding an offset.
    for (uint32_t k = 0; k < 27; k++) {
        setup.addOn = 0;
        EXPECT_EQ(getKey(k), standard[k]) << k;
        setup.addOn = 1;
        EXPECT_EQ(getKey(k), expert[k]) << k;
    }
    // 27 is the first key past the tables. EXPECT_EXIT runs the call in a child process, so the
    // stop with code 20 is observed without ending the test run.
    EXPECT_EXIT(getKey(27), testing::ExitedWithCode(20),
                "ERROR: Module Data: Unknown trouble key #27");
}

TEST_F(Objects, KeyHooksTranslateNumbersAndRecords) {
    // The largest 32-bit number would be lost in a signed conversion, so it tests both directions:
    // text to record and record back to text.
    void *r = make<SingleByteRecord>(4294967295u, Object_SingleByte);
    EXPECT_EQ(EncodeKey("4294967295"), r);
    EXPECT_STREQ(DecodeKey(r), "4294967295");
    EXPECT_TRUE(CompareKey(r, r));
    EXPECT_FALSE(CompareKey(r, nullptr));
    EXPECT_EXIT(EncodeKey("77"), testing::ExitedWithCode(20),
                "ERROR: Module Data: Could not find object <77>!");
}

TEST_F(Objects, DoneTwiceAndInitAgain) {
    make<SingleByteRecord>(1, Object_SingleByte, "one");
    // The second call finds the store already gone and must do nothing. TearDown calls dbDone once
    // more, after the dbInit below, and then checks that no memory is left.
    dbDone();
    dbDone();
    EXPECT_EQ(dbGetObject(1), nullptr);
    EXPECT_EQ(ObjectList, nullptr);
    dbInit();
    EXPECT_NE(ObjectList, nullptr);
    EXPECT_NE(make<SingleByteRecord>(1, Object_SingleByte), nullptr);
}

// The checked way to records: a record of another kind is never handed to
// code that reads it as its own.
class CheckedAccess : public DbTest {
  protected:
    // The least a game needs, each fixed object of its kind.
    void makeFixed() {
        // Clearing first lets a test call this again and again without piling up duplicates. The
        // numbers come from getKey, so they are those of the edition set at the time of the call.
        dbDeleteAllObjects(0, 0);
        make<StoryFlagsRecord>(getKey(Key_StoryFlags), Object_StoryFlags);
        make<PlayerRecord>(getKey(Key_Player), Object_Player);
        make<EvidenceRecord>(getKey(Key_Evidence), Object_Evidence);
        make<LootSummaryRecord>(getKey(Key_LootSummary), Object_LootSummary);
        make<PersonRecord>(DB_NIKO, Object_Person);
    }
};

TEST_F(CheckedAccess, RecordsOfTheirKindMissingObjectsAndMixedWalks) {
    auto *player = make<PlayerRecord>(21, Object_Player);
    auto *flag = make<SingleByteRecord>(22, Object_SingleByte);
    EXPECT_EQ(dbGet<PlayerRecord>(21), player);
    EXPECT_EQ(dbGet<PlayerRecord>(99), nullptr);
    EXPECT_EQ(dbAs<PlayerRecord>(player), player);
    EXPECT_EQ(dbAs<PlayerRecord>(nullptr), nullptr);
    // A walk over mixed kinds picks its own without stopping.
    EXPECT_EQ(dbIf<PlayerRecord>(flag), nullptr);
    EXPECT_EQ(dbIf<SingleByteRecord>(flag), flag);
    // dbIs takes a number where dbIf takes a record. Both answer null for another kind, whereas
    // dbGet and dbAs stop the game in that case.
    EXPECT_EQ(dbIs<SingleByteRecord>(22), flag);
    EXPECT_EQ(dbIs<PlayerRecord>(22), nullptr);
    EXPECT_EQ(dbIs<PlayerRecord>(99), nullptr);
}

TEST_F(CheckedAccess, ARecordOfAnotherKindStopsTheGame) {
    make<SingleByteRecord>(21, Object_SingleByte);
    // The text is matched as a regular expression, so the parentheses are escaped to stand for
    // themselves.
    const char *message = "ERROR: Module Data: Object 21 is of kind SingleByteRecord \\(9908\\), "
                          "not PlayerRecord \\(9901\\)";
    EXPECT_EXIT(dbGet<PlayerRecord>(21), testing::ExitedWithCode(20), message);
    // dbAs is handed just the record, yet it must report number 21 like dbGet, so the number has
    // to come from the object itself.
    EXPECT_EXIT(dbAs<PlayerRecord>(dbGetObject(21)), testing::ExitedWithCode(20), message);
}

TEST_F(CheckedAccess, FixedObjectsMissingOrOfAnotherKindStopTheLoad) {
    makeFixed();
    dbCheckFixedObjects(); // passes
    struct Case {
        ObjectNumber nr;
        ObjectTypeId type; // 0: the object is missing
        const char *message;
    } cases[] = {
        {21, 0, "Object 21 \\(PlayerRecord\\) is missing"},
        {21, Object_SingleByte,
         "Object 21 is of kind SingleByteRecord \\(9908\\), not PlayerRecord"},
        {DB_NIKO, 0, "Object 9801 \\(PersonRecord\\) is missing"},
        {DB_NIKO, Object_Player,
         "Object 9801 is of kind PlayerRecord \\(9901\\), not PersonRecord"},
        // Those a game may lack still have their kinds: a fence's place, an
        // ability, the car dealer.
        {129, Object_Person, "Object 129 is of kind PersonRecord \\(9900\\), not LocationRecord"},
        {146, Object_Item, "Object 146 is of kind ItemRecord \\(9905\\), not AbilityRecord"},
        {DB_CAR_DEALER, Object_Car,
         "Object 9832 is of kind CarRecord \\(9902\\), not PersonRecord"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nr);
        // A full set is made for each case, so that exactly one object is missing or wrong when
        // the check runs.
        makeFixed();
        // A range begins after its offset, so nr - 1 with size 1 deletes nr alone: for 21, offset
        // 20 covers 21 to 21. For an object that makeFixed does not create, this does nothing.
        dbDeleteAllObjects(c.nr - 1, 1);
        // The kind is known only at run time here, so the record size comes from dbMemSizeOfType
        // rather than from a template type as in make().
        if (c.type) dbCreateObject(c.nr, c.type, dbMemSizeOfType(c.type), nullptr, 0);
        EXPECT_EXIT(dbCheckFixedObjects(), testing::ExitedWithCode(20), c.message);
    }
    // The expert add-on edition checks its own numbers.
    makeFixed();
    // The switch comes after makeFixed, so the objects have the standard numbers while the check
    // looks for the expert ones. The story flags are at 20, not at 28, and are reported missing.
    setup.addOn = 1;
    EXPECT_EXIT(dbCheckFixedObjects(), testing::ExitedWithCode(20),
                "Object 28 \\(StoryFlagsRecord\\) is missing");
}

// Bad files: the game stops with its messages, and never reads past a record.
class BadObjectFiles : public DbTest {};

TEST_F(BadObjectFiles, SizeFieldThatDisagreesWithTheKindStops) {
    setup.addOn = 1;
    Bytes story;
    // Seven bytes are the right size in the standard edition, so this is a standard record met by
    // a game with the add-on, which wants eight.
    story.header(28, Object_StoryFlags, 7).raw(pattern(7));
    EXPECT_EXIT(load(story), testing::ExitedWithCode(20),
                "ERROR: Module Data: Expected #9907 of size 8 got 7");
    setup.addOn = 0;
    // A huge size field is refused before anything is read behind the header.
    Bytes huge;
    // Only 25 bytes follow the header, as many as a person needs. The size field alone is wrong,
    // and the message repeats it in decimal: 0x7FFFFFFF is 2147483647.
    huge.header(1, Object_Person, 0x7FFFFFFF).raw(pattern(25));
    EXPECT_EXIT(load(huge), testing::ExitedWithCode(20),
                "ERROR: Module Data: Expected #9900 of size 25 got 2147483647");
}

TEST_F(BadObjectFiles, UnknownTypeStops) {
    Bytes file;
    file.header(1, 1234, 4).u32(0);
    EXPECT_EXIT(load(file), testing::ExitedWithCode(20), "ERROR: Module Data: Unknown type #1234");
    // Asking for the size of an unknown type stops the game in the same way as loading one,
    // without a file.
    EXPECT_EXIT(dbFileSizeOfType(509994), testing::ExitedWithCode(20),
                "ERROR: Module Data: Unknown type #509994");
}

TEST_F(BadObjectFiles, TruncatedFilesStopAsAShortRead) {
    dbSetLoadObjectsMode(0);
    Bytes whole;
    whole.header(1, Object_Car, 24).raw(pattern(24));
    // Cut inside the fields, inside the next header, and one byte short.
    for (size_t cut : {size_t(5), size_t(12), size_t(20), size_t(35), size_t(36 + 7)}) {
        Bytes file = whole;
        // The second header must be added before the cut to 43 bytes; resizing the 36 bytes
        // upwards would fill the rest with zeros instead.
        if (cut > 36) file.header(2, Object_Car, 24);
        file.b.resize(cut);
        SCOPED_TRACE(cut);
        // A short read ends with code 255 rather than the 20 of the format errors above. The empty
        // pattern matches whatever is printed.
        EXPECT_EXIT(load(file), testing::ExitedWithCode(255), "");
    }
}

TEST_F(BadObjectFiles, MessagesNameTheFileAndWhereInIt) {
    setup.debugLevel = 1;
    Bytes file;
    // The first object takes 12 bytes of header and 1 of data, so the bad header starts at byte
    // 13. The position reported is that of the header, not of the type field inside it.
    file.header(1, Object_SingleByte, 1).u8(7).header(2, 1234, 4).u32(0);
    EXPECT_EXIT(load(file), testing::ExitedWithCode(20),
                "t\\.dat is damaged at byte 13(.|\n)*Unknown type #1234");
    Bytes sized;
    sized.header(1, Object_SingleByte, 2).u16(7);
    EXPECT_EXIT(load(sized), testing::ExitedWithCode(20),
                "t\\.dat is damaged at byte 0(.|\n)*Expected #9908 of size 1 got 2");
}

// The dry run: what the load would create, or why it would stop, and the
// store untouched either way.
TEST_F(BadObjectFiles, TheDryRunTellsWhatTheLoadWouldDo) {
    auto check = [&](const Bytes &bytes, DbFileObjects *objects) {
        writeFile(path("c.dat"), bytes.b);
        return dbCheckObjectFile(path("c.dat").c_str(), objects);
    };
    Bytes good;
    good.header(3, Object_Car, 24).raw(pattern(24));
    good.header(0xFFFFFFFF, 0, 0); // skipped with its header alone
    good.header(2, Object_SingleByte, 1).u8(9);
    DbFileObjects objects;
    ASSERT_TRUE(check(good, &objects));
    // The skipped header adds no entry, so three headers give two objects, listed in file order: 3
    // before 2.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].nr, 3u);
    EXPECT_EQ(objects[0].type, Object_Car);
    EXPECT_EQ(objects[1].nr, 2u);
    EXPECT_EQ(objects[1].type, Object_SingleByte);
    EXPECT_TRUE(check(Bytes(), &objects)); // an empty file holds no objects

    // Each variant starts from the good file of 61 bytes and breaks one thing. The first three are
    // cut to 5, 20 and 60 bytes; the other three get one more header behind the good objects, so
    // the check has to read on to the end to find it.
    std::vector<Bytes> bad(6, good);
    bad[0].b.resize(5);                            // inside the first header
    bad[1].b.resize(20);                           // inside the first record
    bad[2].b.resize(good.b.size() - 1);            // one byte short
    bad[3].header(4, 1234, 4).u32(0);              // unknown type
    bad[4].header(4, Object_SingleByte, 2).u16(0); // size of another kind
    bad[5].header(4, Object_Person, 0x7FFFFFFF);   // a huge size
    for (size_t i = 0; i < bad.size(); i++) {
        objects.clear();
        EXPECT_FALSE(check(bad[i], &objects)) << i;
    }
    // A missing file is refused, unlike an empty one, which is valid and holds no objects.
    EXPECT_FALSE(dbCheckObjectFile(path("missing.dat").c_str(), &objects));
    // On Linux a folder can be opened for reading although reading from it fails, so it must not
    // be mistaken for an empty file.
    std::filesystem::create_directory(path("folder.dat"));
    EXPECT_FALSE(dbCheckObjectFile(path("folder.dat").c_str(), &objects));
    // Neither the good file nor the bad ones may have put an object into the store.
    EXPECT_EQ(dbGetObjectCountOfRange(0, 0), 0u);
}

} // namespace

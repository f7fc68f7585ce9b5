// The building files cut short or grown: the floor map, the area objects
// and relations and the shared relations. Spot, guard and living files are
// read in their own tests.
#include "ls_fixture.h"

namespace {

class ReaderTest : public LsCopyTest {
  protected:
    std::string file(const char *name) { return dir / (std::string("data/") + name); }
    void cut(const char *name, size_t keep) {
        writeFile(file(name), readFile(file(name)).substr(0, keep));
    }
    void grow(const char *name, const std::string &more) {
        writeFile(file(name), readFile(file(name)) + more);
    }
};

TEST_F(ReaderTest, AFloorMapIsItsFirst160Bytes) {
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = uint8_t(i * 7);
    FloorMap map{};
    EXPECT_EQ(lsReadFloorMap(bytes.data(), 159, &map), 0u);
    EXPECT_EQ(lsReadFloorMap(nullptr, 0, &map), 0u);
    EXPECT_EQ(lsReadFloorMap(bytes.data(), 1000, &map), 1u);
    EXPECT_EQ(memcmp(map.Square, bytes.data(), 160), 0);
}

TEST_F(ReaderTest, ALongerFloorMapFileLoadsItsMap) {
    std::string lfd = readFile(file("Brandt1.lfd"));
    grow("Brandt1.lfd", std::string(300, '\x20'));
    lsInitLandScape(SHOP, 0, 0);
    for (int i = 0; i < 160; i++) // what the microphones marked aside
        EXPECT_EQ(ls->FloorMaps[0]->Square[i] & ~LS_FLOOR_MICRO, uint8_t(lfd[i]) & ~LS_FLOOR_MICRO);
}

TEST_F(ReaderTest, AShortFloorMapIsAShortRead) {
    cut("Brandt1.lfd", 100);
    setup.debugLevel = 1;
    EXPECT_EXIT(lsInitLandScape(SHOP, 0, 0), testing::ExitedWithCode(255),
                "Module Land: Floor map .*Brandt1.lfd holds 100 of 160 bytes");
}

TEST_F(ReaderTest, AnAreaObjectFileCutInARecordIsAShortRead) {
    size_t size = readFile(file("Museum2.dat")).size();
    cut("Museum2.dat", size - 7);
    EXPECT_EXIT(lsInitLandScape(MUSEUM, 0, 0), testing::ExitedWithCode(255), "");
}

TEST_F(ReaderTest, AnAreaObjectFileWithMoreBytesReadsThemAsRecords) {
    grow("Museum2.dat", std::string(12, '\xff')); // a header that is skipped
    lsInitLandScape(MUSEUM, 0, 0);
    lsSetObjectRetrievalList(GALLERY);
    EXPECT_EQ(lsGetObjectCount(), 68u);
    lsDoneLandScape();
    grow("Museum2.dat", "\x01\x02\x03"); // and then the start of one that never ends
    EXPECT_EXIT(lsInitLandScape(MUSEUM, 0, 0), testing::ExitedWithCode(255), "");
}

TEST_F(ReaderTest, BrokenRelationFilesAreFatal) {
    struct Case {
        const char *file;
        bool cutShort;
        const char *more;
    } cases[] = {
        {"Museum3.rel", true, nullptr}, // ends inside a pair
        {"Museum3.rel", false, "junk\r\n"},
        {"Museum.gre", true, nullptr},
        {"Museum.gre", false, "RTAB\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        std::string keep = readFile(file(c.file));
        if (c.cutShort) { // after the left object of a table's first pair
            size_t table = keep.find("RTAB\r\n", keep.find("RTAB\r\n") + 1);
            ASSERT_NE(table, std::string::npos);
            size_t id = keep.find("\r\n", table + 6) + 2;
            cut(c.file, keep.find("\r\n", id) + 2);
        } else {
            grow(c.file, c.more);
        }
        EXPECT_EXIT(lsInitLandScape(MUSEUM, 0, 0), testing::ExitedWithCode(255), "");
        writeFile(file(c.file), keep);
    }
    // Blank lines after the last table change nothing.
    grow("Museum3.rel", "\r\n\r\n");
    lsInitLandScape(MUSEUM, 0, 0);
    EXPECT_EQ(GetP(dbGetObject(340064), 340007, dbGetObject(508917)), 12000u); // the stamp album
}

TEST_F(ReaderTest, MissingBuildingFilesAreTheFatalOpen) {
    for (const char *name : {"Museum2.lfd", "Museum3.rel", "Museum.gre", "Museum1.dat"}) {
        SCOPED_TRACE(name);
        std::string keep = readFile(file(name));
        std::filesystem::remove(file(name));
        EXPECT_EXIT(lsInitLandScape(MUSEUM, 0, 0), testing::ExitedWithCode(20),
                    std::string("Open :.*") + name);
        writeFile(file(name), keep);
    }
}

} // namespace

// Collections, pictures and gfxShow on a small data root of the test's own.
#include "gfx_fixture.h"

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>

#include "ilbm_writer.h"
#include "testutil.h"

namespace {

// A picture whose every pixel is the colour v, with colour v in the palette.
std::vector<uint8_t> plainPicture(int w, int h, uint8_t v, uint8_t r) {
    IlbmPicture p;
    p.width = uint16_t(w);
    p.height = uint16_t(h);
    p.pixels.assign(size_t(w) * h, v);
    for (int y = 0; y < h; y++)
        p.pixels[size_t(y) * w] = uint8_t(v + 1); // left column marks
    p.palette.assign(768, 0);
    p.palette[3 * v] = r;
    p.palette[3 * v + 1] = 50;
    p.palette[3 * v + 2] = 60;
    return ilbmWrite(p, 8, true);
}

std::string bytes(const std::vector<uint8_t> &v) {
    return std::string(v.begin(), v.end());
}

void writeList(const std::string &path, const std::vector<std::string> &lines) {
    std::string data;
    for (const std::string &l : lines)
        data += l + "\r\n";
    writeFile(path, data);
}

} // namespace

class PictureTest : public GfxTest {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        std::string pictures = dir / "pictures";
        fs::create_directories(pictures);
        for (const char *f : {"bubble.fnt", "menu.fnt"})
            fs::copy_file(std::string(DERBRAK_WORLD_DIR) + "/pictures/" + f, pictures + "/" + f);
        writeFile(pictures + "/one.ilbm", plainPicture(320, 240, 10, 100));
        writeFile(pictures + "/two.ilbm", plainPicture(320, 240, 20, 110));
        writeFile(pictures + "/three.ilbm", plainPicture(320, 240, 30, 120));
        writeFile(pictures + "/five.ilbm", plainPicture(320, 240, 50, 150));
        // The number fields are informative only; lookups go by line.
        writeList(dir / "texts/coll.lst",
                  {"1,one.ilbm,320,240,0,15", "; a comment line", "7,two.ilbm,320,240,16,31",
                   "8,three.ilbm,320,240,30,30", "3,one.ilbm,320,240,0,15",
                   "99,five.ilbm,320,240,40,59"});
        writeList(dir / "texts/pict.lst",
                  {"1,5,0,0,20,10,30,40", "2,1,0,0,10,100,0,100", "3,1,0,0,10,100,0,40",
                   "4,1,0,0,10,100,0,150", "5,2,0,0,320,140,0,0", "6,3,0,0,5,5,0,0"});
        open(0, 0, dir.path());
    }
    TempDir dir;
};

TEST_F(PictureTest, TablesAreLookedUpByLinePosition) {
    Collection *c = gfxGetCollection(5);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->file, "five.ilbm");
    EXPECT_EQ(c->number, 99);
    EXPECT_EQ(c->firstColor, 40);
    EXPECT_EQ(c->lastColor, 59);
    EXPECT_EQ(gfxGetCollection(6), nullptr);
    EXPECT_EQ(gfxGetCollection(0), nullptr);
    Picture *p = gfxGetPicture(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->collection, 5);
    EXPECT_EQ(p->width, 20);
    EXPECT_EQ(p->destX, 30);
    EXPECT_EQ(p->destY, 40);

    gfxShow(1, 0x21, 0, -1, -1);
    EXPECT_EQ(px(30, 40), 51);
    EXPECT_EQ(px(31, 40), 50);
    EXPECT_EQ(changedOutside(30, 40, 20, 10, 0), 0);
    // Given coordinates win over the defaults.
    gfxShow(1, 0x21, 0, 100, 0);
    EXPECT_EQ(px(101, 0), 50);
}

TEST_F(PictureTest, ShowFlagsSaveSetColoursAndCopy) {
    fillScreen(3);
    gfxShow(1, 0x22, 0, -1, -1);
    EXPECT_EQ(RefreshRPInMem.pixels[40 * 320 + 31], 3); // the screen before the picture
    EXPECT_EQ(px(31, 40), 50);
    EXPECT_EQ(color(50), (PlatColor{150, 50, 60}));
    EXPECT_EQ(GlobalColorRange[0], 40);
    EXPECT_EQ(GlobalColorRange[1], 59);

    fillScreen(3);
    testVideoClearColorChanges();
    gfxShow(5, 0x03, 0, -1, -1); // only the colours of collection 2's range
    EXPECT_EQ(changedOutside(0, 0, 0, 0, 3), 0);
    EXPECT_EQ(color(20), (PlatColor{110, 50, 60}));
    EXPECT_EQ(testVideoColorChanges().back().first, 16);

    // With 0x01 the saved screen is left as it was.
    memset(RefreshRPInMem.pixels, 9, 320 * 240);
    gfxShow(1, 0x31, 0, -1, -1); // transparent and opaque: both copies
    EXPECT_EQ(RefreshRPInMem.pixels[0], 9);
    EXPECT_EQ(px(30, 40), 51);
}

TEST_F(PictureTest, ShowRunsItsStepsInOrder) {
    gfxShow(1, 0x2F, 1, -1, -1);
    const PlatRect full{0, 0, 320, 240};
    std::vector<PlatRect> want = {{0, 0, 320, 142}, // clear of the lower context
                                  full,
                                  full,
                                  full, // fade out: two passes and the end
                                  full,
                                  full,
                                  full,
                                  full,              // fade in after the copy
                                  {28, 38, 24, 14}}; // the thaw shows the picture
    EXPECT_EQ(testVideoPresented(), want);
    // The fade out ends black before the fade in starts from black.
    const auto &changes = testVideoColorChanges();
    ASSERT_GE(changes.size(), 6u);
    EXPECT_EQ(changes[2].colors[10], (PlatColor{0, 0, 0}));
    EXPECT_EQ(changes.back().colors[10], (PlatColor{150, 50, 60}));
    EXPECT_EQ(ScreenFreezeCount, 0);
}

TEST_F(PictureTest, TargetContextByPositionAndLayout) {
    // Pictures 2, 3, 4: 10 x 100 at y 100, 40 and 150.
    gfxShow(2, 0x21, 0, -1, -1); // scene layout: the lower context, cut at 140
    EXPECT_EQ(changedOutside(0, 100, 10, 40, 0), 0);
    EXPECT_EQ(px(1, 139), 10);
    gfxSetVideoMode(2);
    gfxShow(3, 0x21, 0, -1, -1); // landscape layout: y 40 is the upper context, cut at 128
    EXPECT_EQ(changedOutside(0, 40, 10, 88, 0), 0);
    gfxSetVideoMode(2);
    gfxShow(2, 0x21, 0, -1, -1); // y 100: the lower context
    EXPECT_EQ(changedOutside(0, 100, 10, 40, 0), 0);
    gfxSetVideoMode(2);
    gfxShow(4, 0x21, 0, -1, -1); // y 150: the menu context at relative 22
    EXPECT_EQ(changedOutside(0, 150, 10, 50, 0), 0);
    EXPECT_EQ(px(1, 150), 10);

    // A forced context; a position above it wraps and draws nothing.
    gfxSetVideoMode(1);
    gfxSetGC(&MenuGC);
    gfxShow(3, 0x21, 0, -1, -1);
    EXPECT_EQ(changedOutside(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(GfxBase.gc, nullptr);
    gfxShow(0, 0x21, 0, -1, -1);
    gfxShow(200, 0x21, 0, -1, -1); // no such picture
    EXPECT_EQ(changedOutside(0, 0, 0, 0, 0), 0);
}

TEST_F(PictureTest, ResidentCollections) {
    Collection *two = gfxCollToMem(2, &AnimRPInMem);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->port, &AnimRPInMem);
    EXPECT_EQ(AnimRPInMem.collection, 2);
    // Resident: the file is not read again.
    writeFile(dir / "pictures/two.ilbm", plainPicture(320, 240, 70, 1));
    gfxPrepareColl(2);
    EXPECT_EQ(ScratchRP.pixels[5], 20);
    // Another collection in the same port: the first is read from disk again.
    gfxCollToMem(3, &AnimRPInMem);
    EXPECT_EQ(two->port, nullptr);
    gfxPrepareColl(2);
    EXPECT_EQ(ScratchRP.pixels[5], 70);
    gfxPrepareColl(6); // no such collection: scratch unchanged
    EXPECT_EQ(ScratchRP.pixels[5], 70);

    // The floor port holds 32 rows; making it current copies only those.
    gfxCollToMem(1, &LSFloorRPInMem);
    EXPECT_EQ(LSFloorRPInMem.pixels[31 * 320 + 5], 10);
    gfxPrepareColl(3);
    gfxPrepareColl(1);
    EXPECT_EQ(ScratchRP.pixels[31 * 320 + 5], 10);
    EXPECT_EQ(ScratchRP.pixels[32 * 320 + 5], 30);
    EXPECT_EQ(ScratchRP.palette[3 * 10], 100);
}

TEST_F(PictureTest, FontFileLargerThanItsImage) {
    // 320 x 100 of ink where the font has room for 320 x 24: cut, not overrun.
    IlbmPicture p;
    p.width = 320;
    p.height = 100;
    p.pixels.assign(320 * 100, 1);
    p.palette = {0, 0, 0, 255, 255, 255};
    writeFile(dir / "pictures/big.fnt", ilbmWrite(p, 1, true));
    GfxFont *f = gfxLoadFont("big.fnt", 4, 8, 32, 255, 320, 24);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->image[0], 1);
    EXPECT_EQ(f->image[320 * 24 - 1], 1);
    gfxFreeFont(f);
    // Cut after row 50: the glyph image (24 rows) is all there.
    std::vector<uint8_t> file = ilbmWrite(p, 1, false);
    file.resize(file.size() - 320 / 8 * 50);
    writeFile(dir / "pictures/long.fnt", file);
    f = gfxLoadFont("long.fnt", 4, 8, 32, 255, 320, 24);
    EXPECT_EQ(f->image[320 * 23 + 5], 1);
    gfxFreeFont(f);
}

TEST_F(PictureTest, AnEmptyPictureShowsBlackNotTheLastOne) {
    gfxShow(5, 0x21, 0, -1, -1); // collection 2 fills the scratch port with 20
    ASSERT_EQ(px(100, 50), 20);
    writeFile(dir / "pictures/three.ilbm", "");
    gfxShow(6, 0x23, 0, 100, 50); // collection 3, now empty
    EXPECT_EQ(ScratchRP.pixels[5], 0);
    EXPECT_EQ(ScratchRP.pixels[239 * 320 + 319], 0);
    EXPECT_EQ(px(100, 50), 0);
    EXPECT_EQ(px(104, 54), 0);
    EXPECT_EQ(color(30), (PlatColor{0, 0, 0})); // its range is set from a black palette
    EXPECT_EQ(ScratchRP.palette[3 * 20], 0);
}

// A table or font the screen cannot be served from ends the program with a
// message naming the file, before the game shows anything from it.
TEST_F(PictureTest, DamagedTablesAndFontsAreFatalNamingTheFile) {
    IlbmPicture ink;
    ink.width = 320;
    ink.height = 24;
    ink.pixels.assign(320 * 24, 1);
    ink.palette = {0, 0, 0, 255, 255, 255};
    std::vector<uint8_t> cut = ilbmWrite(ink, 1, false);
    cut.resize(cut.size() - 320 / 8 * 10);
    IlbmPicture low = ink;
    low.height = 20;
    low.pixels.resize(320 * 20);
    IlbmPicture paper = ink;
    paper.pixels.assign(320 * 24, 0);
    std::string colls = readFile(dir / "texts/coll.lst");
    struct Case {
        const char *file;
        std::string data;
        const char *message; // <root> stands for the data root
    } cases[] = {
        {"pictures/menu.fnt", "", "Font <root>/pictures/menu.fnt is no ILBM picture"},
        {"pictures/bubble.fnt", bytes(cut),
         "Font <root>/pictures/bubble.fnt ends inside its glyphs"},
        {"pictures/bubble.fnt", bytes(ilbmWrite(low, 1, true)),
         "Font <root>/pictures/bubble.fnt is smaller than its glyphs"},
        {"pictures/bubble.fnt", bytes(ilbmWrite(paper, 1, true)),
         "Font <root>/pictures/bubble.fnt holds no glyphs"},
        // Cut inside its fifth collection, which picture 1 is in.
        {"texts/coll.lst", colls.substr(0, colls.find("3,one") + 5),
         "<root>/texts/pict.lst: picture 1 is in collection 5, which <root>/texts/coll.lst does "
         "not hold"},
        {"texts/coll.lst", "", "<root>/texts/coll.lst: no collections"},
        {"texts/coll.lst", "1,one.ilbm,320,240,0,15\r\n; note\r\n7,two.ilbm,320\r\n",
         "<root>/texts/coll.lst: collection 2 is cut short"},
        {"texts/pict.lst", "1,1,0,0,20,10,30,40\r\n2,1,0,0\r\n",
         "<root>/texts/pict.lst: picture 2 is cut short"},
        {"texts/pict.lst", "1,0,0,0,20,10,30,40\r\n",
         "<root>/texts/pict.lst: picture 1 is in collection 0"},
        {"texts/pict.lst", "", "<root>/texts/pict.lst: no pictures"},
    };
    for (const Case &c : cases) {
        TempDir root;
        std::filesystem::copy(dir.path(), root.path(), std::filesystem::copy_options::recursive);
        writeFile(root / c.file, c.data);
        std::string want = c.message;
        for (size_t at; (at = want.find("<root>")) != std::string::npos;)
            want.replace(at, 6, root.path());
        EXPECT_EXIT(
            {
                gfxDone();
                dskSetRootPath(root.path().c_str());
                gfxInit();
            },
            testing::ExitedWithCode(20), testing::HasSubstr("ERROR: Module Gfx: " + want))
            << c.message;
    }
    // Making a collection resident that the list does not hold.
    EXPECT_EXIT(gfxCollToMem(9, &AnimRPInMem), testing::ExitedWithCode(20),
                testing::HasSubstr(dir / "texts/coll.lst" + ": no collection 9"));
}

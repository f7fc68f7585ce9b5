// The ANIM delta decoder, the ANIM writer of the world builder read back by
// it, and the scene animator's timing, frames and faults.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "anim_writer.h"
#include "base/base.h"
#include "base/byteview.h"
#include "base/disk.h"
#include "base/list.h"
#include "base/random.h"
#include "base/text.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "gfx/iff.h"
#include "gfx/intro.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "test_anim_fixture.h"

namespace {

constexpr uint32_t PORT_BYTES = 320 * 240;

uint8_t at(const std::vector<uint8_t> &px, int x, int y) {
    return px[size_t(y) * 320 + x];
}

// ---- the delta decoder on hand-computed operation tables ----

TEST(AnimDelta, SameUniqueAndSkipOpsAcrossPlanesAndColumns) {
    std::vector<uint8_t> px(PORT_BYTES, 0x03);
    DltaBuilder d;
    // Plane 1, column 2: skip 1 row, then 0xF0 into three rows.
    d.column(1, 2, {2, 1, 0, 3, 0xF0});
    // Plane 0, column 39: two unique bytes into rows 0 and 1.
    d.column(0, 39, {1, 0x82, 0x80, 0x01});
    // Plane 7, column 0: skip 5, unique 0xFF, skip 2, same 2 x 0x0F.
    d.column(7, 0, {4, 5, 0x81, 0xFF, 2, 0, 2, 0x0F});
    std::vector<uint8_t> data = d.data();
    animApplyDLTA(data.data(), uint32_t(data.size()), px.data(), 240);

    for (int y = 0; y < 5; y++) {
        for (int x = 16; x < 24; x++) {
            uint8_t want = (y >= 1 && y <= 3 && x >= 20) ? 0x01 : 0x03;
            EXPECT_EQ(at(px, x, y), want) << x << "," << y;
        }
    }
    EXPECT_EQ(at(px, 312, 0), 0x03);
    for (int x = 313; x < 320; x++)
        EXPECT_EQ(at(px, x, 0), 0x02) << x;
    for (int x = 312; x < 319; x++)
        EXPECT_EQ(at(px, x, 1), 0x02) << x;
    EXPECT_EQ(at(px, 319, 1), 0x03);
    EXPECT_EQ(at(px, 312, 2), 0x03); // row 2 of column 39 is not touched

    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(at(px, x, 4), 0x03);
        EXPECT_EQ(at(px, x, 5), 0x83);
        EXPECT_EQ(at(px, x, 6), 0x03);
        EXPECT_EQ(at(px, x, 8), x < 4 ? 0x03 : 0x83);
        EXPECT_EQ(at(px, x, 9), x < 4 ? 0x03 : 0x83);
        EXPECT_EQ(at(px, x, 10), 0x03);
    }
    // Nothing else changed.
    int changed = 0;
    for (size_t i = 0; i < px.size(); i++)
        changed += px[i] != 0x03;
    EXPECT_EQ(changed, 3 * 4 + 7 + 7 + 8 + 2 * 4);
}

TEST(AnimDelta, PlaneOffsetZeroLeavesThePlane) {
    std::vector<uint8_t> px(PORT_BYTES, 0xFF);
    DltaBuilder d;
    d.column(4, 0, {1, 0, 1, 0x00}); // clears bit 0x10 of row 0, pixels 0..7
    std::vector<uint8_t> data = d.data();
    animApplyDLTA(data.data(), uint32_t(data.size()), px.data(), 240);
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(at(px, x, 0), 0xEF);
    EXPECT_EQ(at(px, 8, 0), 0xFF);
    EXPECT_EQ(at(px, 0, 1), 0xFF);
}

// Damaged deltas: every case must stay inside the data and the picture
// (the sanitizer build turns a stray access into a failure).
TEST(AnimDelta, DamagedDataStopsAtItsEnd) {
    struct Case {
        const char *what;
        std::vector<uint8_t> data;
        int changedRows; // rows of column 0 whose plane-0 bits became 0xFF
    };
    auto withOps = [](std::vector<uint8_t> ops) {
        std::vector<uint8_t> d(32, 0);
        d[3] = 32; // plane 0 at offset 32
        d.insert(d.end(), ops.begin(), ops.end());
        return d;
    };
    std::vector<Case> cases = {
        {"offset past the data",
         [] {
             std::vector<uint8_t> d(32, 0);
             d[2] = 0x10; // plane 0 at 4096
             return d;
         }(),
         0},
        {"offsets cut short", {0, 0, 0}, 0},
        {"unique op longer than its bytes", withOps({1, 0x8A, 0xFF, 0xFF, 0xFF}), 3},
        {"op count larger than its ops", withOps({9, 0x81, 0xFF}), 1},
        {"same op without its value", withOps({1, 0, 5}), 0},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> px(PORT_BYTES, 0);
        std::vector<uint8_t> data = c.data; // exactly its size, so overreads show
        animApplyDLTA(data.data(), uint32_t(data.size()), px.data(), 240);
        int rows = 0;
        for (int y = 0; y < 240; y++)
            rows += at(px, 0, y) == 0x01;
        EXPECT_EQ(rows, c.changedRows) << c.what;
    }
}

TEST(AnimDelta, RowsPastThePortAreNotWritten) {
    // Room below the port's 240 rows shows a write past them.
    std::vector<uint8_t> px(320 * 300, 0);
    DltaBuilder d;
    // Skip 127 + 103 rows, then 20 rows of 0xFF: rows 230..239 lie in the port.
    d.column(0, 5, {3, 127, 103, 0, 20, 0xFF});
    // Skip 250 rows, then a unique op: all past the port.
    d.column(0, 6, {4, 127, 123, 0x82, 0xFF, 0xFF});
    std::vector<uint8_t> data = d.data();
    animApplyDLTA(data.data(), uint32_t(data.size()), px.data(), 240);
    int written = 0;
    for (int y = 0; y < 240; y++)
        written += at(px, 40, y) == 1;
    EXPECT_EQ(written, 10);
    EXPECT_EQ(at(px, 40, 229), 0);
    EXPECT_EQ(at(px, 40, 239), 1);
    for (int y = 0; y < 300; y++)
        EXPECT_EQ(at(px, 48, y), 0) << y;
    for (int y = 240; y < 300; y++)
        EXPECT_EQ(at(px, 40, y), 0) << y;
}

// ---- forms inside a file image ----

TEST(AnimDelta, FormsAreTakenOneAfterTheOtherUntilTheImageEnds) {
    DltaBuilder a, b;
    a.column(0, 0, {1, 0, 1, 0xFF});
    b.column(1, 0, {1, 0, 1, 0xFF});
    std::vector<uint8_t> fa = deltaForm(a.data()), fb = deltaForm(b.data());
    std::vector<uint8_t> image = fa;
    image.insert(image.end(), fb.begin(), fb.end());

    std::vector<uint8_t> px(PORT_BYTES, 0);
    introSetImage(image.data(), uint32_t(image.size()), 0);
    EXPECT_TRUE(gfxDecodeDLTA(px.data(), PORT_BYTES));
    EXPECT_EQ(introReadPosition(), fa.size());
    EXPECT_EQ(at(px, 0, 0), 0x01);
    EXPECT_TRUE(gfxDecodeDLTA(px.data(), PORT_BYTES));
    EXPECT_EQ(at(px, 0, 0), 0x03);
    EXPECT_FALSE(gfxDecodeDLTA(px.data(), PORT_BYTES));
    introSetImage(nullptr, 0, 0);
}

TEST(AnimDelta, FormOrChunkLongerThanTheImageUsesWhatIsThere) {
    DltaBuilder a;
    a.column(0, 0, {1, 0x84, 0xFF, 0xFF, 0xFF, 0xFF});
    std::vector<uint8_t> form = deltaForm(a.data());
    // Cut the image two bytes into the unique op (form and chunk headers 20
    // bytes, offsets 32, op count and op 2): two rows arrive.
    size_t cut = 20 + 32 + 2 + 2;
    std::vector<uint8_t> image(form.begin(), form.begin() + cut);
    // And claim a form far longer than anything.
    image[4] = 0x7F;
    std::vector<uint8_t> px(PORT_BYTES, 0);
    introSetImage(image.data(), uint32_t(image.size()), 0);
    EXPECT_TRUE(gfxDecodeDLTA(px.data(), PORT_BYTES));
    EXPECT_EQ(at(px, 0, 0), 1);
    EXPECT_EQ(at(px, 0, 1), 1);
    EXPECT_EQ(at(px, 0, 2), 0);
    EXPECT_FALSE(gfxDecodeDLTA(px.data(), PORT_BYTES));

    // A header alone, and a position past the image, find no form.
    std::vector<uint8_t> header(form.begin(), form.begin() + 6);
    introSetImage(header.data(), uint32_t(header.size()), 0);
    EXPECT_FALSE(gfxDecodeDLTA(px.data(), PORT_BYTES));
    introSetImage(form.data(), uint32_t(form.size()), uint32_t(form.size()) + 100);
    EXPECT_FALSE(gfxDecodeDLTA(px.data(), PORT_BYTES));
    introSetImage(nullptr, 0, 0);
}

// ---- the builder's ANIM writer, read back by the player's decoders ----

std::vector<uint8_t> testFrame(int k) {
    std::vector<uint8_t> f(320 * 200, 0);
    uint32_t s = 77;
    for (size_t i = 0; i < f.size(); i++) {
        s = s * 1103515245u + 12345u;
        f[i] = uint8_t((i / 320) * 255 / 200); // rows of every colour
        if ((s >> 16) % 13 == 0) f[i] = uint8_t(s >> 24);
    }
    // A moving block, a flickering column and noise that changes each frame.
    for (int y = 20; y < 60; y++)
        for (int x = 10 + 17 * k; x < 50 + 17 * k; x++)
            f[size_t(y) * 320 + x] = uint8_t(200 + k);
    for (int y = 0; y < 200; y += 2)
        f[size_t(y) * 320 + 300] = uint8_t(k * 31 + y);
    for (int i = 0; i < 50; i++)
        f[size_t((i * 37 + k * 11) % 200) * 320 + (i * 53) % 320] ^= 0x5A;
    return f;
}

TEST(AnimWriterTest, FramesReadBackExactlyThroughTheDoubleBuffers) {
    uint8_t palette[768];
    for (int i = 0; i < 768; i++)
        palette[i] = uint8_t(i * 7);
    AnimWriter w(320, 200, palette);
    const int frames = 7;
    for (int k = 0; k < frames; k++)
        w.addFrame(testFrame(k));
    std::vector<uint8_t> file = w.finish();

    ASSERT_GE(file.size(), 12u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "FORM");
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "ANIM");
    // Image as the intro holds it: behind the 8-byte header.
    std::vector<uint8_t> image(file.begin() + 8, file.end());
    ByteView v(image.data(), image.size());
    v.seek(8);
    uint32_t first = v.u32be();
    EXPECT_EQ(first % 2, 0u);

    // The first picture through the ILBM decoder.
    uint8_t pal[768];
    ASSERT_TRUE(gfxReadCMAP(image.data() + 4, first + 8, pal));
    EXPECT_EQ(memcmp(pal, palette, 768), 0);
    std::vector<uint8_t> buf[2] = {std::vector<uint8_t>(PORT_BYTES),
                                   std::vector<uint8_t>(PORT_BYTES)};
    gfxDecodeILBMBody(image.data() + 4, first + 8, buf[0].data(), PORT_BYTES);
    buf[1] = buf[0];
    std::vector<uint8_t> f0 = testFrame(0);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(at(buf[0], x, y), y < 192 ? f0[size_t(y) * 320 + x] : 0) << x << "," << y;

    introSetImage(image.data(), uint32_t(image.size()), 12 + first);
    for (int k = 1; k < frames; k++) {
        uint32_t pos = introReadPosition();
        ByteView form(image.data(), image.size());
        form.seek(pos + 4);
        EXPECT_EQ(form.u32be() % 2, 0u) << "form " << k;
        std::vector<uint8_t> &target = buf[k & 1];
        ASSERT_TRUE(gfxDecodeDLTA(target.data(), PORT_BYTES));
        std::vector<uint8_t> want = testFrame(k);
        int wrong = 0;
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++)
                wrong += at(target, x, y) != want[size_t(y) * 320 + x];
        EXPECT_EQ(wrong, 0) << "frame " << k;
        for (int y = 200; y < 240; y++)
            EXPECT_EQ(at(target, 0, y), 0);
    }
    EXPECT_FALSE(gfxDecodeDLTA(buf[0].data(), PORT_BYTES));
    EXPECT_EQ(introReadPosition(), image.size());
    introSetImage(nullptr, 0, 0);
}

TEST(AnimWriterTest, UnchangedFrameHasOnlyItsOffsets) {
    std::vector<uint8_t> f = testFrame(2);
    std::vector<uint8_t> d = wbEncodeDlta(f.data(), f.data(), 320, 200);
    EXPECT_EQ(d, std::vector<uint8_t>(64, 0));
}

// ---- the scene animator ----

// Scripted draws: CalcRandomNr(0, 3) gives the next value of the queue.
std::deque<uint32_t> draws;
uint32_t scriptedDraw() {
    if (draws.empty()) return 0;
    uint32_t v = draws.front();
    draws.pop_front();
    return v;
}

constexpr int FW = 60, FH = 20, SP = 4;

// A data root with frame collections and animation keys of the test's own.
class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Collection lines after the sample world's own.
        std::vector<std::string> lines;
        std::string coll = readFile(world / "texts/coll.lst");
        int count = 0;
        for (size_t s = 0; s < coll.size();) {
            size_t e = coll.find('\n', s);
            if (e == std::string::npos) e = coll.size();
            if (e > s && coll[s] != ';') count++;
            s = e + 1;
        }
        frames = count + 1;
        zeroWidth = count + 2;
        coll += std::to_string(frames) + ",animtest.ilbm,320,60,0,191\r\n";
        coll += std::to_string(zeroWidth) + ",animtest.ilbm,0,60,0,191\r\n";
        writeFile(world / "texts/coll.lst", coll);

        // Frame k is filled with colour 10 + k, the gaps between frames with 99.
        std::vector<uint8_t> px(320 * 60, 99);
        for (int k = 0; k < 10; k++) {
            int sx = k % 5 * (FW + SP), sy = k / 5 * FH;
            for (int y = 0; y < FH; y++)
                for (int x = 0; x < FW; x++)
                    px[size_t(sy + y) * 320 + sx + x] = uint8_t(10 + k);
        }
        uint8_t pal[768] = {};
        writeFile(world / "pictures/animtest.ilbm", wbEncodeIlbm(px.data(), 320, 60, pal, true));

        auto desc = [&](int flags, int delay, int pic, int coll, int n) {
            return std::to_string(flags) + "," + std::to_string(delay) + "," + std::to_string(pic) +
                   "," + std::to_string(coll) + "," + std::to_string(n) + "," + std::to_string(FW) +
                   "," + std::to_string(FH) + "," + std::to_string(SP) + ",100,30";
        };
        writeFile(world / "texts/animse.txt",
                  scrambledText({"#Test_ Anim", desc(0, 3, 0, frames, 5), "#Seven",
                                 desc(0, 1, 0, frames, 7), "#Backed", desc(0x21, 1, 21, frames, 5),
                                 "#NoDelay", desc(0, 0, 0, frames, 5), "#ZeroWidth",
                                 desc(0, 1, 0, zeroWidth, 5), "#NoColl", desc(0, 1, 0, 9999, 5),
                                 "#PictureOnly", "33,1,21", "#Empty", ""}));

        hxDefaultSettings();
        setup.debugLevel = 0;
        hxAllocStdBuffers();
        testVideoReset();
        testEvReset();
        testPlatResetClock();
        dskSetRootPath(world.root().c_str());
        gfxInit();
        txtInit('e');
        InitAnimHandler();
        draws.clear();
        rndSetSource(scriptedDraw);
        testVideoClearPresented();
    }
    void TearDown() override {
        rndSetSource(nullptr);
        CloseAnimHandler();
        txtDone();
        gfxDone();
        hxResetDone();
    }

    uint8_t px(int x, int y) const { return Screen->pixels[size_t(y) * Screen->pitch + x]; }
    // The colour the frame area shows (its corners must agree), -1 when mixed.
    int shown() const {
        int c = px(100, 30);
        if (px(100 + FW - 1, 30 + FH - 1) != c || px(100 + FW, 30) == c) return -1;
        return c;
    }
    // Runs n animator steps; returns for each one the frame drawn (-1: none).
    std::vector<int> steps(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; i++) {
            size_t before = testVideoPresented().size();
            animator();
            out.push_back(testVideoPresented().size() > before ? shown() - 10 : -1);
        }
        return out;
    }

    WorldCopy world;
    int frames = 0, zeroWidth = 0;
};

TEST_F(AnimatorTest, NameWithCommaIsLookedUpWithUnderscore) {
    char key[ANIM_NAME_MAX];
    animKeyOfName("Downing Street 10, Whitehall", key);
    EXPECT_STREQ(key, "Downing Street 10_ Whitehall");
    std::string longName(300, ',');
    animKeyOfName(longName.c_str(), key);
    EXPECT_EQ(std::string(key), std::string(255, '_'));

    PlayAnim("Test, Anim", 30000, ANIM_NO_BACKGROUND);
    EXPECT_STREQ(animControl().name, "Test, Anim");
    EXPECT_EQ(animControl().framesPerRow, 5); // (320 + 4) / (60 + 4)
}

TEST_F(AnimatorTest, FirstStepAtOnceThenDelayPlusRandomPart) {
    PlayAnim("Test, Anim", 30000, ANIM_NO_BACKGROUND);
    draws = {1, 2, 0, 2};
    std::vector<int> got = steps(18);
    // Frame 0 on call 1, then 3 + 1, 3 + 2, 3 + 0 calls later.
    std::vector<int> want(18, -1);
    want[0] = 0;
    want[4] = 1;
    want[9] = 2;
    want[12] = 3;
    want[17] = 4;
    EXPECT_EQ(got, want);
}

TEST_F(AnimatorTest, CycleLimitOneShowsEveryFrameOnceAndStandsOnTheLast) {
    PlayAnim("Test, Anim", 1, ANIM_NO_BACKGROUND);
    std::vector<int> got = steps(40);
    std::vector<int> drawn;
    for (int f : got)
        if (f != -1) drawn.push_back(f);
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(shown(), 14);
    EXPECT_STREQ(animControl().name, "Test, Anim"); // the name stays until StopAnim
    StopAnim();
    EXPECT_STREQ(animControl().name, "");
    EXPECT_EQ(shown(), 14); // the last frame stays on the screen
}

TEST_F(AnimatorTest, FramesWrapIntoTheNextRowAndLoop) {
    PlayAnim("Seven", 30000, ANIM_NO_BACKGROUND);
    std::vector<int> got = steps(16); // delay 1: a frame on every call
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0, 1}));
    EXPECT_EQ(animControl().cycleCount, 3);
}

TEST_F(AnimatorTest, SuspensionHoldsTheCountdown) {
    PlayAnim("Test, Anim", 30000, ANIM_NO_BACKGROUND);
    draws = {2};
    steps(2);
    int32_t countdown = animControl().countdown;
    SuspendAnim();
    EXPECT_EQ(steps(10), std::vector<int>(10, -1));
    EXPECT_EQ(animControl().countdown, countdown);
    ContinueAnim();
    EXPECT_EQ(steps(4), (std::vector<int>{-1, -1, -1, 1}));
}

TEST_F(AnimatorTest, BackgroundPictureUnlessFlag40) {
    // Picture 21 is the menu bar at (0, 140).
    auto menuRow = [&] {
        int n = 0;
        for (int x = 0; x < 320; x++)
            n += px(x, 141) != 0;
        return n;
    };
    PlayAnim("Backed", 30000, ANIM_NO_BACKGROUND | 0x21);
    EXPECT_EQ(menuRow(), 0);
    EXPECT_STREQ(animControl().name, "Backed");
    PlayAnim("Backed", 30000, 0); // field 1 gives 0x21
    EXPECT_GT(menuRow(), 0);
    EXPECT_STREQ(animControl().name, "Backed");
}

TEST_F(AnimatorTest, DescriptionsThatStartNoAnimation) {
    struct Case {
        const char *name;
        bool shows; // its picture appears
    };
    for (const Case &c :
         {Case{"ZeroWidth", false}, Case{"NoColl", false}, Case{"PictureOnly", true}}) {
        PlayAnim(c.name, 30000, 0);
        EXPECT_STREQ(animControl().name, "") << c.name;
        EXPECT_EQ(steps(5), std::vector<int>(5, -1)) << c.name;
        EXPECT_EQ(px(0, 141) != 0, c.shows) << c.name;
        gfxClearArea(nullptr);
    }
}

TEST_F(AnimatorTest, EmptyDescriptionClearsTheSceneAreaAndKeepsTheAnimation) {
    PlayAnim("Seven", 30000, ANIM_NO_BACKGROUND);
    steps(1);
    ASSERT_EQ(shown(), 10);
    PlayAnim("Empty", 30000, 0);
    EXPECT_EQ(px(100, 30), 0);
    EXPECT_STREQ(animControl().name, "Seven");
    EXPECT_EQ(steps(1), std::vector<int>{1});
}

TEST_F(AnimatorTest, DelayZeroIsTakenAsOne) {
    PlayAnim("NoDelay", 30000, ANIM_NO_BACKGROUND);
    EXPECT_EQ(steps(6), (std::vector<int>{0, 1, 2, 3, 4, 0}));
}

TEST_F(AnimatorTest, InputWaitsStepTheAnimation) {
    PlayAnim("Seven", 30000, ANIM_NO_BACKGROUND);
    inpDelay(3);
    EXPECT_EQ(animControl().currentFrame, 3);
    CloseAnimHandler();
    EXPECT_STREQ(animControl().name, "");
    CloseAnimHandler(); // a second close is harmless
}

} // namespace

namespace {

// Every place of the sample world and the story's named animations start
// an animation whose frames come from a real collection.
TEST(SampleWorldAnims, EveryPlaceAndStoryAnimationStarts) {
    hxDefaultSettings();
    setup.debugLevel = 0;
    hxAllocStdBuffers();
    testVideoReset();
    testEvReset();
    testPlatResetClock();
    dskSetRootPath(DERBRAK_WORLD_DIR);
    gfxInit();
    txtInit('e');
    InitAnimHandler();

    // The story's and the garage's animations without a background first.
    std::vector<std::string> names = {"Sleep", "Explo1", "Explo2", "Reperatur", "Umlackieren"};
    const size_t unplaced = names.size();
    List *places = CreateList();
    char path[DSK_PATH_MAX];
    dskBuildPathName(0, "texts", "location.lst", path);
    ReadList(places, 0, path);
    for (ListNode *n = places->head.succ; n->succ; n = n->succ)
        names.push_back(n->name);
    RemoveList(places);
    EXPECT_GT(names.size(), unplaced);

    size_t animated = 0;
    for (size_t i = 0; i < names.size(); i++) {
        bool story = i < unplaced;
        PlayAnim(names[i].c_str(), story ? 1 : 30000, story ? ANIM_NO_BACKGROUND : 0x23);
        const AnimControl &a = animControl();
        // A place of a kind without a sign shows its backdrop alone.
        if (!story && !a.name[0]) {
            EXPECT_NE(a.picture, 0) << names[i];
            continue;
        }
        animated++;
        EXPECT_EQ(names[i], a.name);
        Collection *coll = gfxGetCollection(a.collection);
        ASSERT_NE(coll, nullptr) << names[i];
        // The frames lie inside the collection and the scene area.
        uint32_t rows = a.framesPerRow ? (a.frameCount + a.framesPerRow - 1) / a.framesPerRow : 1;
        EXPECT_LE(uint32_t(a.framesPerRow) * (a.frameWidth + a.spacing) - a.spacing, coll->width)
            << names[i];
        EXPECT_LE(rows * a.frameHeight, coll->height) << names[i];
        EXPECT_LE(a.x + a.frameWidth, 320) << names[i];
        EXPECT_LE(a.y + a.frameHeight, 140) << names[i];
        // The first step draws a frame that is not empty.
        animator();
        int lit = 0;
        for (int y = a.y; y < a.y + a.frameHeight; y++)
            for (int x = a.x; x < a.x + a.frameWidth; x++)
                lit += Screen->pixels[size_t(y) * Screen->pitch + x] != 0;
        EXPECT_GT(lit, 0) << names[i];
    }
    EXPECT_GT(animated, 10u);
    CloseAnimHandler();
    txtDone();
    gfxDone();
    hxResetDone();
}

} // namespace

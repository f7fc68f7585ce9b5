// The intro on the test platform: frame waits, cues and music counted on
// the virtual clock, the double buffering seen on the screen, and the
// abort on a key. The sound calls are recorded by stand-ins here.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "anim_writer.h"
#include "base/base.h"
#include "base/disk.h"
#include "gfx/gfx.h"
#include "gfx/intro.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "test_anim_fixture.h"

uint32_t DelayHook::count;
std::function<void(uint32_t)> DelayHook::onDelay;

// Every platDelay of the code under test passes through the test clock's
// hook: it counts the waits and acts on a chosen one.
static void countDelay(uint32_t) {
    if (DelayHook::onDelay) DelayHook::onDelay(DelayHook::count);
    DelayHook::count++;
}
static const bool delayHookSet = (testPlatSetDelayHook(countDelay), true);

// What the intro asked of the sound module, with the number of waits before.
struct SoundCall {
    std::string what;
    uint32_t delays;
};
static std::vector<SoundCall> soundCalls;

void sndPrepareFX(const char *name) {
    soundCalls.push_back({std::string("prepare ") + name, DelayHook::count});
}
void sndPlayFX() {
    soundCalls.push_back({"play", DelayHook::count});
}
void sndPlaySound(const char *name, uint32_t) {
    soundCalls.push_back({std::string("music ") + name, DelayHook::count});
}

namespace {

// The intro's table, written out again: frames and waits per frame of the five files.
const int FRAMES[5] = {9, 67, 196, 500, 180};
const int WAITS[5] = {60, 17, 7, 7, 7};
// Fade ticks: out over 20 steps before a file (21), in over 20 steps at its
// first frame (22), out in one step at its end (2).
constexpr int FADE_BEFORE = 21, FADE_IN = 22, FADE_END = 2;

// Waits made before the first frame wait of frame j of file i.
uint32_t waitsBefore(int i, int j) {
    uint32_t n = 0;
    for (int f = 0; f < i; f++)
        n += FRAMES[f] * WAITS[f] + FADE_BEFORE + FADE_IN + FADE_END;
    return n + FADE_BEFORE + FADE_IN + j * WAITS[i];
}

class IntroTest : public ::testing::Test {
  protected:
    void open(const std::string &root) {
        hxDefaultSettings();
        setup.debugLevel = 0;
        testVideoReset();
        testEvReset();
        testPlatResetClock();
        dskSetRootPath(root.c_str());
        gfxInit();
        NextTickTime = 0;
        testVideoClearPresented();
        testVideoClearColorChanges();
        soundCalls.clear();
        DelayHook::reset();
    }
    void TearDown() override {
        DelayHook::reset();
        gfxDone();
        hxResetDone();
    }
    uint8_t px(int x, int y) const { return Screen->pixels[size_t(y) * Screen->pitch + x]; }
    int framesShown() const {
        int n = 0;
        for (const PlatRect &r : testVideoPresented())
            n += r.x == 0 && r.y == 0 && r.w == 320 && r.h == 202; // the thaw of (0, 0, 320, 200)
        return n;
    }
    bool screenClear() const {
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                if (px(x, y)) return false;
        return true;
    }
};

TEST_F(IntroTest, SampleWorldPlaysEveryFrameWithItsCues) {
    open(DERBRAK_WORLD_DIR);
    ShowIntro();

    uint32_t frameWaits = 0;
    int frames = 0;
    for (int i = 0; i < 5; i++) {
        frameWaits += FRAMES[i] * WAITS[i];
        frames += FRAMES[i];
    }
    EXPECT_EQ(frameWaits, 7811u);
    EXPECT_EQ(DelayHook::count, frameWaits + 5 * (FADE_BEFORE + FADE_IN + FADE_END));
    EXPECT_EQ(framesShown(), frames);

    // The bell after frames 1 and 5 of file 0 and 2, 27, 39, 53 of file 1;
    // the title music once, after frame 62 of file 1.
    std::vector<SoundCall> want;
    const int bells[6][2] = {{0, 1}, {0, 5}, {1, 2}, {1, 27}, {1, 39}, {1, 53}};
    for (int b = 0; b < 6; b++) {
        uint32_t after = waitsBefore(bells[b][0], bells[b][1] + 1);
        want.push_back({"prepare church.voc", after});
        want.push_back({"play", after});
    }
    want.push_back({"music title.bk", waitsBefore(1, 63)});
    ASSERT_EQ(soundCalls.size(), want.size());
    for (size_t k = 0; k < want.size(); k++) {
        EXPECT_EQ(soundCalls[k].what, want[k].what) << k;
        EXPECT_EQ(soundCalls[k].delays, want[k].delays) << k;
    }
    EXPECT_TRUE(screenClear());
}

TEST_F(IntroTest, KeyInTheThirdFileFadesOutInOneStepAndEnds) {
    open(DERBRAK_WORLD_DIR);
    const uint32_t keyAt = waitsBefore(2, 10) + 3; // inside the waits of frame 10
    DelayHook::onDelay = [&](uint32_t n) {
        if (n == keyAt) testEvPushKey('a');
    };
    ShowIntro();

    // Frame 10 runs out, frame 11 finds the key: a fade of one step and the end.
    EXPECT_EQ(DelayHook::count, waitsBefore(2, 11) + FADE_END);
    EXPECT_EQ(framesShown(), 9 + 67 + 11);
    const auto &changes = testVideoColorChanges();
    ASSERT_GE(changes.size(), 2u);
    const TestColorChange &last = changes.back(), &before = changes[changes.size() - 2];
    ASSERT_EQ(last.colors.size(), 256u);
    ASSERT_EQ(before.colors.size(), 256u);
    for (int c = 0; c < 256; c++) {
        EXPECT_EQ(last.colors[c].r + last.colors[c].g + last.colors[c].b, 0) << c;
        EXPECT_EQ(before.colors[c].g, 16) << c; // the fade's base colour, X = 0
        EXPECT_EQ(before.colors[c].b, 12) << c;
    }
    EXPECT_TRUE(screenClear());
    EXPECT_EQ(testEvPending(), 0);
}

// A file of our own: P0 and three deltas, each setting one plane in its own
// column. Double buffered, the screen shows P0, P0+D1, P0+D2, P0+D1+D3.
TEST_F(IntroTest, DeltasApplyToTheFrameTwoBack) {
    WorldCopy world;
    std::filesystem::remove_all(world / "intropix");
    std::vector<uint8_t> p0(320 * 200, 0x40);
    uint8_t pal[768] = {};
    std::vector<uint8_t> ilbm = wbEncodeIlbm(p0.data(), 320, 200, pal, false);
    std::vector<std::vector<uint8_t>> forms = {ilbm};
    for (int k = 0; k < 3; k++) {
        DltaBuilder d;
        d.column(k, k, {1, 0, 4, 0xFF});
        forms.push_back(deltaForm(d.data()));
    }
    writeFile(world / "intropix/an3_11.anm", animFile(forms));
    open(world.root());

    std::vector<std::vector<int>> seen;
    DelayHook::onDelay = [&](uint32_t) {
        std::vector<int> probe = {px(0, 0), px(8, 3), px(16, 0), px(0, 4)};
        if (seen.empty() || seen.back() != probe) seen.push_back(probe);
    };
    ShowIntro();

    std::vector<std::vector<int>> want = {
        {0, 0, 0, 0},             // the screen before the first picture
        {0x40, 0x40, 0x40, 0x40}, // P0
        {0x41, 0x40, 0x40, 0x40}, // P0 + D1
        {0x40, 0x42, 0x40, 0x40}, // P0 + D2
        {0x41, 0x40, 0x44, 0x40}, // P0 + D1 + D3
    };
    EXPECT_EQ(seen, want);
    // Only the third file is there: its data end after frame 3, no bell, no music.
    EXPECT_EQ(DelayHook::count, uint32_t(FADE_BEFORE + FADE_IN + 4 * 7 + FADE_END));
    EXPECT_TRUE(soundCalls.empty());
    EXPECT_TRUE(screenClear());
}

// A damaged file never reads past its bytes; the intro goes on with the next.
TEST_F(IntroTest, DamagedFilesPlayAsFarAsTheirDataGo) {
    WorldCopy world;
    std::filesystem::remove_all(world / "intropix");
    std::vector<uint8_t> p0(320 * 200, 0x07);
    uint8_t pal[768] = {};
    std::vector<uint8_t> ilbm = wbEncodeIlbm(p0.data(), 320, 200, pal, true);
    DltaBuilder d;
    d.column(3, 0, {1, 0, 4, 0xFF});
    std::vector<uint8_t> good = animFile({ilbm, deltaForm(d.data())});

    // an1_1: a FORM length far beyond the file and the work area.
    std::vector<uint8_t> huge = good;
    huge[4] = 0xFF;
    writeFile(world / "intropix/an1_1.anm", huge);
    // an2_4: cut in the middle of its first picture.
    writeFile(world / "intropix/an2_4.anm", std::vector<uint8_t>(good.begin(), good.begin() + 400));
    // an3_11: only a header, too short for a picture; an4_11: three bytes.
    writeFile(world / "intropix/an3_11.anm", std::vector<uint8_t>(good.begin(), good.begin() + 16));
    writeFile(world / "intropix/an4_11.anm", std::vector<uint8_t>(good.begin(), good.begin() + 3));
    open(world.root());
    ShowIntro();

    // an1_1 shows its picture and its one delta (2 frames), an2_4 one frame;
    // the two without a picture are passed over like missing files.
    uint32_t want =
        (FADE_BEFORE + FADE_IN + 2 * 60 + FADE_END) + (FADE_BEFORE + FADE_IN + 1 * 17 + FADE_END);
    EXPECT_EQ(DelayHook::count, want);
    EXPECT_EQ(framesShown(), 3);
    // The bell of file 0 frame 1 still rings: that frame was shown.
    ASSERT_EQ(soundCalls.size(), 2u);
    EXPECT_EQ(soundCalls[0].what, "prepare church.voc");
}

} // namespace

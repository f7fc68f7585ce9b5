// The screen: presentation, freeze and thaw, the 2x modes, pacing, the
// mouse position, layouts, start and end.
#include "gfx_fixture.h"

#include <utility>
#include <vector>

using ::testing::ExitedWithCode;

// The area handed to the platform is two pixels larger on each side than the one asked for, then
// cut to 320 x 240. In the second case x runs from 316 to 322 after growing and is cut at 320,
// which leaves a width of 4.
TEST_F(GfxTest, PresentGrowsByTwoAndClipsToTheScreen) {
    struct Case {
        int x, y, w, h;
        PlatRect shown;
    } cases[] = {
        {0, 0, 10, 10, {0, 0, 12, 12}},
        {318, 238, 2, 2, {316, 236, 4, 4}},
        {100, 50, 20, 10, {98, 48, 24, 14}},
        {-20, 0, 10, 10, {0, 0, 0, 0}}, // wholly outside after growing: nothing
    };
    for (const Case &c : cases) {
        testVideoClearPresented();
        gfxUpdateScreenRect(c.x, c.y, c.w, c.h);
        // A width of 0 in the table stands for no presentation, so the list must stay empty rather
        // than hold an empty rectangle.
        if (c.shown.w == 0) {
            EXPECT_TRUE(testVideoPresented().empty());
        } else {
            ASSERT_EQ(testVideoPresented().size(), 1u);
            EXPECT_EQ(testVideoPresented()[0], c.shown);
        }
    }
}

TEST_F(GfxTest, NestedFreezeOnlyOutermostThawPresents) {
    gfxScreenFreeze();
    gfxScreenFreeze();
    gfxClearArea(&MenuGC);
    gfxUpdateRect(0, 0, 10, 10);
    EXPECT_TRUE(testVideoPresented().empty());
    // The rectangle of an inner thaw is dropped, not merged: the outermost thaw must name the
    // whole area to be shown.
    gfxScreenThaw(&MenuGC, 0, 0, 5, 5);
    EXPECT_TRUE(testVideoPresented().empty());
    gfxScreenThaw(&MenuGC, 0, 0, 320, 60);
    ASSERT_EQ(testVideoPresented().size(), 1u);
    // The menu context begins at row 140: growing by two gives 138 and a height of 64, while the
    // sides are cut back to 320 columns.
    EXPECT_EQ(testVideoPresented()[0], (PlatRect{0, 138, 320, 64}));
    // A thaw without a freeze is ignored, and the count stays at 0.
    testVideoClearPresented();
    gfxScreenThaw(&MenuGC, 0, 0, 320, 60);
    EXPECT_TRUE(testVideoPresented().empty());
    EXPECT_EQ(ScreenFreezeCount, 0);
}

TEST_F(GfxTest, ThawClipsToItsContext) {
    gfxScreenFreeze();
    gfxScreenThaw(&LowerGC, 300, 130, 50, 50); // reaches out of the 320 x 140 area
    ASSERT_EQ(testVideoPresented().size(), 1u);
    // The cut to the context comes before the growing: 50 x 50 becomes 20 x 10, then two pixels
    // are added left, above and below, so rows 140 and 141 are presented although they lie outside
    // the context.
    EXPECT_EQ(testVideoPresented()[0], (PlatRect{298, 128, 22, 14}));
}

TEST_F(GfxTest, TwoXModeDoublesEveryPixel) {
    close();
    open(1, 12); // padded rows: everything must go by the pitch
    gfxSetRGB(nullptr, 5, 10, 20, 30);
    setPx(10, 20, 5);
    gfxUpdateScreenRect(10, 20, 1, 1);
    // The loop takes in a border of two window pixels around the doubled one, so a pixel written
    // too far to any side is caught.
    for (int y = 38; y < 44; y++)
        for (int x = 18; x < 24; x++) {
            bool in = x >= 20 && x <= 21 && y >= 40 && y <= 41;
            EXPECT_EQ(hw(x, y), in ? 0x000A141Eu : 0x0000100Cu) << x << "," << y;
        }
    // The presented rectangle of the window is the doubled, grown one.
    EXPECT_EQ(testVideoPresented().back(), (PlatRect{16, 36, 10, 10}));
}

TEST_F(GfxTest, LinearTwoXBlendsNeighboursAndRepeatsTheEdges) {
    close();
    open(2, 8);
    gfxSetRGB(nullptr, 1, 200, 100, 50);
    gfxSetRGB(nullptr, 2, 100, 50, 250);
    // Colour 0 is (0, 16, 12) in the scene layout.
    setPx(100, 100, 1);
    setPx(101, 100, 2);
    setPx(100, 101, 2);
    setPx(319, 239, 1);
    gfxUpdateScreenRect(0, 0, 320, 240);
    const uint32_t c0 = 0x0000100C, c1 = 0x00C86432, c2 = 0x006432FA;
    EXPECT_EQ(hw(200, 200), c1);
    EXPECT_EQ(hw(201, 200), gfxBlendPixels(c1, c2));
    // Worked out by hand, so that the test does not rest on gfxBlendPixels alone: red (200 + 100)
    // / 2 = 150, green 75, blue 150.
    EXPECT_EQ(hw(201, 200), 0x00964B96u);
    EXPECT_EQ(hw(202, 200), c2);
    EXPECT_EQ(hw(203, 200), gfxBlendPixels(c2, c0));
    // Odd rows blend the even rows above and below.
    EXPECT_EQ(hw(200, 201), gfxBlendPixels(c1, c2));
    // A pixel odd in both directions is blended from the finished pixels above and below, which
    // are already blends across. One mean over four source pixels could round differently.
    EXPECT_EQ(hw(201, 201), gfxBlendPixels(hw(201, 200), hw(201, 202)));
    // Right edge: the last pixel's right neighbour is itself; bottom row: itself.
    EXPECT_EQ(hw(638, 478), c1);
    EXPECT_EQ(hw(639, 478), c1);
    EXPECT_EQ(hw(639, 479), c1);
    EXPECT_EQ(hw(637, 478), gfxBlendPixels(c0, c1));
}

TEST_F(GfxTest, BlendIsTheMeanOfEachChannel) {
    close();
    open(2);
    // The fixed seed gives the same pairs on every run, so a failure can be repeated.
    uint32_t seed = 5;
    for (int i = 0; i < 2000; i++) {
        seed = seed * 1103515245u + 12345u;
        uint32_t a = seed;
        seed = seed * 1103515245u + 12345u;
        uint32_t b = seed;
        uint32_t want = 0;
        // Each channel is shifted down before adding, so no carry reaches its neighbour, and an
        // odd sum rounds down. Bits outside the three masks must come out as 0, though a and b
        // have them set at random.
        for (auto [m, s] : {std::pair{Rmask, Rshift}, {Gmask, Gshift}, {Bmask, Bshift}})
            want |= ((((a & m) >> s) + ((b & m) >> s)) >> 1) << s;
        ASSERT_EQ(gfxBlendPixels(a, b), want) << std::hex << a << " " << b;
    }
}

TEST_F(GfxTest, FrameWaitsAlternateOnAFixedDeadline) {
    testPlatResetClock();
    NextTickTime = 0;
    std::vector<uint32_t> times;
    for (int i = 0; i < 4; i++) {
        gfxWaitTOF();
        times.push_back(platGetTicks());
    }
    // The waits go in pairs, one returning at once and the next lasting until the deadline 40 ms
    // on. A single wait is therefore no measure of time, but 100 of them take 50 x 40 = 2000 ms.
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 40, 40, 80}));
    for (int i = 4; i < 100; i++)
        gfxWaitTOF();
    EXPECT_EQ(platGetTicks(), 2000u);
    // A fade tick shares the deadline with a step of 20.
    testPlatResetClock();
    NextTickTime = 0;
    gfxWaitFadeTick();
    gfxWaitTOF();
    // The fade tick returns at 0 with the deadline at 20, and the frame wait then runs up to it.
    EXPECT_EQ(platGetTicks(), 20u);
    // Time spent elsewhere past the deadline is not made up.
    testPlatAdvance(500);
    gfxWaitTOF();
    EXPECT_EQ(platGetTicks(), 520u);
    // The new deadline counts from the present time, 520 + 40, and not from the missed one at 20.
    EXPECT_EQ(NextTickTime, 560u);
}

TEST_F(GfxTest, MousePositionIsScaledAndRelative) {
    // Starting from 1 shows that the 0 expected for y is really written.
    uint16_t x = 1, y = 1;
    testEvSetMouse(5, 100, 0);
    gfxGetMouseXY(&MenuGC, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 0); // above the context's origin
    gfxGetMouseXY(&MenuGC, nullptr, nullptr);
    close();
    open(1);
    testEvSetMouse(100, 300, 0);
    gfxGetMouseXY(&MenuGC, &x, &y);
    // In the doubled mode the window position is halved first, to (50, 150), and the context's
    // origin at row 140 is taken off after that.
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 10);
}

TEST_F(GfxTest, VideoModesSetLayoutColoursAndClear) {
    gfxSetVideoMode(2);
    EXPECT_EQ(u_gc, &LSUpperGC);
    EXPECT_EQ(l_gc, &LowerGC);
    EXPECT_EQ(m_gc, &LSMenuGC);
    EXPECT_EQ(color(0), (PlatColor{0, 16, 12}));
    fillScreen(7);
    gfxSetVideoMode(3); // records only
    EXPECT_EQ(GfxBase.videoMode, 3);
    EXPECT_EQ(m_gc, &LSMenuGC);
    EXPECT_EQ(px(5, 5), 7);
    gfxSetVideoMode(1);
    EXPECT_EQ(u_gc, &LowerGC);
    EXPECT_EQ(m_gc, &MenuGC);
    EXPECT_EQ(color(255), (PlatColor{63, 63, 63}));
    // The empty rectangle leaves nothing out, so the whole screen must be 0: setting mode 1 has
    // wiped the 7s that mode 3 left standing.
    EXPECT_EQ(changedOutside(0, 0, 0, 0, 0), 0);
}

TEST_F(GfxTest, RefreshRestoresTheSavedScreen) {
    fillScreen(3);
    gfxPrepareRefresh();
    fillScreen(9);
    testVideoClearPresented();
    gfxRefresh();
    EXPECT_EQ(changedOutside(0, 0, 0, 0, 3), 0);
    ASSERT_EQ(testVideoPresented().size(), 1u);
    EXPECT_EQ(testVideoPresented()[0], (PlatRect{0, 0, 320, 240}));
}

TEST_F(GfxTest, StartAndEndGiveEverythingBackAndEndTwice) {
    close();
    // Measured with the module closed, so that the comparison below covers all that one start and
    // end allocate.
    int32_t before = memGetAllocatedMem();
    open(1);
    EXPECT_FALSE(testVideoCursorShown());
    EXPECT_EQ(testVideoSurfaceCount(), 2); // drawing surface and the true-colour copy
    close();
    EXPECT_EQ(memGetAllocatedMem(), before);
    EXPECT_EQ(testVideoSurfaceCount(), 0);
    EXPECT_FALSE(platVideoWasInit());
    gfxDone(); // a second end is harmless
    gfxSetCaption("Zar Brak!");
    EXPECT_STREQ(testVideoCaption(), "Zar Brak!");
}

using GfxDeathTest = GfxTest;

TEST_F(GfxDeathTest, FailedVideoStartIsFatal) {
    close();
    hxDefaultSettings();
    dskSetRootPath(DERBRAK_WORLD_DIR);
    testVideoReset();
    testVideoFailMode(true);
    // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test program
    // and the settings made here stay in force for the next case.
    EXPECT_EXIT(gfxInit(), ExitedWithCode(20), "SDL_SetVideoMode: test platform");
    setup.gfxMode = 1;
    EXPECT_EXIT(gfxInit(), ExitedWithCode(20), "SDL_SetVideoMode: test platform");
    testVideoReset();
    testVideoFailInit(true);
    EXPECT_EXIT(gfxInit(), ExitedWithCode(20), "SDL_InitSubSystem: test platform");
    testVideoReset();
    GC gc;
    // Column 400 lies outside the 320 columns of the screen, and such a context ends the program
    // instead of being cut to fit.
    EXPECT_EXIT(gfxInitGC(&gc, 400, 0, 10, 10, 0, 15, nullptr), ExitedWithCode(20), "gfxInitGC");
}

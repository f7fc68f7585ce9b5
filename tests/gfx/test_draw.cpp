// Contexts, blits, primitives, raster ports, palettes and fades.
#include "gfx_fixture.h"

#include <cstring>
#include <vector>

// Checks what drawing calls leave on the screen, which rectangles they present and how fades step
// from colour to colour. The clipping cases need no fixture; the other tests run on DrawTest,
// which gives them a source picture free of zeros. Drawing tests read single pixels and then look
// for changes outside the expected area, while fade tests read the log of colour changes through
// historyOf. These logs add up, so a test clears them before a step that it judges alone.
TEST(GfxClip, Intersections) {
    // The second box is cut to the first: rows 100 to 149 against 140 to 199 leave 140 to 149, so
    // height 10. Boxes that do not overlap, even if they touch as at x 320, give 0, 0, -1, -1 and
    // not a zero size.
    struct Case {
        int bx, by, bw, bh, rx, ry, rw, rh;
        ClipResult want;
    } cases[] = {
        {0, 0, 320, 240, 300, 10, 50, 20, {300, 10, 20, 20}},
        {0, 0, 320, 240, 320, 0, 10, 10, {0, 0, -1, -1}},
        {0, 0, 320, 240, -2, -2, 14, 14, {0, 0, 12, 12}},
        {0, 140, 320, 60, 10, 100, 20, 50, {10, 140, 20, 10}},
        {0, 0, 320, 240, -30, 0, 20, 5, {0, 0, -1, -1}},
    };
    for (const Case &c : cases) {
        ClipResult r;
        gfxClipRect(&r, c.bx, c.by, c.bw, c.bh, c.rx, c.ry, c.rw, c.rh);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
    }
}

class DrawTest : public GfxTest {
  protected:
    void SetUp() override {
        GfxTest::SetUp();
        gfxInitMemRastPort(&port, 320, 240);
        // No pixel is 0, the value of the untouched screen, so a copied pixel cannot pass for one
        // left alone. Since 320 is no multiple of 200, neighbouring rows differ and a blit from
        // the wrong row shows.
        for (int i = 0; i < 320 * 240; i++)
            port.pixels[i] = uint8_t(1 + i % 200);
    }
    void TearDown() override {
        gfxDoneMemRastPort(&port);
        GfxTest::TearDown();
    }
    MemRastPort port{};
};

TEST_F(DrawTest, BlitIsCutByTheContextAndPresentsWhatItDrew) {
    // MenuGC covers screen rows 140 to 199, so y 50 is row 190 and only 10 of the 20 rows fit.
    gfxBlit(&MenuGC, &port, 0, 0, 0, 50, 320, 20, 0);
    for (int y = 190; y < 200; y++)
        EXPECT_EQ(px(7, y), port.pixels[(y - 190) * 320 + 7]);
    EXPECT_EQ(changedOutside(0, 190, 320, 10, 0), 0);
    ASSERT_EQ(testVideoPresented().size(), 1u);
    // The drawn area grows by 2 pixels on each side and is then cut at the screen: 190 - 2 = 188
    // and 10 + 4 = 14, but the width stays 320.
    EXPECT_EQ(testVideoPresented()[0], (PlatRect{0, 188, 320, 14}));
}

TEST_F(DrawTest, BlitIsCutByItsSourcePort) {
    MemRastPort floor{};
    gfxInitMemRastPort(&floor, 320, 32);
    memset(floor.pixels, 9, 320 * 32);
    gfxBlit(&LowerGC, &floor, 0, 0, 0, 0, 320, 40, 0);
    EXPECT_EQ(px(0, 31), 9);
    EXPECT_EQ(px(0, 32), 0);
    EXPECT_EQ(changedOutside(0, 0, 320, 32, 0), 0);
    gfxDoneMemRastPort(&floor);
}

TEST_F(DrawTest, TransparentBlitSkipsColourZero) {
    MemRastPort clear{};
    gfxInitMemRastPort(&clear, 320, 240);
    fillScreen(4);
    // Source pixel (1, 1) lands on (11, 11). The other 24 pixels of the 5 by 5 blit are 0 and must
    // leave the 4 behind them.
    clear.pixels[1 * 320 + 1] = 6;
    gfxBlit(&LowerGC, &clear, 0, 0, 10, 10, 5, 5, 1);
    EXPECT_EQ(px(11, 11), 6);
    EXPECT_EQ(changedOutside(11, 11, 1, 1, 4), 0);
    EXPECT_EQ(testVideoPresented().size(), 1u);
    gfxDoneMemRastPort(&clear);
}

TEST_F(DrawTest, PensRectanglesLinesAndCursor) {
    gfxSetPens(&LowerGC, 20, 21, 22);
    // A pen of 255 keeps its old value, so only the outline pen changes here.
    gfxSetPens(&LowerGC, 255, 255, 30);
    EXPECT_EQ(LowerGC.fgPen, 20);
    EXPECT_EQ(LowerGC.bgPen, 21);
    EXPECT_EQ(LowerGC.outlinePen, 30);

    gfxRectFill(&MenuGC, 5, 5, 5, 5);
    EXPECT_EQ(px(5, 145), MenuGC.outlinePen);
    EXPECT_EQ(changedOutside(5, 145, 1, 1, 0), 0);

    fillScreen(0);
    // The corners may come in reverse order and both belong to the rectangle: 0 to 10 gives 11 by
    // 11 pixels, an outline in 30 around a fill in 20.
    gfxRectFill(&LowerGC, 10, 10, 0, 0);
    EXPECT_EQ(px(0, 0), 30);
    EXPECT_EQ(px(10, 10), 30);
    EXPECT_EQ(px(10, 5), 30);
    EXPECT_EQ(px(1, 1), 20);
    EXPECT_EQ(px(9, 9), 20);
    EXPECT_EQ(changedOutside(0, 0, 11, 11, 0), 0);

    fillScreen(0);
    testVideoClearPresented();
    gfxMoveCursor(&LowerGC, 10, 10);
    gfxDraw(&LowerGC, 10, 3);
    for (int y = 0; y < 15; y++)
        EXPECT_EQ(px(10, y), y >= 3 && y <= 10 ? 20 : 0);
    EXPECT_EQ(changedOutside(10, 3, 1, 8, 0), 0);
    EXPECT_EQ(LowerGC.cursorX, 10);
    EXPECT_EQ(LowerGC.cursorY, 3);
    EXPECT_EQ(testVideoPresented().back(), (PlatRect{8, 1, 5, 12}));
    gfxDraw(&LowerGC, 20, 20); // neither axis: nothing, but the cursor moves
    EXPECT_EQ(changedOutside(10, 3, 1, 8, 0), 0);
    EXPECT_EQ(LowerGC.cursorX, 20);
    EXPECT_EQ(LowerGC.cursorY, 20);
    gfxDraw(&LowerGC, 400, 20); // outside the context: nothing at all
    EXPECT_EQ(LowerGC.cursorX, 20);

    // Moving clamps x 400 to 319, where gfxDraw ignores such a target. The cursor is kept in
    // screen coordinates, so y 5 becomes 145.
    gfxMoveCursor(&MenuGC, 400, 5);
    EXPECT_EQ(MenuGC.cursorX, 319);
    EXPECT_EQ(MenuGC.cursorY, 145);
}

TEST_F(DrawTest, MemBlitModes) {
    MemRastPort a{}, b{};
    gfxInitMemRastPort(&a, 4, 1);
    gfxInitMemRastPort(&b, 4, 1);
    struct Case {
        uint32_t mode;
        uint8_t s, d, want;
    } cases[] = {
        {0, 0x40, 0x47, 0x40}, {0, 0x00, 0x47, 0x00}, {1, 0x00, 0x47, 0x47}, {1, 0x12, 0x47, 0x12},
        {2, 0x40, 0x47, 0x07}, {3, 0x40, 0x07, 0x47}, {4, 0x40, 0x07, 0x07},
    };
    for (const Case &c : cases) {
        a.pixels[0] = c.s;
        b.pixels[0] = c.d;
        BlitRect sr{0, 0, 1, 1}, dr{0, 0, 1, 1};
        // Mode 0 copies a zero too, mode 1 skips it. Mode 2 takes 0x40 out of 0x47, mode 3 adds it
        // to 0x07 and mode 4 leaves 0x07 as it was.
        MemBlit(&a, &sr, &b, &dr, c.mode);
        EXPECT_EQ(b.pixels[0], c.want) << "mode " << c.mode;
    }
    // Cut by both ports: 3 columns fit behind x 1 of a 4-wide port.
    memset(a.pixels, 5, 4);
    memset(b.pixels, 0, 4);
    BlitRect sr{0, 0, 10, 10}, dr{1, 0, 10, 10};
    MemBlit(&a, &sr, &b, &dr, 0);
    EXPECT_EQ(std::vector<uint8_t>(b.pixels, b.pixels + 4), (std::vector<uint8_t>{0, 5, 5, 5}));
    gfxDoneMemRastPort(&a);
    gfxDoneMemRastPort(&b);
}

TEST_F(DrawTest, ScratchCopiesStopAtTheSmallerPort) {
    memset(ScratchRP.pixels, 1, 320 * 240);
    ScratchRP.palette[3] = 77;
    // The landscape buffer is larger than the scratch picture.
    memset(LSRPInMem.pixels, 2, GFX_LS_WIDTH * GFX_LS_HEIGHT);
    gfxMemToScratch(&LSRPInMem);
    EXPECT_EQ(ScratchRP.pixels[320 * 240 - 1], 2);
    gfxScratchToMem(&LSRPInMem);
    EXPECT_EQ(LSRPInMem.pixels[320 * 240], 2);
    EXPECT_EQ(LSRPInMem.palette[3], 0);
    // Both ports hold 2 by now, so a fresh value is needed to tell copied pixels from untouched
    // ones: the 3 must end exactly at pixel 320 * 240 - 1.
    memset(ScratchRP.pixels, 3, 320 * 240);
    gfxScratchToMem(&LSRPInMem);
    EXPECT_EQ(LSRPInMem.pixels[320 * 240 - 1], 3);
    EXPECT_EQ(LSRPInMem.pixels[320 * 240], 2);
    gfxScratchToMem(&LSFloorRPInMem);
    EXPECT_EQ(LSFloorRPInMem.pixels[320 * 32 - 1], 3);
    gfxScratchToMem(nullptr);
    gfxMemToScratch(nullptr);
}

// Colour c as it was set on the screen, one entry per change that touched it.
static std::vector<PlatColor> historyOf(int c) {
    std::vector<PlatColor> out;
    // A change counts if its range holds c, even when it sets the value c already had. Changes to
    // other surfaces are left out.
    for (const TestColorChange &ch : testVideoColorChanges())
        if (ch.surface == Screen && c >= ch.first && c < ch.first + int(ch.colors.size()))
            out.push_back(ch.colors[c - ch.first]);
    return out;
}

TEST_F(DrawTest, FadeInPassesThroughTheBaseColour) {
    Palette p{};
    p[3 * 10] = 200, p[3 * 10 + 1] = 100, p[3 * 10 + 2] = 50;
    gfxSetColorRange(10, 10);
    // Without a context the fade uses the range set above and the whole screen. The log holds n +
    // 3 entries: black, the base (0, 16, 12), n steps and the exact colour. Blue goes from 12 to
    // 50 in steps of 9.5, rounded down: 21, 31, 40, 50.
    gfxChangeColors(nullptr, 4, GFX_FADE_IN, p);
    std::vector<PlatColor> want = {{0, 0, 0},     {0, 16, 12},    {50, 37, 21},  {100, 58, 31},
                                   {150, 79, 40}, {200, 100, 50}, {200, 100, 50}};
    EXPECT_EQ(historyOf(10), want);
    // Each pass presents the area before it changes the colours, then one more.
    EXPECT_EQ(testVideoPresented().size(), 7u);
    EXPECT_EQ(testVideoPresented()[0], (PlatRect{0, 0, 320, 240}));
}

TEST_F(DrawTest, FadeOutAndOddStepCounts) {
    gfxSetRGB(nullptr, 10, 200, 100, 50);
    testVideoClearColorChanges();
    gfxSetColorRange(10, 10);
    // Fading out takes no palette; it starts from the colour set by gfxSetRGB and passes the base
    // on its way to black.
    gfxChangeColors(nullptr, 1, GFX_FADE_OUT, nullptr);
    EXPECT_EQ(historyOf(10), (std::vector<PlatColor>{{200, 100, 50}, {0, 16, 12}, {0, 0, 0}}));

    // n = 0 counts as 1; green below the base fades through values below it.
    Palette p{};
    p[3 * 10 + 1] = 10;
    testVideoClearColorChanges();
    gfxChangeColors(nullptr, 0, GFX_FADE_IN, p);
    EXPECT_EQ(historyOf(10).size(), 4u);
    testVideoClearColorChanges();
    gfxChangeColors(nullptr, 2, GFX_FADE_IN, p);
    std::vector<PlatColor> h = historyOf(10);
    ASSERT_EQ(h.size(), 5u);
    // Entry 2 is the first of two steps, halfway from the base: green 16 to 10 gives 13, blue 12
    // to 0 gives 6.
    EXPECT_EQ(h[2], (PlatColor{0, 13, 6}));

    // 20 steps use step 6: the last pass reaches 120, then the exact colour.
    p[3 * 10] = 128;
    testVideoClearColorChanges();
    gfxChangeColors(nullptr, 20, GFX_FADE_IN, p);
    h = historyOf(10);
    ASSERT_EQ(h.size(), 23u);
    EXPECT_EQ(h[21].r, 120);
    EXPECT_EQ(h[22].r, 128);

    // A context's fade works on its own range and presents its area.
    testVideoClearColorChanges();
    testVideoClearPresented();
    gfxChangeColors(&MenuGC, 1, GFX_FADE_OUT, nullptr);
    EXPECT_EQ(testVideoColorChanges().back().first, 191);
    EXPECT_EQ(testVideoColorChanges().back().colors.size(), 65u);
    EXPECT_EQ(testVideoPresented()[0], (PlatRect{0, 138, 320, 64}));
}

TEST_F(DrawTest, EmptyRangeRunsThePassesAndChangesNothing) {
    // A first colour above the last makes the range empty. The fade must still present n + 3 = 5
    // times and take its time, so the pace does not depend on the range.
    gfxSetColorRange(20, 10);
    uint32_t t0 = platGetTicks();
    gfxChangeColors(nullptr, 2, GFX_FADE_IN, ScratchRP.palette);
    EXPECT_TRUE(testVideoColorChanges().empty());
    EXPECT_EQ(testVideoPresented().size(), 5u);
    EXPECT_GT(platGetTicks(), t0);
}

TEST_F(DrawTest, SetRGBPresentsEvenWhenFrozenAndPermanentColours) {
    gfxScreenFreeze();
    // Only the low byte of the index counts, so 256 + 15 sets colour 15. The presents are counted
    // before the thaw, so that one made by the thaw could not be mistaken for this one.
    gfxSetRGB(nullptr, 256 + 15, 63, 63, 63);
    EXPECT_EQ(color(15), (PlatColor{63, 63, 63}));
    ASSERT_EQ(testVideoPresented().size(), 1u);
    gfxScreenThaw(&LowerGC, 0, 0, 0, 0);

    hxSetPermanentColors();
    EXPECT_EQ(color(248), (PlatColor{116, 224, 142}));
    EXPECT_EQ(color(251), (PlatColor{128, 29, 75}));
    EXPECT_EQ(color(254), (PlatColor{0, 0, 0}));
    EXPECT_EQ(color(255), (PlatColor{63, 63, 63}));
    Palette now;
    gfxGetPaletteFromReg(now);
    EXPECT_EQ(now[3 * 249], 224);
}

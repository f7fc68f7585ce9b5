// The landscape buffer, its window and the sprites over it.
#include "gfx_fixture.h"

#include <cstring>

class LandscapeTest : public GfxTest {
  protected:
    void SetUp() override {
        GfxTest::SetUp();
        gfxSetVideoMode(2);
        // Every buffer pixel tells its place: column / 4 in the low bits.
        for (int y = 0; y < GFX_LS_HEIGHT; y++)
            for (int x = 0; x < GFX_LS_WIDTH; x++)
                LSRPInMem.pixels[y * GFX_LS_WIDTH + x] = uint8_t((x / 4) & 0x3F);
        BobInitLists();
        memset(BobRPInMem.pixels, 0, 320 * 240);
        testVideoClearPresented();
    }
};

TEST_F(LandscapeTest, ReadAndFillAreClampedToTheBuffer) {
    LSRPInMem.pixels[(GFX_LS_HEIGHT - 1) * GFX_LS_WIDTH + GFX_LS_WIDTH - 1] = 0x55;
    EXPECT_EQ(gfxLSReadPixel(700, 300), 0x55);
    gfxLSRectFill(10, 20, 5, 300, 7);
    for (int y = 0; y < GFX_LS_HEIGHT; y++)
        for (int x = 3; x < 13; x++)
            ASSERT_EQ(LSRPInMem.pixels[y * GFX_LS_WIDTH + x] == 7, y >= 20 && x >= 5 && x <= 10)
                << x << "," << y;
    gfxLSRectFill(700, 300, 800, 400, 9); // nothing inside the buffer
    EXPECT_EQ(gfxLSReadPixel(639, 255), 0x55);
}

TEST_F(LandscapeTest, WindowShowsTheViewportAndPresentsOnce) {
    gfxNCH4SetViewPort(100, 10);
    EXPECT_EQ(px(0, 0), 25); // column 100
    EXPECT_EQ(px(319, 127), (419 / 4) & 0x3F);
    EXPECT_EQ(px(0, 128), 0); // the menu area is not touched
    ASSERT_EQ(testVideoPresented().size(), 1u);
    EXPECT_EQ(testVideoPresented()[0], (PlatRect{0, 0, 320, 130}));

    gfxNCH4SetViewPort(30, 0);
    gfxNCH4Scroll(-50, 0);
    EXPECT_EQ(ScrX, 0);
    gfxNCH4SetViewPort(300, 0);
    gfxNCH4Scroll(400, 300);
    EXPECT_EQ(ScrX, 639);
    EXPECT_EQ(ScrY, 255);
    // One column of the buffer is left to show; the rest keeps its picture.
    EXPECT_EQ(px(0, 0), (639 / 4) & 0x3F);
    EXPECT_EQ(px(1, 0), ((300 + 1) / 4) & 0x3F);
}

TEST_F(LandscapeTest, DarknessClearsAndSetsTheLitBit) {
    LSRPInMem.pixels[0] = 0x47;
    LSRPInMem.pixels[1] = 0x00;
    gfxSetDarkness(1);
    EXPECT_EQ(LSRPInMem.pixels[0], 0x07);
    EXPECT_EQ(LSRPInMem.pixels[1], 0x00);
    gfxSetDarkness(0);
    EXPECT_EQ(LSRPInMem.pixels[0], 0x47);
    EXPECT_EQ(LSRPInMem.pixels[1], 0x40);
    EXPECT_EQ(px(0, 0), 0x47);
}

TEST_F(LandscapeTest, SpritesAreDrawnInSlotOrderAndCut) {
    // Sheet: a 14 x 14 block of colour 100 at (0, 0), one of 101 at (14, 0).
    for (int y = 0; y < 14; y++)
        for (int x = 0; x < 28; x++)
            BobRPInMem.pixels[y * 320 + x] = x < 14 ? 100 : 101;
    BobRPInMem.pixels[0] = 0; // a transparent corner
    gfxNCH4SetViewPort(50, 20);
    uint16_t a = BobInit(14, 14);
    for (uint16_t i = 1; i < 7; i++)
        BobInit(1, 1);
    uint16_t b = BobInit(14, 14);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 7);
    BobSet(a, 60, 30, 0, 0);
    BobSet(b, 65, 30, 14, 0);
    BobVis(a);
    BobVis(b);
    EXPECT_EQ(px(10, 10), 15); // the transparent corner shows the buffer
    EXPECT_EQ(px(11, 10), 100);
    EXPECT_EQ(px(15, 10), 101); // the later slot covers the earlier
    EXPECT_EQ(px(28, 23), 101);

    // Left of the viewport by one pixel: wraps and is not drawn at all.
    BobSet(a, 49, 30, 0, 0);
    BobInVis(b);
    EXPECT_NE(px(0, 10), 100);
    EXPECT_NE(px(5, 10), 100);
    // Near the right edge of the window: only 5 columns show.
    BobSet(a, 50 + 315, 30, 0, 0);
    BobVis(a);
    EXPECT_EQ(px(315, 11), 100);
    EXPECT_EQ(px(319, 11), 100);

    BobDone(a);
    EXPECT_EQ(BobGet(a)->flags, 0u);
    EXPECT_EQ(BobInit(3, 3), a); // the freed slot is taken again
    EXPECT_EQ(BobSet(300, 0, 0, 0, 0), 1);
    EXPECT_EQ(BobGet(300), nullptr);
}

TEST_F(LandscapeTest, AFullListGives256) {
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(BobInit(2, 2), i);
    EXPECT_EQ(BobInit(2, 2), 256);
    testVideoClearPresented();
    BobVis(256); // only redraws
    BobDone(256);
    EXPECT_EQ(testVideoPresented().size(), 1u);
}

TEST_F(LandscapeTest, PutsCombineIntoTheBuffer) {
    MemRastPort src{};
    gfxInitMemRastPort(&src, 8, 8);
    memset(src.pixels, 0x40, 64);
    src.pixels[0] = 0;
    memset(LSRPInMem.pixels, 0x07, GFX_LS_WIDTH * GFX_LS_HEIGHT);
    gfxLSPutSet(&src, 0, 0, 600, 250, 8, 8);
    EXPECT_EQ(gfxLSReadPixel(601, 250), 0x47);
    EXPECT_EQ(gfxLSReadPixel(600, 250), 0x07);
    gfxLSPutClr(&src, 0, 0, 600, 250, 8, 8);
    EXPECT_EQ(gfxLSReadPixel(601, 250), 0x07);
    gfxLSPutMsk(&src, 0, 0, 636, 254, 8, 8); // cut at the buffer's corner
    EXPECT_EQ(gfxLSReadPixel(637, 255), 0x40);
    EXPECT_EQ(gfxLSReadPixel(636, 254), 0x07);
    gfxLSPut(&src, 0, 0, 0, 0, 8, 8);
    EXPECT_EQ(gfxLSReadPixel(0, 0), 0);
    gfxDoneMemRastPort(&src);
}

// The SDL implementation of the video and event parts, on SDL's dummy
// video driver, and the screen of the game on top of it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/base.h"
#include "base/disk.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/platform.h"
#include "platform/platform_events.h"
#include "platform/platform_video.h"

// Runs the platform's video and event calls, then the game screen built on them, with no real
// display or sound device. Each test opens video itself, directly or through gfxInit, on the
// platform started in SetUp. TearDown calls gfxDone even when a test has already closed its video,
// so gfxDone has to cope with nothing being open.
class SdlVideoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The drivers must be chosen before platInit, because SDL reads these variables when it
        // starts up; the 1 overrides a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(platInit());
        hxDefaultSettings();
        setup.debugLevel = 0;
        setup.fullscreen = 0;
        dskSetRootPath(DERBRAK_WORLD_DIR);
    }
    void TearDown() override {
        gfxDone();
        platQuit();
    }
    // The pitch counts bytes, so the row is found on the byte pointer before the cast lets x count
    // 32-bit pixels.
    static uint32_t hw(int x, int y) {
        return reinterpret_cast<const uint32_t *>(HWScreen->pixels +
                                                  size_t(y) * HWScreen->pitch)[x];
    }
};

TEST_F(SdlVideoTest, SurfacesOfBothDepths) {
    ASSERT_TRUE(platVideoInit());
    EXPECT_TRUE(platVideoWasInit());
    PlatSurface *s = platVideoSetMode(320, 240, 8, false);
    ASSERT_NE(s, nullptr) << platGetError();
    EXPECT_EQ(s->bpp, 8);
    EXPECT_EQ(s->w, 320);
    EXPECT_GE(s->pitch, 320);
    PlatColor c{1, 2, 3};
    platSurfaceSetColors(s, &c, 5, 1);
    PlatRect r{0, 0, 320, 240};
    platVideoUpdateRects(&r, 1);

    PlatSurface *t = platSurfaceCreate(321, 241, 32);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bpp, 32);
    EXPECT_GE(t->pitch, 321 * 4);
    EXPECT_EQ(t->rmask, 0xFFu << t->rshift);
    EXPECT_EQ(t->gmask, 0xFFu << t->gshift);
    EXPECT_EQ(t->bmask, 0xFFu << t->bshift);
    platSurfaceLock(t);
    // Row 240, column 320: at the smallest pitch allowed, 1284, this is byte 309440.
    t->pixels[t->pitch * 240 + 320 * 4] = 1; // the last pixel is there
    platSurfaceUnlock(t);
    platSurfaceFree(t);
    platVideoSetCaption("Zar Brak!");
    platVideoShowCursor(false);
    platVideoQuit();
    EXPECT_FALSE(platVideoWasInit());
}

TEST_F(SdlVideoTest, GameScreenInEveryMode) {
    for (int mode : {0, 1, 2}) {
        // Set before gfxInit; the gfxDone ending each pass lets the next mode start afresh.
        setup.gfxMode = mode;
        gfxInit();
        ASSERT_NE(Screen, nullptr);
        gfxSetRGB(nullptr, 7, 200, 100, 50);
        gfxSetPens(&LowerGC, 7, 0, 7);
        gfxRectFill(&LowerGC, 10, 20, 12, 22);
        EXPECT_EQ(Screen->pixels[21 * Screen->pitch + 11], 7);
        // The rectangle includes its bottom row 22, so row 23 is the first one left untouched.
        EXPECT_EQ(Screen->pixels[23 * Screen->pitch + 11], 0);
        if (mode) {
            ASSERT_NE(HWScreen, nullptr);
            EXPECT_EQ(HWScreen->w, 640);
            // Built from the shifts, since the channel order depends on the surface.
            uint32_t want = (200u << Rshift) | (100u << Gshift) | (50u << Bshift);
            // Screen pixel (11, 21) doubles to (22..23, 42..43); these are two opposite corners of
            // that block.
            EXPECT_EQ(hw(22, 42), want);
            EXPECT_EQ(hw(23, 43), want);
            if (mode == 1) {
                // x 19 halves to 9, just left of the rectangle; mode 1 expects a tint there, not
                // black.
                EXPECT_EQ(hw(19, 40), (0u << Rshift) | (16u << Gshift) | (12u << Bshift));
            }
        }
        // Starting from 9 shows that the call really wrote the 0.
        uint16_t x = 9, y = 9;
        gfxGetMouseXY(&MenuGC, &x, &y);
        EXPECT_EQ(y, 0);
        gfxDone();
        EXPECT_FALSE(platVideoWasInit());
    }
}

TEST_F(SdlVideoTest, EventsAndDevices) {
    ASSERT_TRUE(platVideoInit());
    ASSERT_NE(platVideoSetMode(320, 240, 8, false), nullptr);
    inpOpenAllInputDevs(); // a machine without a joystick is fine
    PlatEvent e;
    platPumpEvents();
    // Start-up may queue events, so they are drained before an empty queue is expected.
    while (platPollEvent(&e)) {
    }
    EXPECT_FALSE(platPollEvent(&e));
    int mx = -1, my = -1;
    platGetMouseState(&mx, &my);
    EXPECT_GE(mx, 0);
    inpCloseAllInputDevs();
    EXPECT_FALSE(platJoystickWasInit());
    platVideoQuit();
}

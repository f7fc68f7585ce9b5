// A screen on the test platform, opened on the sample world or on a data
// root of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/base.h"
#include "base/disk.h"
#include "base/memory.h"
#include "gfx/bob.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"

// Brings up a fresh screen for each test and tears it down afterwards, with helpers that read and
// write its pixels directly. SetUp() opens mode 0 on the sample world. A test that needs another
// mode, pitch or data root calls close() and then open() with its own values, since open() does
// not close a screen that is already up.
class GfxTest : public ::testing::Test {
  protected:
    void SetUp() override { open(0); }
    void TearDown() override { close(); }

    // Settings, pitch padding, clock and data root are all in place before gfxInit() runs, so the
    // screen starts from them.
    void open(int mode, int pitchPadding = 0, const std::string &root = DERBRAK_WORLD_DIR) {
        hxDefaultSettings();
        setup.debugLevel = 0;
        setup.gfxMode = mode;
        testVideoReset();
        testVideoSetPitchPadding(pitchPadding);
        testEvReset();
        testPlatResetClock();
        dskSetRootPath(root.c_str());
        gfxInit();
        NextTickTime = 0;
        // Forget what start-up itself presented or recoloured, so a test counts just its own
        // effects.
        testVideoClearPresented();
        testVideoClearColorChanges();
        opened = true;
    }
    void close() {
        // The flag lets a test close early without TearDown() calling gfxDone() twice.
        if (opened) gfxDone();
        BobReset();
        opened = false;
    }

    // Rows are pitch bytes apart, which padding can make more than the width. Coordinates are not
    // checked.
    uint8_t px(int x, int y) const { return Screen->pixels[size_t(y) * Screen->pitch + x]; }
    void setPx(int x, int y, uint8_t c) { Screen->pixels[size_t(y) * Screen->pitch + x] = c; }
    uint32_t hw(int x, int y) const {
        // This pitch counts bytes too, so the row is found before the cast to 32-bit pixels.
        return reinterpret_cast<const uint32_t *>(HWScreen->pixels +
                                                  size_t(y) * HWScreen->pitch)[x];
    }
    PlatColor color(int index) const { return testVideoColor(Screen, index); }
    // Pixels of the screen that differ from colour c outside the rectangle.
    int changedOutside(int x, int y, int w, int h, uint8_t c) const {
        int n = 0;
        for (int j = 0; j < SCREEN_HEIGHT; j++)
            for (int i = 0; i < SCREEN_WIDTH; i++) {
                // Right and bottom edges are exclusive: x = 10, w = 5 covers columns 10 to 14.
                bool inside = i >= x && i < x + w && j >= y && j < y + h;
                if (!inside && px(i, j) != c) n++;
            }
        return n;
    }
    void fillScreen(uint8_t c) {
        for (int j = 0; j < SCREEN_HEIGHT; j++)
            for (int i = 0; i < SCREEN_WIDTH; i++)
                setPx(i, j, c);
    }

    bool opened = false;
};

inline bool operator==(const PlatRect &a, const PlatRect &b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
inline bool operator==(const PlatColor &a, const PlatColor &b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
inline std::ostream &operator<<(std::ostream &o, const PlatRect &r) {
    return o << "(" << r.x << "," << r.y << "," << r.w << "," << r.h << ")";
}
inline std::ostream &operator<<(std::ostream &o, const PlatColor &c) {
    // Without int(), byte-sized channels would print as characters.
    return o << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

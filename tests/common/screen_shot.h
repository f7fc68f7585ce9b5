// Copies of the test platform's screen, and how to find a text on one.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "platform/test/platform_test_video.h"

typedef std::vector<uint8_t> Shot; // 320 x 240 screen pixels

inline Shot testScreenShot() {
    PlatSurface *s = testVideoScreen();
    Shot shot(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        memcpy(&shot[size_t(y) * SCREEN_WIDTH], s->pixels + size_t(y) * s->pitch, SCREEN_WIDTH);
    return shot;
}

// Whether a text stands at (x, y) of a shot in the font: every ink pixel of
// its glyphs in one of the pens, and at least one ink pixel; never where
// any of it would fall off the screen.
inline bool testShowsText(const Shot &shot, const std::string &s, int x, int y,
                          std::initializer_list<uint8_t> pens, const GfxFont *f) {
    int perRow = f->imageWidth / f->width, ink = 0;
    for (size_t i = 0; i < s.size(); i++) {
        int cell = uint8_t(s[i]) - f->first;
        int gx = (cell % perRow) * f->width, gy = (cell / perRow) * f->height;
        for (int r = 0; r < f->height; r++)
            for (int k = 0; k < f->width; k++) {
                if (!f->image[size_t(gy + r) * f->imageWidth + gx + k]) continue;
                int px = x + int(i) * f->width + k, py = y + r;
                if (px < 0 || py < 0 || px >= SCREEN_WIDTH || py >= SCREEN_HEIGHT) return false;
                uint8_t got = shot[size_t(py) * SCREEN_WIDTH + px];
                bool inPen = false;
                for (uint8_t p : pens)
                    inPen = inPen || got == p;
                if (!inPen) return false;
                ink++;
            }
    }
    return ink > 0;
}

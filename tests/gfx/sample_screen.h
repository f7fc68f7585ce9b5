// A screen that uses every part of the graphics code a frame of the game
// uses: fades, permanent colours, pictures from resident and loaded
// collections, lines in both fonts. The window check draws it on SDL and
// on the test platform and compares the two.
#pragma once

#include "gfx/gfx.h"

inline void showSampleScreen() {
    gfxChangeColors(l_gc, 0, GFX_FADE_OUT, nullptr);
    gfxChangeColors(m_gc, 0, GFX_FADE_OUT, nullptr);
    hxSetPermanentColors();
    gfxShow(21, 35, 0, -1, -1);
    gfxSetRGB(nullptr, 15, 63, 63, 63);
    gfxSetRGB(nullptr, 16, 63, 63, 63);
    gfxShow(1, 0x23, 0, -1, -1);

    gfxSetRect(0, 320);
    gfxSetDrMd(l_gc, 0);
    gfxSetPens(l_gc, 249, 254, 255);
    gfxPrint(l_gc, "Zar Brak! The quick brown fox jumps over the lazy dog.", 126,
             GFX_PRINT_CENTER | GFX_PRINT_SHADOW);
    gfxSetPens(m_gc, 248, 254, 255);
    gfxPrint(m_gc, "Zar Brak! Quick brown fox: 0123456789 \xC4\xD6\xDC\xE4\xF6\xFC\xDF", 24,
             GFX_PRINT_CENTER);
    gfxSetPens(m_gc, 249, 254, 255);
    gfxPrint(m_gc,
             "\xC0 bient\xF4t, Se\xF1or! \xC7"
             "a va? (press a key)",
             36, GFX_PRINT_CENTER);
}

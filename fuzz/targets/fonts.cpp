// Fonts: a font picture loaded with the geometry of either game font, and
// every character printed with it.
#include "fuzz.h"
#include "gfx/gfx.h"

static void setUp() {
    fuzzCopyWorld("texts");
    fuzzCopyWorld("pictures");
    gfxInit();
}

static void run(const uint8_t *data, size_t size) {
    fuzzWrite("pictures/fuzz.fnt", data, size);
    // Both sheets have room for the 224 characters 32 to 255: 320/4 by 24/8 gives 240 cells, 320/5
    // by 36/9 gives 256.
    struct Geometry {
        uint16_t w, h, imageWidth, imageHeight;
    } const geometries[] = {{4, 8, 320, 24}, {5, 9, 320, 36}};
    char all[225];
    for (int c = 32; c < 256; c++)
        all[c - 32] = char(c);
    all[224] = 0;
    for (const Geometry &g : geometries) {
        GfxFont *font = gfxLoadFont("fuzz.fnt", g.w, g.h, 32, 255, g.imageWidth, g.imageHeight);
        GC gc;
        gfxInitGC(&gc, 0, 0, 320, 200, 0, 191, font);
        gfxSetDrMd(&gc, 1);
        gfxPrintExact(&gc, all, 0, 0);
        // Characters from 182 on, begun inside the 320 by 200 screen but running over its edges:
        // glyphs 8 or 9 rows high at row 195 pass row 199.
        gfxPrintExact(&gc, all + 150, 300, 195);
        gfxFreeFont(font);
    }
}

const FuzzTarget fuzzTarget = {{"pictures/*.fnt"}, nullptr, setUp, run, nullptr};

// The landscape buffer of a building and its window on screen.
#include <cstring>

#include "gfx/bob.h"
#include "gfx/gfx.h"

// Keeps the landscape in the memory buffer LSRPInMem and shows it on screen through u_gc. The fill
// and put functions change the buffer alone; the change appears when gfxNCH4Refresh next copies
// the buffer from position ScrX, ScrY and has the bobs drawn. Setting the viewport, scrolling and
// changing the darkness do that refresh themselves.
int32_t ScrX, ScrY;

void gfxLSInit() {
    ScrX = ScrY = 0;
    if (LSRPInMem.pixels) memset(LSRPInMem.pixels, 0, size_t(LSRPInMem.width) * LSRPInMem.height);
}

uint8_t gfxLSReadPixel(uint16_t x, uint16_t y) {
    if (!LSRPInMem.pixels) return 0;
    // Positions beyond the buffer read the nearest edge pixel. A caller's -1 arrives as 65535 and
    // so reads the right edge, not the left.
    if (x > GFX_LS_WIDTH - 1) x = GFX_LS_WIDTH - 1;
    if (y > GFX_LS_HEIGHT - 1) y = GFX_LS_HEIGHT - 1;
    return LSRPInMem.pixels[size_t(y) * GFX_LS_WIDTH + x];
}

void gfxLSRectFill(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t color) {
    // The corners may come in either order and both belong to the rectangle: x1 = 10 and x2 = 5
    // fill columns 5 to 10, six pixels.
    if (x1 > x2) {
        uint16_t t = x1;
        x1 = x2;
        x2 = t;
    }
    if (y1 > y2) {
        uint16_t t = y1;
        y1 = y2;
        y2 = t;
    }
    if (x2 > GFX_LS_WIDTH - 1) x2 = GFX_LS_WIDTH - 1;
    if (y2 > GFX_LS_HEIGHT - 1) y2 = GFX_LS_HEIGHT - 1;
    // A smaller corner outside the buffer would fill outside it: nothing then.
    if (!LSRPInMem.pixels || x1 > x2 || y1 > y2) return;
    for (uint32_t y = y1; y <= y2; y++)
        memset(LSRPInMem.pixels + y * GFX_LS_WIDTH + x1, color, size_t(x2 - x1 + 1));
}

static void lsPut(MemRastPort *src, uint16_t sx, uint16_t sy, uint16_t dx, uint16_t dy, uint16_t w,
                  uint16_t h, uint32_t mode) {
    // Both rectangles get the same size, so source and destination match pixel for pixel. The four
    // public variants differ only in the mode they pass.
    BlitRect s{sx, sy, w, h}, d{dx, dy, w, h};
    MemBlit(src, &s, &LSRPInMem, &d, mode);
}

void gfxLSPut(MemRastPort *src, uint16_t sx, uint16_t sy, uint16_t dx, uint16_t dy, uint16_t w,
              uint16_t h) {
    lsPut(src, sx, sy, dx, dy, w, h, 0);
}

void gfxLSPutMsk(MemRastPort *src, uint16_t sx, uint16_t sy, uint16_t dx, uint16_t dy, uint16_t w,
                 uint16_t h) {
    lsPut(src, sx, sy, dx, dy, w, h, 1);
}

void gfxLSPutClr(MemRastPort *src, uint16_t sx, uint16_t sy, uint16_t dx, uint16_t dy, uint16_t w,
                 uint16_t h) {
    lsPut(src, sx, sy, dx, dy, w, h, 2);
}

void gfxLSPutSet(MemRastPort *src, uint16_t sx, uint16_t sy, uint16_t dx, uint16_t dy, uint16_t w,
                 uint16_t h) {
    lsPut(src, sx, sy, dx, dy, w, h, 3);
}

void gfxNCH4Refresh() {
    if (!u_gc) return;
    gfxScreenFreeze();
    // The landscape has to be copied before the bobs are drawn, or it would cover them.
    gfxBlit(u_gc, &LSRPInMem, uint16_t(ScrX), uint16_t(ScrY), 0, 0, GFX_LS_WIDTH, GFX_LS_HEIGHT, 0);
    BobDisplayLists(u_gc);
    gfxScreenThaw(u_gc, 0, 0, 320, 128);
}

void gfxNCH4SetViewPort(int32_t x, int32_t y) {
    ScrX = x;
    ScrY = y;
    gfxNCH4Refresh();
}

void gfxNCH4Scroll(int32_t dx, int32_t dy) {
    int32_t x = ScrX + dx, y = ScrY + dy;
    // The window's corner is held inside the buffer: from ScrX = 3 a step of -8 ends at 0.
    ScrX = x < 0 ? 0 : (x > GFX_LS_WIDTH - 1 ? GFX_LS_WIDTH - 1 : x);
    ScrY = y < 0 ? 0 : (y > GFX_LS_HEIGHT - 1 ? GFX_LS_HEIGHT - 1 : y);
    gfxNCH4Refresh();
}

void gfxNCH4SetSplit(uint16_t) {}

void gfxSetDarkness(uint8_t darkness) {
    if (LSRPInMem.pixels) {
        size_t n = size_t(LSRPInMem.width) * LSRPInMem.height;
        uint8_t *p = LSRPInMem.pixels;
        // Darkness is bit 6 of the colour index: 0x45 becomes 0x05 in the dark and 0x45 again in
        // the light. Repeating a call changes nothing more, but pixels put into the buffer later
        // keep their own bit until the next call.
        if (darkness)
            for (size_t i = 0; i < n; i++)
                p[i] &= 0xBF;
        else
            for (size_t i = 0; i < n; i++)
                p[i] |= 0x40;
    }
    gfxNCH4Refresh();
}

// Graphics contexts, raster ports, blits and the few drawing primitives,
// and the palette with its fades.
#include <cstring>

#include "base/base.h"
#include "base/error.h"
#include "base/memory.h"
#include "gfx/gfx.h"
#include "gfx/gfxint.h"

// Draws into Screen through contexts, copies between raster ports and fades the palette. Context
// coordinates are relative to the context's corner; fills and blits are clipped by gfxClipRect,
// written under a surface lock and then presented with gfxUpdateRect. gfxFillScreen presents
// nothing itself, so its callers do. MemBlit and the scratch copies touch memory only. Colour
// changes go through gfxSetScreenColors and gfxUpdateScreenRect, so they show even while the
// screen is frozen.
GC LowerGC, MenuGC, LSUpperGC, LSMenuGC;
GC *l_gc, *m_gc, *u_gc;

MemRastPort StdRP0InMem, StdRP1InMem, AnimRPInMem, AddRPInMem, LSObjectRPInMem, LSFloorRPInMem,
    RefreshRPInMem, ScratchRP, BobRPInMem, LSRPInMem;

uint8_t GlobalColorRange[2];

void gfxClipRect(ClipResult *out, int32_t bx, int32_t by, int32_t bw, int32_t bh, int32_t rx,
                 int32_t ry, int32_t rw, int32_t rh) {
    // Right and bottom edges are exclusive: within a width of 320, x = 310 and w = 20 leaves w =
    // 10, while x = 320 misses. A miss gives sizes of -1 and an empty rectangle inside the bounds
    // gives 0, so callers test for <= 0.
    if (rx < bx + bw && bx < rx + rw && ry < by + bh && by < ry + rh) {
        out->x = rx > bx ? rx : bx;
        out->y = ry > by ? ry : by;
        out->w = (rx + rw < bx + bw ? rx + rw : bx + bw) - out->x;
        out->h = (ry + rh < by + bh ? ry + rh : by + bh) - out->y;
    } else {
        *out = ClipResult{0, 0, -1, -1};
    }
}

void gfxInitGC(GC *gc, uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint8_t firstColor,
               uint8_t lastColor, GfxFont *font) {
    ClipResult c;
    // Cutting the context to the screen here lets blits clipped to it stay inside the screen too.
    gfxClipRect(&c, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, x, y, w, h);
    if (c.w <= 0 || c.h <= 0) DebugMsg(0, ModuleGfx, "gfxInitGC");
    gc->x = uint16_t(c.x);
    gc->y = uint16_t(c.y);
    gc->width = uint16_t(c.w);
    gc->height = uint16_t(c.h);
    // The pens start from the context's own range: first colour 191 gives paper 191 and ink 192.
    gc->fgPen = uint8_t(firstColor + 1);
    gc->bgPen = firstColor;
    gc->outlinePen = uint8_t(firstColor + 1);
    gc->firstColor = firstColor;
    gc->lastColor = lastColor;
    gc->drawMode = 0;
    gc->cursorX = gc->x;
    gc->cursorY = gc->y;
    gc->font = font;
}

// 255 means leave this pen as it is, so colour 255 can't be chosen here.
void gfxSetPens(GC *gc, uint8_t fg, uint8_t bg, uint8_t outline) {
    if (fg != 255) gc->fgPen = fg;
    if (bg != 255) gc->bgPen = bg;
    if (outline != 255) gc->outlinePen = outline;
}

void gfxSetDrMd(GC *gc, uint32_t mode) {
    gc->drawMode = mode;
}

void gfxSetFont(GC *gc, GfxFont *font) {
    gc->font = font;
}

void gfxMoveCursor(GC *gc, uint16_t x, uint16_t y) {
    // The cursor is stored in screen pixels and held inside the context: x = 400 in a 320-wide
    // context at 0 becomes 319.
    gc->cursorX = uint16_t((x < gc->width - 1 ? x : gc->width - 1) + gc->x);
    gc->cursorY = uint16_t((y < gc->height - 1 ? y : gc->height - 1) + gc->y);
}

// Clips to the screen, not to a context, and leaves the presenting to the caller.
void gfxFillScreen(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t color) {
    if (!Screen) return;
    ClipResult c;
    gfxClipRect(&c, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, x, y, w, h);
    if (c.w <= 0 || c.h <= 0) return;
    platSurfaceLock(Screen);
    for (int32_t r = c.y; r < c.y + c.h; r++)
        memset(gfxScreenRow(r) + c.x, color, size_t(c.w));
    platSurfaceUnlock(Screen);
}

// Draws from the cursor to the given point, horizontally or vertically only. Both ends are
// painted, so 10 to 14 is 5 pixels. A point outside the context changes nothing, not even the
// cursor.
void gfxDraw(GC *gc, uint16_t x, uint16_t y) {
    if (x >= gc->width || y >= gc->height) return;
    int32_t ex = gc->x + x, ey = gc->y + y;
    int32_t cx = gc->cursorX, cy = gc->cursorY;
    bool drawn = true;
    int32_t rx = 0, ry = 0, rw = 0, rh = 0;
    if (ex == cx) {
        ry = ey < cy ? ey : cy;
        rh = (ey < cy ? cy : ey) - ry + 1;
        rx = ex;
        rw = 1;
    } else if (ey == cy) {
        rx = ex < cx ? ex : cx;
        rw = (ex < cx ? cx : ex) - rx + 1;
        ry = ey;
        rh = 1;
    } else {
        drawn = false;
    }
    // The cursor moves even when the line is slanted and not drawn, so the next line starts from
    // here.
    gc->cursorX = uint16_t(ex);
    gc->cursorY = uint16_t(ey);
    if (!drawn) {
        DebugMsg(2, ModuleGfx, "gfxDraw");
        return;
    }
    gfxFillScreen(rx, ry, rw, rh, gc->fgPen);
    gfxUpdateRect(rx, ry, rw, rh);
}

// The corners may come in any order and both belong to the rectangle: 10 and 14 give a width of 5.
// The whole is filled with the outline pen and the inside over it with the foreground pen; under 3
// pixels wide or high there is no inside. Only the screen clips it, not the context.
void gfxRectFill(GC *gc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    int32_t x = (x1 < x2 ? x1 : x2) + gc->x;
    int32_t y = (y1 < y2 ? y1 : y2) + gc->y;
    int32_t w = (x1 < x2 ? x2 - x1 : x1 - x2) + 1;
    int32_t h = (y1 < y2 ? y2 - y1 : y1 - y2) + 1;
    gfxFillScreen(x, y, w, h, gc->outlinePen);
    if (w >= 3 && h >= 3) gfxFillScreen(x + 1, y + 1, w - 2, h - 2, gc->fgPen);
    gfxUpdateRect(x, y, w, h);
}

void gfxClearArea(GC *gc) {
    if (gc) {
        gfxFillScreen(gc->x, gc->y, gc->width, gc->height, 0);
        gfxUpdateRect(gc->x, gc->y, gc->width, gc->height);
    } else {
        gfxFillScreen(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
        gfxUpdateRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    }
}

void gfxBlit(GC *gc, MemRastPort *src, uint16_t sx, uint16_t sy, uint16_t dx, uint16_t dy,
             uint16_t w, uint16_t h, uint8_t transparent) {
    if (!Screen || !src || !src->pixels) return;
    ClipResult s, d;
    // Source and target are clipped separately and the smaller size is copied: sx = 300, w = 50
    // from a 320-wide port leaves 20, and dx = 290 in a 320-wide context leaves 30, so 20 columns
    // are copied.
    gfxClipRect(&s, 0, 0, src->width, src->height, sx, sy, w, h);
    if (s.w <= 0 || s.h <= 0) return;
    gfxClipRect(&d, gc->x, gc->y, gc->width, gc->height, int32_t(gc->x) + dx, int32_t(gc->y) + dy,
                w, h);
    if (d.w <= 0 || d.h <= 0) return;
    int32_t cw = s.w < d.w ? s.w : d.w;
    int32_t ch = s.h < d.h ? s.h : d.h;
    // A context is always inside the screen, but keep the copy there regardless.
    if (d.x + cw > SCREEN_WIDTH) cw = SCREEN_WIDTH - d.x;
    if (d.y + ch > SCREEN_HEIGHT) ch = SCREEN_HEIGHT - d.y;
    platSurfaceLock(Screen);
    for (int32_t r = 0; r < ch; r++) {
        const uint8_t *from = src->pixels + size_t(s.y + r) * src->width + s.x;
        uint8_t *to = gfxScreenRow(d.y + r) + d.x;
        if (transparent) {
            // Source pixels of 0 leave the target as it is.
            for (int32_t i = 0; i < cw; i++)
                if (from[i]) to[i] = from[i];
        } else {
            memcpy(to, from, size_t(cw));
        }
    }
    platSurfaceUnlock(Screen);
    gfxUpdateRect(d.x, d.y, d.w, d.h);
}

void MemBlit(MemRastPort *src, BlitRect *srcRect, MemRastPort *dst, BlitRect *dstRect,
             uint32_t mode) {
    if (!src || !dst || !src->pixels || !dst->pixels) return;
    ClipResult s, d;
    gfxClipRect(&s, 0, 0, src->width, src->height, srcRect->x, srcRect->y, srcRect->w, srcRect->h);
    if (s.w <= 0 || s.h <= 0) return;
    gfxClipRect(&d, 0, 0, dst->width, dst->height, dstRect->x, dstRect->y, dstRect->w, dstRect->h);
    if (d.w <= 0 || d.h <= 0) return;
    // Rectangles of different size are not scaled; the smaller extent is copied from both top left
    // corners.
    int32_t cw = s.w < d.w ? s.w : d.w;
    int32_t ch = s.h < d.h ? s.h : d.h;
    for (int32_t r = 0; r < ch; r++) {
        const uint8_t *from = src->pixels + size_t(s.y + r) * src->width + s.x;
        uint8_t *to = dst->pixels + size_t(d.y + r) * dst->width + d.x;
        switch (mode) {
        case 0:
            // memmove, because source and target may be the same port and a row may overlap
            // itself.
            memmove(to, from, size_t(cw));
            break;
        case 1:
            for (int32_t i = 0; i < cw; i++)
                if (from[i]) to[i] = from[i];
            break;
        case 2:
            // Clears in the target the bits set in the source: a source byte of 255 makes it 0 and
            // 0 keeps it, which leaves a hole that mode 3 can fill.
            for (int32_t i = 0; i < cw; i++)
                to[i] &= uint8_t(~from[i]);
            break;
        case 3:
            for (int32_t i = 0; i < cw; i++)
                to[i] |= from[i];
            break;
        default:
            return;
        }
    }
}

// Overwrites the pixel pointer without freeing it, so a port in use must go through
// gfxDoneMemRastPort first. That frees by width times height, so neither may change in between.
void gfxInitMemRastPort(MemRastPort *rp, uint16_t w, uint16_t h) {
    rp->width = w;
    rp->height = h;
    memset(rp->palette, 0, sizeof(rp->palette));
    rp->pixels = static_cast<uint8_t *>(HXAllocMem(uint32_t(w) * h, 1));
    rp->collection = GFX_NO_COLL;
}

void gfxDoneMemRastPort(MemRastPort *rp) {
    if (!rp->pixels) return;
    HXFreeMem(rp->pixels, uint32_t(rp->width) * rp->height);
    rp->pixels = nullptr;
}

// Only as many bytes as the smaller of the two ports holds: a port larger
// than the scratch picture never reads or writes past either.
static void copyPort(MemRastPort *from, MemRastPort *to, uint32_t bytes) {
    // The palette is copied even when a port has no pixels. The pixels are copied as one run of
    // bytes, so rows line up only between ports of equal width.
    memcpy(to->palette, from->palette, sizeof(Palette));
    if (!from->pixels || !to->pixels) return;
    uint32_t fromSize = uint32_t(from->width) * from->height;
    uint32_t toSize = uint32_t(to->width) * to->height;
    if (bytes > fromSize) bytes = fromSize;
    if (bytes > toSize) bytes = toSize;
    memcpy(to->pixels, from->pixels, bytes);
}

void gfxScratchToMem(MemRastPort *rp) {
    if (rp) copyPort(&ScratchRP, rp, uint32_t(rp->width) * rp->height);
}

void gfxMemToScratch(MemRastPort *rp) {
    if (rp) copyPort(rp, &ScratchRP, uint32_t(rp->width) * rp->height);
}

// Palettes.

void gfxSetRGB(GC *, uint32_t index, uint8_t r, uint8_t g, uint8_t b) {
    PlatColor c{r, g, b};
    // The index wraps, so 256 sets colour 0. The whole screen is presented because in the 2x modes
    // its pixels must be converted again.
    gfxSetScreenColors(int(index % 256), 1, &c);
    gfxUpdateScreenRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
}

void gfxSetColorRange(uint8_t first, uint8_t last) {
    GlobalColorRange[0] = first;
    GlobalColorRange[1] = last;
}

void gfxGetPaletteFromReg(uint8_t *palette) {
    for (int i = 0; i < 256; i++) {
        palette[3 * i] = gfxScreenColors[i].r;
        palette[3 * i + 1] = gfxScreenColors[i].g;
        palette[3 * i + 2] = gfxScreenColors[i].b;
    }
}

// Gives the palette held by ScratchRP, which need not be the one on screen; gfxGetPaletteFromReg
// reads that one.
void gfxGetPalette(uint32_t, uint8_t *palette) {
    memcpy(palette, ScratchRP.palette, sizeof(Palette));
}

// One pass of a fade: colour = base + (palette - base) * X / 128 for the
// base (0, 16, 12), X = 128 giving the palette itself.
static void fadeSet(int first, int last, const uint8_t *palette, int32_t X) {
    if (last < first) return;
    PlatColor c[256];
    for (int i = first; i <= last; i++) {
        // Signed, since green below 16 and blue below 12 give negative differences: at X = 64,
        // green 0 becomes 16 - 8 = 8 and green 200 becomes 16 + 92 = 108.
        int32_t R = palette[3 * i], G = palette[3 * i + 1], B = palette[3 * i + 2];
        c[i - first].r = uint8_t((R * X) / 128);
        c[i - first].g = uint8_t(16 + ((G - 16) * X) / 128);
        c[i - first].b = uint8_t(12 + ((B - 12) * X) / 128);
    }
    gfxSetScreenColors(first, last - first + 1, c);
}

static void setRange(int first, int last, const uint8_t *palette) {
    if (last < first) return;
    PlatColor c[256];
    for (int i = first; i <= last; i++)
        c[i - first] = palette ? PlatColor{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]}
                               : PlatColor{0, 0, 0};
    gfxSetScreenColors(first, last - first + 1, c);
}

// Fades the context's colours, or GlobalColorRange over the whole screen when the context is null.
// It returns only when the fade is over. A kind other than the two just presents the area.
void gfxChangeColors(GC *gc, uint32_t steps, uint32_t kind, const uint8_t *palette) {
    int first, last;
    int32_t ax, ay, aw, ah;
    if (gc) {
        first = gc->firstColor;
        last = gc->lastColor;
        ax = gc->x, ay = gc->y, aw = gc->width, ah = gc->height;
    } else {
        first = GlobalColorRange[0];
        last = GlobalColorRange[1];
        ax = 0, ay = 0, aw = SCREEN_WIDTH, ah = SCREEN_HEIGHT;
    }
    int32_t n = steps ? int32_t(steps) : 1;
    // Rounded down, so the last step may fall short of 128: 3 steps give 42 and end at 126. The
    // exact palette is therefore set after the loop.
    int32_t step = 128 / n;
    Palette colors;
    if (kind == GFX_FADE_IN) {
        if (palette)
            memcpy(colors, palette, sizeof(Palette));
        else
            memset(colors, 0, sizeof(Palette));
        setRange(first, last, nullptr);
        // Each round presents and waits before it sets new colours, so a step becomes visible in
        // the round after it. That is why another update and wait follow the loop.
        for (int32_t i = 0; i <= n; i++) {
            gfxUpdateScreenRect(ax, ay, aw, ah);
            gfxWaitFadeTick();
            fadeSet(first, last, colors, i * step);
        }
        gfxUpdateScreenRect(ax, ay, aw, ah);
        gfxWaitFadeTick();
        setRange(first, last, colors);
    } else if (kind == GFX_FADE_OUT) {
        // Starts from the colours in use, so the caller's palette is not read.
        gfxGetPaletteFromReg(colors);
        for (int32_t i = n; i >= 0; i--) {
            gfxUpdateScreenRect(ax, ay, aw, ah);
            gfxWaitFadeTick();
            fadeSet(first, last, colors, i * step);
        }
        // The last step ends at the base colour (0, 16, 12); this makes the range truly black.
        setRange(first, last, nullptr);
    }
    gfxUpdateScreenRect(ax, ay, aw, ah);
}

void hxSetPermanentColors() {
    Palette p;
    memset(p, 0, sizeof(p));
    for (int i = 0; i < 7; i++) {
        p[3 * (248 + i)] = hxPermanentColors[i][0];
        p[3 * (248 + i) + 1] = hxPermanentColors[i][1];
        p[3 * (248 + i) + 2] = hxPermanentColors[i][2];
    }
    // The range stays at 248 to 254 afterwards, so a later fade without a context affects only
    // these seven colours until gfxSetColorRange is called again.
    gfxSetColorRange(248, 254);
    gfxChangeColors(nullptr, 0, GFX_FADE_IN, p);
}

// The screen: opening and closing it, the two layouts, presentation of
// changed rectangles in the three graphics modes, freeze and thaw, the
// saved copy of the screen, frame pacing and the mouse position.
#include "gfx/gfx.h"

#include <cstring>

#include "base/base.h"
#include "base/error.h"
#include "gfx/gfxint.h"
#include "platform/platform.h"
#include "platform/platform_events.h"

// Carries the 8-bit picture in Screen to the window. Changed rectangles go through gfxUpdateRect,
// which a freeze holds back, or straight to gfxUpdateScreenRect, which ignores the freeze. In mode
// 0 Screen is the window's surface itself; in modes 1 and 2 the rectangle is converted with
// gfxScreenColors into TMPScreen and doubled into HWScreen. gfxInit must come before any drawing,
// since it opens the surfaces, ports, fonts and contexts, and gfxDone gives them back.
PlatSurface *Screen;
PlatSurface *TMPScreen;
PlatSurface *HWScreen;
uint16_t ScaleFactor = 1;
uint32_t Rmask, Gmask, Bmask, Rshift, Gshift, Bshift;
GfxBaseState GfxBase;
int32_t ScreenFreezeCount;
uint32_t NextTickTime;
PlatColor gfxScreenColors[256];

static int32_t gfxMode; // the graphics mode the screen was opened in
static void gfxSetBlendMasks();

static MemRastPort *const allPorts[] = {
    &StdRP0InMem,    &StdRP1InMem,    &AnimRPInMem, &AddRPInMem, &LSObjectRPInMem,
    &LSFloorRPInMem, &RefreshRPInMem, &ScratchRP,   &BobRPInMem, &LSRPInMem};

// Keeps gfxScreenColors in step with Screen, because the 2x conversion and the fades read the
// colours from there. A range past the end is cut: first 250 with count 10 sets 6 colours. In the
// 2x modes a change shows only after the next gfxUpdateScreenRect.
void gfxSetScreenColors(int first, int count, const PlatColor *colors) {
    if (first < 0 || count <= 0 || first > 255) return;
    if (first + count > 256) count = 256 - first;
    memcpy(gfxScreenColors + first, colors, sizeof(PlatColor) * count);
    if (Screen) platSurfaceSetColors(Screen, colors, first, count);
}

void gfxInit() {
    hxSetDoneStep(DoneGfx, gfxDone);
    if (!platVideoInit()) DebugMsg(0, ModuleGfx, "SDL_InitSubSystem: %s", platGetError());

    bool fullscreen = setup.fullscreen != 0;
    // Any setting other than 1 or 2 falls back to mode 0.
    gfxMode = setup.gfxMode == 1 || setup.gfxMode == 2 ? setup.gfxMode : 0;
    if (gfxMode == 0) {
        ScaleFactor = 1;
        Screen = platVideoSetMode(SCREEN_WIDTH, SCREEN_HEIGHT, 8, fullscreen);
        if (!Screen) DebugMsg(0, ModuleGfx, "SDL_SetVideoMode: %s", platGetError());
    } else {
        ScaleFactor = 2;
        Screen = platSurfaceCreate(SCREEN_WIDTH, SCREEN_HEIGHT, 8);
        // One column and row larger than Screen, because pixel (x, y) is kept at (x + 1, y + 1).
        TMPScreen = platSurfaceCreate(SCREEN_WIDTH + 1, SCREEN_HEIGHT + 1, 32);
        if (!Screen || !TMPScreen)
            DebugMsg(0, ModuleGfx, "SDL_CreateRGBSurface: %s", platGetError());
        HWScreen = platVideoSetMode(SCREEN_WIDTH * ScaleFactor, SCREEN_HEIGHT * ScaleFactor, 32,
                                    fullscreen);
        if (!HWScreen) DebugMsg(0, ModuleGfx, "SDL_SetVideoMode: %s", platGetError());
        // Pixels built with these masks are copied unchanged into HWScreen, so both surfaces must
        // share one pixel layout.
        Rmask = TMPScreen->rmask;
        Gmask = TMPScreen->gmask;
        Bmask = TMPScreen->bmask;
        Rshift = TMPScreen->rshift;
        Gshift = TMPScreen->gshift;
        Bshift = TMPScreen->bshift;
        gfxSetBlendMasks();
    }
    memset(gfxScreenColors, 0, sizeof(gfxScreenColors));
    GfxBase.gc = nullptr;
    ScreenFreezeCount = 0;

    gfxInitMemRastPort(&StdRP0InMem, 320, 240);
    gfxInitMemRastPort(&StdRP1InMem, 320, 240);
    gfxInitMemRastPort(&AnimRPInMem, 320, 240);
    gfxInitMemRastPort(&AddRPInMem, 320, 240);
    gfxInitMemRastPort(&LSObjectRPInMem, 320, 240);
    gfxInitMemRastPort(&LSFloorRPInMem, 320, 32);
    gfxInitMemRastPort(&RefreshRPInMem, 320, 240);
    gfxInitMemRastPort(&ScratchRP, 320, 240);
    gfxInitMemRastPort(&BobRPInMem, 320, 240);
    gfxInitMemRastPort(&LSRPInMem, GFX_LS_WIDTH, GFX_LS_HEIGHT);

    bubbleFont = gfxLoadFont("bubble.fnt", 4, 8, 32, 255, 320, 24);
    menuFont = gfxLoadFont("menu.fnt", 5, 9, 32, 255, 320, 36);

    // The contexts store the font pointers, so the fonts are loaded first. Each layout fills 200
    // of the 240 rows, as 140 + 60 for scenes and 128 + 72 for the landscape.
    gfxInitGC(&LowerGC, 0, 0, 320, 140, 0, 191, bubbleFont);
    gfxInitGC(&MenuGC, 0, 140, 320, 60, 191, 255, menuFont);
    gfxInitGC(&LSUpperGC, 0, 0, 320, 128, 0, 191, bubbleFont);
    gfxInitGC(&LSMenuGC, 0, 128, 320, 72, 191, 255, menuFont);

    gfxReadCollList();
    gfxReadPictList();

    // Comes after the contexts and surfaces are set up, because it points l_gc, m_gc and u_gc at
    // them, sets colours and clears the screen.
    gfxSetVideoMode(1);
    platVideoShowCursor(false);
}

void gfxDone() {
    gfxDonePictures();
    gfxDoneFonts();
    for (MemRastPort *rp : allPorts)
        gfxDoneMemRastPort(rp);
    // In the 2x modes the drawing surface is our own; the window's surface
    // belongs to the video subsystem.
    if (gfxMode != 0 && Screen) platSurfaceFree(Screen);
    if (TMPScreen) platSurfaceFree(TMPScreen);
    // With Screen null, later fills, blits and screen updates return without drawing.
    Screen = TMPScreen = HWScreen = nullptr;
    l_gc = m_gc = u_gc = nullptr;
    GfxBase = GfxBaseState{};
    ScreenFreezeCount = 0;
    if (platVideoWasInit()) platVideoQuit();
}

void gfxSetCaption(const char *caption) {
    platVideoSetCaption(caption);
}

// Switches the layout by moving the three context pointers, so callers that draw through l_gc,
// m_gc and u_gc follow along. In mode 1 the upper and lower pointers share one context; in mode 2
// the upper one is the 128-row landscape window.
void gfxSetVideoMode(uint8_t mode) {
    GfxBase.videoMode = mode;
    if (mode == 1) {
        u_gc = &LowerGC;
        l_gc = &LowerGC;
        m_gc = &MenuGC;
        gfxSetRGB(nullptr, 0, 0, 16, 12);
        gfxSetRGB(nullptr, 255, 63, 63, 63);
    } else if (mode == 2) {
        u_gc = &LSUpperGC;
        l_gc = &LowerGC;
        m_gc = &LSMenuGC;
        gfxLSInit();
        gfxSetRGB(nullptr, 0, 0, 16, 12);
    } else {
        return;
    }
    gfxClearArea(nullptr);
}

void gfxSetGC(GC *gc) {
    GfxBase.gc = gc;
}

// Freezes nest: each needs its own gfxScreenThaw before changes are presented again.
void gfxScreenFreeze() {
    ScreenFreezeCount++;
}

// The rectangle is relative to the context and clipped to it. Only the thaw that brings the count
// to 0 presents anything, and then just its own rectangle, so that one must cover all that was
// drawn meanwhile. A thaw without a freeze is ignored.
void gfxScreenThaw(GC *gc, uint16_t x, uint16_t y, uint16_t w, uint16_t h) {
    if (ScreenFreezeCount < 1) return;
    ScreenFreezeCount--;
    ClipResult c;
    gfxClipRect(&c, gc->x, gc->y, gc->width, gc->height, int32_t(gc->x) + x, int32_t(gc->y) + y, w,
                h);
    if (c.w > 0 && c.h > 0) gfxUpdateRect(c.x, c.y, c.w, c.h);
}

void gfxUpdateRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (ScreenFreezeCount == 0) gfxUpdateScreenRect(x, y, w, h);
}

// The channels' bits of a 32-bit pixel, and the same without each channel's
// lowest bit; set when the screen opens.
static uint32_t blendKeep, blendHalf;

static void gfxSetBlendMasks() {
    blendKeep = Rmask | Gmask | Bmask;
    uint32_t low = (1u << Rshift) | (1u << Gshift) | (1u << Bshift);
    blendHalf = blendKeep & ~low;
}

// The mean of each channel, rounded down: (a and b) + (a xor b) / 2 per
// channel, which is the same as adding the two and halving, without a
// channel's sum reaching into its neighbour.
static inline uint32_t blend(uint32_t a, uint32_t b) {
    // For one channel with 200 and 101: the common bits give 64, the differing bits 173 lose their
    // lowest bit to become 172, half of that is 86, and the sum is 150. Without the mask that
    // lowest bit would slip into the channel below.
    return ((a & b) & blendKeep) + (((a ^ b) & blendHalf) >> 1);
}

uint32_t gfxBlendPixels(uint32_t a, uint32_t b) {
    return blend(a, b);
}

static inline uint32_t *row32(PlatSurface *s, int y) {
    // The pitch counts bytes and may be more than the width needs, so it is added before the cast.
    return reinterpret_cast<uint32_t *>(s->pixels + size_t(y) * s->pitch);
}

// Screen pixels of the rectangle into TMPScreen at (x + 1, y + 1), in true colour.
static void convertToTrueColor(const ClipResult &c) {
    // Built anew on each call, so a palette change takes effect with the next update.
    uint32_t lut[256];
    for (int i = 0; i < 256; i++)
        lut[i] = ((uint32_t(gfxScreenColors[i].r) << Rshift) & Rmask) |
                 ((uint32_t(gfxScreenColors[i].g) << Gshift) & Gmask) |
                 ((uint32_t(gfxScreenColors[i].b) << Bshift) & Bmask);
    for (int32_t y = c.y; y < c.y + c.h; y++) {
        const uint8_t *src = gfxScreenRow(y) + c.x;
        uint32_t *dst = row32(TMPScreen, y + 1) + c.x + 1;
        for (int32_t x = 0; x < c.w; x++)
            dst[x] = lut[src[x]];
    }
}

// Each pixel becomes a 2 x 2 block: (10, 5) fills columns 20 and 21 of rows 10 and 11.
static void scalePlain(const ClipResult &c) {
    for (int32_t y = c.y; y < c.y + c.h; y++) {
        const uint32_t *src = row32(TMPScreen, y + 1) + 1;
        uint32_t *out0 = row32(HWScreen, 2 * y);
        uint32_t *out1 = row32(HWScreen, 2 * y + 1);
        for (int32_t x = c.x; x < c.x + c.w; x++) {
            uint32_t p = src[x];
            out0[2 * x] = out0[2 * x + 1] = p;
            out1[2 * x] = out1[2 * x + 1] = p;
        }
    }
}

// The linear filter. Deliberately differs at the right and bottom screen
// edges: there the edge pixel is repeated instead of reading past the rows.
static void scaleLinear(const ClipResult &c) {
    // First pass: the even rows get each pixel and its mean with the right neighbour.
    for (int32_t y = c.y; y < c.y + c.h; y++) {
        const uint32_t *src = row32(TMPScreen, y + 1) + 1;
        uint32_t *out = row32(HWScreen, 2 * y);
        for (int32_t x = c.x; x < c.x + c.w; x++) {
            uint32_t p = src[x];
            uint32_t right = x + 1 < SCREEN_WIDTH ? src[x + 1] : p;
            out[2 * x] = p;
            out[2 * x + 1] = blend(p, right);
        }
    }
    const int32_t hwRows = 2 * SCREEN_HEIGHT;
    // Second pass: each odd row is the mean of the even rows around it, so all even rows must be
    // finished first. Below the last line, row 480 does not exist and the row above stands in for
    // it. The row under the rectangle comes from an earlier update.
    for (int32_t y = c.y; y < c.y + c.h; y++) {
        const uint32_t *above = row32(HWScreen, 2 * y);
        const uint32_t *below = 2 * y + 2 < hwRows ? row32(HWScreen, 2 * y + 2) : above;
        uint32_t *out = row32(HWScreen, 2 * y + 1);
        for (int32_t x = 2 * c.x; x < 2 * (c.x + c.w); x++)
            out[x] = blend(above[x], below[x]);
    }
}

void gfxUpdateScreenRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!Screen) return;
    ClipResult c;
    // Widened by 2 pixels on each side, because the linear filter lets a changed pixel alter the
    // blended pixels to its left and above: 10 x 10 at (100, 50) becomes 14 x 14 at (98, 48).
    // Clipping then cuts it to the screen.
    gfxClipRect(&c, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, x - 2, y - 2, w + 4, h + 4);
    if (c.w <= 0 || c.h <= 0) return;
    if (gfxMode == 0) {
        PlatRect r{int16_t(c.x), int16_t(c.y), uint16_t(c.w), uint16_t(c.h)};
        platVideoUpdateRects(&r, 1);
        return;
    }
    if (!TMPScreen || !HWScreen) return;
    platSurfaceLock(Screen);
    platSurfaceLock(TMPScreen);
    platSurfaceLock(HWScreen);
    convertToTrueColor(c);
    if (gfxMode == 1)
        scalePlain(c);
    else
        scaleLinear(c);
    platSurfaceUnlock(HWScreen);
    platSurfaceUnlock(TMPScreen);
    platSurfaceUnlock(Screen);
    PlatRect r{int16_t(2 * c.x), int16_t(2 * c.y), uint16_t(2 * c.w), uint16_t(2 * c.h)};
    platVideoUpdateRects(&r, 1);
}

// Saves pixels only, not the palette, and holds one copy: a second call overwrites the first.
// Copied by rows because the surface's pitch may differ from 320.
void gfxPrepareRefresh() {
    if (!Screen || !RefreshRPInMem.pixels) return;
    platSurfaceLock(Screen);
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        memcpy(RefreshRPInMem.pixels + y * SCREEN_WIDTH, gfxScreenRow(y), SCREEN_WIDTH);
    platSurfaceUnlock(Screen);
}

void gfxRefresh() {
    if (!Screen || !RefreshRPInMem.pixels) return;
    platSurfaceLock(Screen);
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        memcpy(gfxScreenRow(y), RefreshRPInMem.pixels + y * SCREEN_WIDTH, SCREEN_WIDTH);
    platSurfaceUnlock(Screen);
    // On a frozen screen the pixels are back in Screen but are presented only by a later update.
    gfxUpdateRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
}

// The deadline is not moved after a sleep, so back-to-back waits alternate
// between returning at once and sleeping to the deadline set before.
static void gfxPace(uint32_t step) {
    // With step 40 and the deadline passed, a call at 1000 sets it to 1040 and returns; a call at
    // 1010 sleeps 30 and leaves it there; the next one sets a new deadline. Unsigned milliseconds.
    uint32_t t = platGetTicks();
    if (t < NextTickTime) {
        platDelay(NextTickTime - t);
        return;
    }
    NextTickTime = t + step;
    platDelay(0);
}

void gfxWaitTOF() {
    gfxPace(40);
}

// Shares its deadline with gfxWaitTOF, so mixing the two can sleep out the other's remaining time.
void gfxWaitFadeTick() {
    gfxPace(20);
}

void gfxWaitTOS() {
    platDelay(250);
}

// Window pixels are scaled back to the 320 x 240 picture, then made relative to the context: at
// scale 2, window y 300 is 150, which is 10 in a context starting at 140. Left of or above the
// context gives 0; right of or below it is not clamped, so the caller must compare with its size.
void gfxGetMouseXY(GC *gc, uint16_t *x, uint16_t *y) {
    int mx = 0, my = 0;
    platPumpEvents();
    platGetMouseState(&mx, &my);
    uint16_t scale = ScaleFactor ? ScaleFactor : 1;
    mx /= scale;
    my /= scale;
    if (x) *x = uint16_t(mx < gc->x ? 0 : mx - gc->x);
    if (y) *y = uint16_t(my < gc->y ? 0 : my - gc->y);
}

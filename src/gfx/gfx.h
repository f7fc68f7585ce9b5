// The screen and everything drawn on it: the 320 x 240 palette picture,
// its presentation in the three graphics modes, frame pacing, graphics
// contexts, memory raster ports and blits, palettes and fades, fonts,
// pictures and collections, and the landscape buffer of a building.
#pragma once

#include <cstdint>

#include "base/list.h"
#include "platform/platform_video.h"

constexpr uint16_t SCREEN_WIDTH = 320;
constexpr uint16_t SCREEN_HEIGHT = 240;
constexpr uint16_t GFX_NO_COLL = 0xFFFF; // a raster port that holds no collection

// The two collections of standard pictures, kept in StdRP0InMem and StdRP1InMem.
constexpr uint16_t GFX_COLL_STD0 = 128;
constexpr uint16_t GFX_COLL_STD1 = 129;

// The landscape buffer of a building (LSRPInMem): its size is also the
// stride every access to it walks by.
constexpr uint16_t GFX_LS_WIDTH = 640;
constexpr uint16_t GFX_LS_HEIGHT = 256;

// 256 colours of red, green, blue, 8 bits each.
typedef uint8_t Palette[768];

struct GfxFont {
    uint8_t *image; // imageWidth x imageHeight, 0 paper, 1 ink
    uint16_t imageWidth, imageHeight;
    uint16_t width, height; // of one glyph
    uint8_t first, last;
};

struct GC {
    uint16_t x, y, width, height;
    uint32_t drawMode; // 0 glyph pixels only, 1 text on its background
    uint8_t fgPen, bgPen, outlinePen;
    uint8_t firstColor, lastColor;
    uint16_t cursorX, cursorY; // absolute screen pixels
    GfxFont *font;
};

struct MemRastPort {
    uint16_t width, height;
    Palette palette;
    uint8_t *pixels;
    uint16_t collection; // resident collection, GFX_NO_COLL when none
};

struct BlitRect {
    uint16_t x, y, w, h;
};

struct ClipResult {
    int32_t x, y, w, h;
};

struct GfxBaseState {
    GC *gc;            // forced target of the next gfxShow, NULL: by position
    uint8_t videoMode; // 1 scenes, 2 landscape
};

struct Collection {
    ListNode link; // named by the picture file
    uint16_t number;
    char *file;
    MemRastPort *port; // where it is resident, NULL when nowhere
    uint16_t width, height;
    uint8_t firstColor, lastColor;
};

struct Picture {
    ListNode link;
    uint16_t number;
    uint16_t collection;
    uint16_t sourceX, sourceY;
    uint16_t width, height;
    uint16_t destX, destY;
};

enum ShowFlags : uint32_t {
    GFX_SHOW_NO_SAVE = 0x01, // do not save the screen first
    GFX_SHOW_FADE_IN = 0x02,
    GFX_SHOW_FADE_OUT = 0x04,
    GFX_SHOW_CLEAR = 0x08,
    GFX_SHOW_TRANSPARENT = 0x10,
    GFX_SHOW_OPAQUE = 0x20,
};

// The kinds of gfxChangeColors: up from black to a palette, or down from the
// colours on screen to black.
enum GfxFadeKind : uint32_t {
    GFX_FADE_IN = 2,
    GFX_FADE_OUT = 4,
};

enum GfxPrintFlags : uint32_t {
    GFX_PRINT_CENTER = 1,
    GFX_PRINT_RIGHT = 2,
    GFX_PRINT_SHADOW = 8,
};

// Screen.
extern PlatSurface *Screen;    // 8-bit 320 x 240, what everything draws into
extern PlatSurface *TMPScreen; // 2x modes: 32-bit 321 x 241 intermediate
extern PlatSurface *HWScreen;  // 2x modes: the 640 x 480 window surface
extern uint16_t ScaleFactor;
extern uint32_t Rmask, Gmask, Bmask, Rshift, Gshift, Bshift;
extern GfxBaseState GfxBase;
extern int32_t ScreenFreezeCount;
extern uint32_t NextTickTime;

// Contexts and their layout pointers.
extern GC LowerGC, MenuGC, LSUpperGC, LSMenuGC;
extern GC *l_gc, *m_gc, *u_gc;

// Raster ports.
extern MemRastPort StdRP0InMem, StdRP1InMem, AnimRPInMem, AddRPInMem, LSObjectRPInMem,
    LSFloorRPInMem, RefreshRPInMem, ScratchRP, BobRPInMem, LSRPInMem;

// Palettes.
extern uint8_t GlobalColorRange[2];

// Fonts.
extern GfxFont *bubbleFont, *menuFont;
extern uint16_t GlobalPrintRect[2];

// Pictures.
extern List *CollectionList, *PictureList;

// Landscape viewport.
extern int32_t ScrX, ScrY;

void gfxInit();
void gfxDone();
void gfxSetVideoMode(uint8_t mode);
void gfxSetGC(GC *gc);
void gfxScreenFreeze();
void gfxScreenThaw(GC *gc, uint16_t x, uint16_t y, uint16_t w, uint16_t h);
void gfxUpdateRect(int32_t x, int32_t y, int32_t w, int32_t h);
void gfxUpdateScreenRect(int32_t x, int32_t y, int32_t w, int32_t h);
void gfxPrepareRefresh();
void gfxRefresh();
void gfxWaitTOF();
void gfxWaitFadeTick();
void gfxWaitTOS();
void gfxGetMouseXY(GC *gc, uint16_t *x, uint16_t *y);
uint32_t gfxBlendPixels(uint32_t a, uint32_t b);
void gfxSetCaption(const char *caption);

void gfxInitGC(GC *gc, uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint8_t firstColor,
               uint8_t lastColor, GfxFont *font);
void gfxSetPens(GC *gc, uint8_t fg, uint8_t bg, uint8_t outline);
void gfxSetDrMd(GC *gc, uint32_t mode);
void gfxSetFont(GC *gc, GfxFont *font);
void gfxMoveCursor(GC *gc, uint16_t x, uint16_t y);
void gfxDraw(GC *gc, uint16_t x, uint16_t y);
void gfxRectFill(GC *gc, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void gfxClearArea(GC *gc);
void gfxBlit(GC *gc, MemRastPort *src, uint16_t sx, uint16_t sy, uint16_t dx, uint16_t dy,
             uint16_t w, uint16_t h, uint8_t transparent);
void MemBlit(MemRastPort *src, BlitRect *srcRect, MemRastPort *dst, BlitRect *dstRect,
             uint32_t mode);
void gfxClipRect(ClipResult *out, int32_t bx, int32_t by, int32_t bw, int32_t bh, int32_t rx,
                 int32_t ry, int32_t rw, int32_t rh);
void gfxInitMemRastPort(MemRastPort *rp, uint16_t w, uint16_t h);
void gfxDoneMemRastPort(MemRastPort *rp);
void gfxScratchToMem(MemRastPort *rp);
void gfxMemToScratch(MemRastPort *rp);

void gfxSetRGB(GC *gc, uint32_t index, uint8_t r, uint8_t g, uint8_t b);
void gfxSetColorRange(uint8_t first, uint8_t last);
void gfxGetPaletteFromReg(uint8_t *palette);
void gfxGetPalette(uint32_t unused, uint8_t *palette);
void gfxChangeColors(GC *gc, uint32_t steps, uint32_t kind, const uint8_t *palette);
void hxSetPermanentColors();

GfxFont *gfxLoadFont(const char *name, uint16_t w, uint16_t h, uint8_t first, uint8_t last,
                     uint16_t imageWidth, uint16_t imageHeight);
void gfxFreeFont(GfxFont *font);
void gfxPrintExact(GC *gc, const char *text, uint16_t x, uint16_t y);
void gfxPrint(GC *gc, const char *text, uint16_t y, uint32_t flags);
void gfxSetRect(uint16_t x, uint16_t w);
uint16_t gfxTextWidth(GC *gc, const char *text, uint32_t count);

void gfxReadCollList();
void gfxReadPictList();
Collection *gfxGetCollection(uint16_t number);
Picture *gfxGetPicture(uint16_t number);
void gfxPrepareColl(uint16_t number);
Collection *gfxCollToMem(uint16_t number, MemRastPort *rp);
void gfxUnPrepareColl(uint16_t number);
void gfxShow(uint16_t number, uint32_t flags, uint32_t steps, int32_t x, int32_t y);

void gfxLSInit();
uint8_t gfxLSReadPixel(uint16_t x, uint16_t y);
void gfxLSRectFill(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t color);
void gfxLSPut(MemRastPort *src, uint16_t sx, uint16_t sy, uint16_t dx, uint16_t dy, uint16_t w,
              uint16_t h);
void gfxLSPutMsk(MemRastPort *src, uint16_t sx, uint16_t sy, uint16_t dx, uint16_t dy, uint16_t w,
                 uint16_t h);
void gfxLSPutClr(MemRastPort *src, uint16_t sx, uint16_t sy, uint16_t dx, uint16_t dy, uint16_t w,
                 uint16_t h);
void gfxLSPutSet(MemRastPort *src, uint16_t sx, uint16_t sy, uint16_t dx, uint16_t dy, uint16_t w,
                 uint16_t h);
void gfxNCH4Refresh();
void gfxNCH4SetViewPort(int32_t x, int32_t y);
void gfxNCH4Scroll(int32_t dx, int32_t dy);
void gfxNCH4SetSplit(uint16_t line);
void gfxSetDarkness(uint8_t darkness);

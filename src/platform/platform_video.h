// Video part of the platform layer: one window whose surface is 8 bits a
// pixel (with a palette) or 32 bits, software surfaces beside it, and the
// presentation of changed rectangles. Rows are always addressed by pitch.
#pragma once

#include <cstdint>

struct PlatRect {
    int16_t x, y;
    uint16_t w, h;
};

struct PlatColor {
    uint8_t r, g, b;
};

struct PlatSurface {
    uint8_t *pixels;
    int w, h;
    int pitch; // bytes per row; may be more than w times the pixel size
    int bpp;   // bits per pixel: 8 or 32
    // Channel layout of a 32-bit surface (8 bits a channel).
    uint32_t rmask, gmask, bmask;
    uint8_t rshift, gshift, bshift;
    void *impl; // the implementation's own handle
};

bool platVideoInit(); // start the video subsystem; false with platGetError()
void platVideoQuit(); // stop it and free the window; safe when not started
bool platVideoWasInit();
// The window's surface; NULL with platGetError() when the mode cannot be set.
PlatSurface *platVideoSetMode(int w, int h, int bpp, bool fullscreen);
// An off-screen surface of 8 or 32 bits; NULL when it cannot be made.
PlatSurface *platSurfaceCreate(int w, int h, int bpp);
void platSurfaceFree(PlatSurface *surface); // not for the window's surface
void platSurfaceLock(PlatSurface *surface);
void platSurfaceUnlock(PlatSurface *surface);
// Palette entries of an 8-bit surface; on the window's surface they show at once.
void platSurfaceSetColors(PlatSurface *surface, const PlatColor *colors, int first, int count);
// Shows rectangles of the window's surface.
void platVideoUpdateRects(const PlatRect *rects, int count);
void platVideoSetCaption(const char *caption);
void platVideoShowCursor(bool show);

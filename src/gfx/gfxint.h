// What the graphics sources share among themselves and nobody else needs.
#pragma once

#include <cstdint>

#include "gfx/gfx.h"

// The screen palette as last set; it is what the 2x modes convert with.
extern PlatColor gfxScreenColors[256];
void gfxSetScreenColors(int first, int count, const PlatColor *colors);

inline uint8_t *gfxScreenRow(int y) {
    return Screen->pixels + size_t(y) * Screen->pitch;
}
// Fills a rectangle of the screen, cut at the screen's edges.
void gfxFillScreen(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t color);
// Frees the resources of the fonts, pictures and landscape parts.
void gfxDoneFonts();
void gfxDonePictures();

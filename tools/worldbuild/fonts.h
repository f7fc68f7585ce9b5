// The two fonts the builder draws, as the game's loader and the text checks
// see them: the cell of every glyph, and which characters have ink.
#pragma once

#include <cstdint>

struct WbFont {
    const char *file;
    int glyphWidth, glyphHeight;
    int imageHeight;
};

constexpr WbFont WB_BUBBLE_FONT{"bubble.fnt", 4, 8, 24}; // bubbles and the scene area
constexpr WbFont WB_MENU_FONT{"menu.fnt", 5, 9, 36};     // the menu area
constexpr int WB_FONT_FIRST = 32, WB_FONT_LAST = 255;    // the characters both fonts hold

// Whether the fonts draw anything for a character (a space draws nothing
// and is still a character of the fonts).
bool wbFontHasGlyph(int code);

// The letter design both fonts are drawn from, for the builder's own
// signs: row 0 accents, rows 1..5 the body, row 6 the descender; bits 4, 2
// and 1 are the three columns from the left.
uint8_t wbGlyphRow(int code, int row);

// The two fonts of the sample world and text output.
#include "gfx_fixture.h"

#include <set>
#include <string>
#include <vector>

// The glyph cell of character c as ink bits, row after row.
static std::vector<uint8_t> cellOf(const GfxFont *f, int c) {
    // Cells are numbered from the font's first character and run left to right, then down. With
    // 320 pixels of image and glyphs 4 wide there are 80 to a row, so cell 223 is row 2, column
    // 63. Nothing checks the range, so c must not lie below the first character.
    std::vector<uint8_t> out;
    int cell = c - f->first, perRow = f->imageWidth / f->width;
    int gx = (cell % perRow) * f->width, gy = (cell / perRow) * f->height;
    for (int y = 0; y < f->height; y++)
        for (int x = 0; x < f->width; x++)
            out.push_back(f->image[(gy + y) * f->imageWidth + gx + x]);
    return out;
}

TEST_F(GfxTest, FontsAreLegibleAndCoverTheirCharacters) {
    for (const GfxFont *f : {bubbleFont, menuFont}) {
        ASSERT_NE(f, nullptr);
        std::set<std::vector<uint8_t>> seen;
        for (int c = 33; c < 127; c++) {
            std::vector<uint8_t> cell = cellOf(f, c);
            int ink = 0;
            for (uint8_t v : cell)
                ink += v;
            EXPECT_GT(ink, 0) << "character " << c << " has no ink";
            // The set keeps each cell seen so far in this font, so insert reports a glyph equal to
            // an earlier one. The accented characters below are compared with these too.
            EXPECT_TRUE(seen.insert(cell).second) << "character " << c << " looks like another";
            // The last column is the gap between letters.
            for (int y = 0; y < f->height; y++)
                EXPECT_EQ(cell[y * f->width + f->width - 1], 0);
        }
        for (int c : {0xC4, 0xD6, 0xDC, 0xDF, 0xE4, 0xE9, 0xF6, 0xFC, 0xE7, 0xF1}) {
            std::vector<uint8_t> cell = cellOf(f, c);
            EXPECT_TRUE(seen.insert(cell).second) << "character " << c;
        }
        std::vector<uint8_t> space = cellOf(f, ' ');
        for (uint8_t v : space)
            EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(bubbleFont->width, 4);
    EXPECT_EQ(bubbleFont->height, 8);
    EXPECT_EQ(menuFont->width, 5);
    EXPECT_EQ(menuFont->height, 9);
}

// Checks that the text's glyphs stand at (x, y) of the screen in the pen.
static void expectText(const GfxTest &t, const GfxFont *f, const char *text, int x, int y,
                       uint8_t pen, uint8_t paper, uint8_t (*px)(const GfxTest &, int, int)) {
    for (int i = 0; text[i]; i++) {
        // The cast keeps bytes from 0x80 up positive where char is signed; otherwise 0xC4 would
        // give a negative cell number.
        std::vector<uint8_t> cell = cellOf(f, uint8_t(text[i]));
        for (int r = 0; r < f->height; r++)
            for (int k = 0; k < f->width; k++)
                ASSERT_EQ(px(t, x + i * f->width + k, y + r), cell[r * f->width + k] ? pen : paper)
                    << "character " << i << " at " << k << "," << r;
    }
}

class FontTest : public GfxTest {
  protected:
    // expectText is a free function and reads the screen through this pointer. The cast holds only
    // if t really is a FontTest, as it is when a test passes *this.
    static uint8_t at(const GfxTest &t, int x, int y) {
        return static_cast<const FontTest &>(t).px(x, y);
    }
};

TEST_F(FontTest, PrintExactPlacesGlyphsAndPresentsItsRectangle) {
    gfxSetFont(&MenuGC, bubbleFont);
    gfxSetPens(&MenuGC, 200, 201, 255);
    gfxPrintExact(&MenuGC, "AB", 10, 5);
    expectText(*this, bubbleFont, "AB", 10, 145, 200, 0, at);
    EXPECT_EQ(changedOutside(10, 145, 8, 8, 0), 0);
    ASSERT_EQ(testVideoPresented().size(), 1u);
    // Two glyphs of 4 by 8 cover 8 by 8 pixels at (10, 145); 2 pixels more on each side give 12 by
    // 12 at (8, 143).
    EXPECT_EQ(testVideoPresented()[0], (PlatRect{8, 143, 12, 12}));

    fillScreen(0);
    gfxSetFont(&MenuGC, menuFont);
    gfxPrintExact(&MenuGC, "Zar Brak! \xC4\xDF", 3, 20);
    expectText(*this, menuFont, "Zar Brak! \xC4\xDF", 3, 160, 200, 0, at);
}

TEST_F(FontTest, CellsOfTheGlyphImage) {
    // Character 112 is cell 80: the first of the second row of bubble glyphs.
    gfxSetPens(&LowerGC, 9, 0, 255);
    gfxPrintExact(&LowerGC, "p", 0, 0);
    // Compares with the image directly and not through cellOf, so a mistake in the cell arithmetic
    // shared by both sides cannot hide.
    for (int r = 0; r < 8; r++)
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(px(k, r) != 0, bubbleFont->image[(8 + r) * 320 + k] != 0);
    fillScreen(0);
    gfxPrintExact(&LowerGC, "\xFF", 0, 0); // cell 223: row 2, column 63
    for (int r = 0; r < 8; r++)
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(px(k, r) != 0, bubbleFont->image[(16 + r) * 320 + 252 + k] != 0);
}

TEST_F(FontTest, CharacterBelowTheFontDrawsNothingAndKeepsItsPlace) {
    gfxSetPens(&LowerGC, 9, 0, 255);
    // The literal is split because B is a hex digit and would otherwise become part of the \x10
    // escape.
    gfxPrintExact(&LowerGC,
                  "A\x10"
                  "B",
                  0, 0);
    expectText(*this, bubbleFont, "A B", 0, 0, 9, 0, at);
    // Three places of 4 pixels are 12 wide, the missing glyph included. The margin adds 2 on the
    // right and below; on the left and top the screen cuts it off.
    EXPECT_EQ(testVideoPresented().back(), (PlatRect{0, 0, 14, 10}));
}

TEST_F(FontTest, DrawModesAndTheScreenEdge) {
    gfxSetPens(&LowerGC, 9, 5, 255);
    gfxSetDrMd(&LowerGC, 0);
    gfxPrintExact(&LowerGC, " ", 0, 0);
    EXPECT_EQ(changedOutside(0, 0, 0, 0, 0), 0);
    // Mode 1 also paints the paper in the background pen, so a space fills its cell with 5, where
    // mode 0 left the screen untouched.
    gfxSetDrMd(&LowerGC, 1);
    gfxPrintExact(&LowerGC, " ", 0, 0);
    for (int r = 0; r < 8; r++)
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(px(k, r), 5);
    EXPECT_EQ(changedOutside(0, 0, 4, 8, 0), 0);
    // Glyphs are cut at the screen's edge, not at the context's.
    fillScreen(0);
    gfxSetDrMd(&LowerGC, 0);
    // Three glyphs need 12 pixels but only 6 remain before column 320, so the second H is cut in
    // half and the third is not seen.
    gfxPrintExact(&LowerGC, "HHH", 314, 136);
    EXPECT_EQ(changedOutside(314, 136, 6, 8, 0), 0);
    EXPECT_NE(px(314, 141), 0); // row 141 lies below the context, still drawn
}

TEST_F(FontTest, AlignedAndShadowedLines) {
    gfxSetRect(0, 106);
    gfxSetPens(&LowerGC, 9, 4, 255);
    struct Case {
        const char *text;
        uint32_t flags;
        int x;
    } cases[] = {
        {"0123456789", GFX_PRINT_CENTER, 33},
        {"0123456789", GFX_PRINT_RIGHT, 66},
        {"0123456789", 0, 0},
        {"012345678901234567890123456789", GFX_PRINT_CENTER, 0}, // wider than the rectangle
    };
    // Ten characters of 4 pixels are 40 wide, so in 106 pixels the centred text starts at (106 -
    // 40) / 2 = 33 and the right-aligned one at 66. The start is read from the presented
    // rectangle, which begins 2 pixels earlier unless the screen cuts it.
    for (const Case &c : cases) {
        testVideoClearPresented();
        gfxPrint(&LowerGC, c.text, 20, c.flags);
        ASSERT_EQ(testVideoPresented().size(), 1u);
        EXPECT_EQ(testVideoPresented()[0].x, c.x > 2 ? c.x - 2 : 0) << c.text;
    }
    fillScreen(0);
    gfxSetRect(100, 40);
    gfxPrint(&LowerGC, "I", 10, GFX_PRINT_SHADOW | GFX_PRINT_CENTER);
    EXPECT_EQ(LowerGC.fgPen, 9);
    // "I" is a bar on top, a stem and a bar below: the shadow shows right of and below it.
    const int x = 100 + 18;
    EXPECT_EQ(px(x + 1, 11), 9);
    // Column 3 is the empty gap of the glyph, so colour there can only come from the shadow, drawn
    // in the background pen. The foreground pen is back at 9 after the call.
    EXPECT_EQ(px(x + 3, 12), 4);
    EXPECT_EQ(px(x + 2, 16), 4);

    EXPECT_EQ(gfxTextWidth(&MenuGC, nullptr, 20), 100);
    // A width too large for 16 bits gives 0; plain wrapping would give 65540 - 65536 = 4. The text
    // may be null because the width is just count times glyph width.
    EXPECT_EQ(gfxTextWidth(&MenuGC, nullptr, 13108), 0); // 65540 pixels
}

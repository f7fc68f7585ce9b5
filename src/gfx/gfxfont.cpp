// The two bitmap fonts and text output.
#include <cstdlib>
#include <cstring>

#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "gfx/gfx.h"
#include "gfx/gfxint.h"
#include "gfx/iff.h"

// Loads bitmap fonts of equal-sized cells from picture files and prints text with them on the
// screen. A font is one sheet of glyphs whose pixels are reduced to 0 or 1 on loading, so the
// colour comes from the context's pen at drawing time. gfxPrint aligns a line within the span last
// stored in GlobalPrintRect and leaves the drawing to gfxPrintExact, so gfxSetRect has to come
// before it.
GfxFont *bubbleFont, *menuFont;
uint16_t GlobalPrintRect[2];

GfxFont *gfxLoadFont(const char *name, uint16_t w, uint16_t h, uint8_t first, uint8_t last,
                     uint16_t imageWidth, uint16_t imageHeight) {
    // The file first: a missing font ends the program before anything
    // is allocated that the shutdown would not know of.
    char path[DSK_PATH_MAX];
    dskBuildPathName(0, "pictures", name, path);
    uint32_t size = 0;
    uint8_t *file = static_cast<uint8_t *>(dskLoadSized(path, &size));

    GfxFont *font = static_cast<GfxFont *>(HXAllocMem(sizeof(GfxFont), 1));
    font->width = w;
    font->height = h;
    font->first = first;
    font->last = last;
    font->imageWidth = imageWidth;
    font->imageHeight = imageHeight;
    uint32_t length = uint32_t(imageWidth) * imageHeight;
    // An empty sheet still asks for one byte: calloc may return null for a size of 0, and that
    // would be reported as lack of memory.
    font->image = static_cast<uint8_t *>(calloc(length ? length : 1, 1));
    if (!font->image) ErrorMsg(ErrNoMemory, ModuleGfx, 1);
    if (file) iffDecodeBody(file, size, font->image, length, imageWidth);
    free(file);
    for (uint32_t i = 0; i < length; i++)
        if (font->image[i]) font->image[i] = 1;
    return font;
}

void gfxFreeFont(GfxFont *font) {
    if (!font) return;
    free(font->image);
    HXFreeMem(font, sizeof(GfxFont));
}

void gfxDoneFonts() {
    gfxFreeFont(bubbleFont);
    gfxFreeFont(menuFont);
    // With the pointers reset a second call frees nothing, as gfxFreeFont returns at once on null.
    bubbleFont = menuFont = nullptr;
}

void gfxPrintExact(GC *gc, const char *text, uint16_t x, uint16_t y) {
    GfxFont *font = gc->font;
    if (!font || !text || !Screen) return;
    int32_t w = font->width, h = font->height;
    int32_t n = int32_t(strlen(text));
    int32_t X = int32_t(gc->x) + x, Y = int32_t(gc->y) + y;
    if (gc->drawMode == 1) gfxFillScreen(X, Y, n * w, h, gc->bgPen);

    // A cell width of 0 gives 0 cells per row, which keeps the loop from running and from dividing
    // by zero.
    int32_t perRow = w ? font->imageWidth / w : 0;
    platSurfaceLock(Screen);
    for (int32_t i = 0; i < n && perRow > 0; i++) {
        uint8_t c = uint8_t(text[i]);
        // A character the font has no glyph for draws nothing and keeps its advance.
        if (c < font->first) continue;
        int32_t cell = c - font->first;
        // Cells are counted row by row: with 40 cells of 8x8 to a row, cell 45 is column 5 of row
        // 1, so gx is 40 and gy is 8.
        int32_t gx = (cell % perRow) * w, gy = (cell / perRow) * h;
        if (gy + h > font->imageHeight) continue;
        ClipResult cr;
        gfxClipRect(&cr, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, X + i * w, Y, gc->width, gc->height);
        if (cr.w <= 0 || cr.h <= 0) continue;
        // The clip was asked for the whole size of the context, so its result is cut down here to
        // a single cell.
        int32_t dw = cr.w < w ? cr.w : w;
        int32_t dh = cr.h < h ? cr.h : h;
        for (int32_t r = 0; r < dh; r++) {
            const uint8_t *g = font->image + size_t(gy + r) * font->imageWidth + gx;
            uint8_t *to = gfxScreenRow(cr.y + r) + cr.x;
            for (int32_t k = 0; k < dw; k++)
                if (g[k]) to[k] = gc->fgPen;
        }
    }
    platSurfaceUnlock(Screen);
    gfxUpdateRect(X, Y, n * w, h);
}

void gfxSetRect(uint16_t x, uint16_t w) {
    GlobalPrintRect[0] = x;
    GlobalPrintRect[1] = w;
}

uint16_t gfxTextWidth(GC *gc, const char *, uint32_t count) {
    // The text itself is not looked at, since each character has the same advance. A width that
    // does not fit 16 bits becomes 0: 8192 characters of 8 pixels make 65536.
    uint32_t w = count * (gc->font ? gc->font->width : 0);
    return w >= 65536 ? 0 : uint16_t(w);
}

void gfxPrint(GC *gc, const char *text, uint16_t y, uint32_t flags) {
    if (!text) return;
    uint16_t width = gfxTextWidth(gc, text, uint32_t(strlen(text)));
    uint16_t x = GlobalPrintRect[0];
    uint16_t printWidth = GlobalPrintRect[1];
    // With a span of 100 starting at 10, a text 40 wide starts at 70 when right-aligned and at 40
    // when centred. A text wider than the span is not centred but starts at the left edge.
    if (flags & GFX_PRINT_RIGHT) x = uint16_t(x + printWidth - width);
    if ((flags & GFX_PRINT_CENTER) && printWidth >= width)
        x = uint16_t(x + (printWidth - width) / 2);
    // The shadow goes first so that the text lies over it. It borrows fgPen, which must be put
    // back before the text itself is drawn.
    if (flags & GFX_PRINT_SHADOW) {
        uint8_t fg = gc->fgPen;
        gc->fgPen = gc->bgPen;
        gfxPrintExact(gc, text, uint16_t(x + 1), uint16_t(y + 1));
        gc->fgPen = fg;
    }
    gfxPrintExact(gc, text, x, y);
}

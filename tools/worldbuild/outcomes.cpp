// The pictures of what follows the jobs: the morning paper after the third
// (166), the street it is read in (150), the clock of the morning after the
// ninth (174) and the fight that ends a job (217). The game shows them
// without a fade, over whatever palette the place has loaded, so they are
// drawn only in the colours every place keeps: the menu bar's (192..231)
// and the permanent ones (248..254).
#include "base/base.h"
#include "canvas.h"
#include "scenes/outcome.h"
#include "worldbuild.h"

namespace {

constexpr int COLL_OUTCOMES = 144; // pictures/outcomes.ilbm: 166, 174, 217
constexpr int COLL_STREET = 145;   // pictures/outstreet.ilbm: 150

// The colours, as the menu bar and the permanent colours set them.
constexpr uint8_t WINE = 192; // 24 shades, dark to light
constexpr uint8_t BRASS = 220;
constexpr uint8_t BRASS_DARK = 221;
constexpr uint8_t CREAM = 224;
constexpr uint8_t BLUE = 230;
constexpr uint8_t BLUE_LIGHT = 231;
constexpr uint8_t LIGHT = 249;
constexpr uint8_t WINE_DARK = 250;
constexpr uint8_t GREY = 252;
constexpr uint8_t GREY_DARK = 253;
constexpr uint8_t BLACK = 254;

void keptColours(WbCanvas &c) {
    for (int i = 0; i < 24; i++)
        c.color(WINE + i, 40 + i * 2, 14 + i, 26 + i);
    c.color(BRASS, 150, 120, 60);
    c.color(BRASS_DARK, 90, 70, 40);
    c.color(CREAM, 236, 232, 214);
    c.color(BLUE, 20, 40, 60);
    c.color(BLUE_LIGHT, 40, 70, 100);
    for (int i = 0; i < 7; i++)
        c.color(248 + i, hxPermanentColors[i][0], hxPermanentColors[i][1], hxPermanentColors[i][2]);
}

// Lines of print: a row of words of varying length.
void print(WbCanvas &c, int x, int y, int w, int rows, int seed, uint8_t ink) {
    uint32_t r = uint32_t(seed);
    for (int row = 0; row < rows; row++)
        for (int at = x; at < x + w - 4;) {
            r = r * 1103515245u + 12345u;
            int word = 4 + int(r >> 16 & 15);
            if (at + word > x + w) word = x + w - at;
            c.rect(at, y + row * 4, word, 2, ink);
            at += word + 3;
        }
}

// 166: the front page, the headline over the job and the inspector's
// photograph (his portrait, 124, is shown beside it).
void drawPaper(WbCanvas &c) {
    c.rect(0, 0, 320, 140, GREY_DARK);
    c.rect(40, 6, 240, 130, CREAM);
    c.rect(48, 10, 224, 14, LIGHT);
    for (int k = 0; k < 8; k++) // the masthead
        c.rect(60 + k * 26, 12, 18, 10, BLACK);
    c.rect(48, 27, 224, 1, BLACK);
    c.rect(48, 32, 224, 8, BLACK); // the headline
    c.rect(48, 44, 150, 4, GREY_DARK);
    c.rect(206, 44, 66, 52, GREY); // the photograph
    c.ellipse(239, 66, 12, 15, LIGHT);
    c.rect(222, 82, 34, 14, GREY_DARK);
    print(c, 48, 54, 150, 12, 3, GREY_DARK);
    print(c, 206, 100, 66, 8, 7, GREY_DARK);
    print(c, 48, 104, 150, 8, 11, GREY_DARK);
}

// 174: the clock at nine in the morning, transparent around its face.
void drawClock(WbCanvas &c, int x0, int y0) {
    int cx = x0 + 48, cy = y0 + 48;
    c.ellipse(cx, cy, 46, 46, BRASS_DARK);
    c.ellipse(cx, cy, 42, 42, CREAM);
    for (int h = 0; h < 12; h++) {
        static const int dx[12] = {0, 18, 32, 37, 32, 18, 0, -18, -32, -37, -32, -18};
        static const int dy[12] = {-37, -32, -18, 0, 18, 32, 37, 32, 18, 0, -18, -32};
        c.rect(cx + dx[h] - 1, cy + dy[h] - 1, 3, 3, BLACK);
    }
    c.line(cx, cy, cx, cy - 30, BLACK); // twelve
    c.line(cx + 1, cy, cx + 1, cy - 30, BLACK);
    c.line(cx, cy, cx - 20, cy, BLACK); // nine
    c.line(cx, cy + 1, cx - 20, cy + 1, BLACK);
    c.ellipse(cx, cy, 3, 3, WINE_DARK);
}

// 217: two men at each other in a doorway, one with his hand raised.
void drawFight(WbCanvas &c, int x0, int y0) {
    c.rect(x0, y0, 160, 100, WINE_DARK);
    c.rect(x0 + 4, y0 + 4, 152, 92, LIGHT);
    c.rect(x0 + 60, y0 + 10, 40, 86, GREY); // the doorway
    auto man = [&](int x, int y, bool striking) {
        c.ellipse(x + 8, y + 6, 6, 6, BLACK);
        c.rect(x + 2, y + 13, 12, 26, BLACK);
        c.rect(x + 2, y + 39, 4, 22, BLACK);
        c.rect(x + 10, y + 39, 4, 22, BLACK);
        if (striking) {
            c.line(x + 14, y + 16, x + 30, y + 2, BLACK);
            c.line(x + 14, y + 17, x + 30, y + 3, BLACK);
            c.line(x + 14, y + 18, x + 30, y + 4, BLACK);
        } else {
            c.rect(x - 10, y + 16, 12, 3, BLACK);
        }
    };
    man(x0 + 40, y0 + 26, true);
    man(x0 + 98, y0 + 30, false);
    for (int k = 0; k < 6; k++) // the blow
        c.line(x0 + 78, y0 + 24, x0 + 70 + k * 4, y0 + 14, WINE + 20);
}

// 150: the street at dusk, houses against the sky, lit windows.
void drawStreet(WbCanvas &c) {
    for (int y = 0; y < 80; y++)
        c.rect(0, y, 320, 1, uint8_t(WINE + 4 + y * 12 / 79));
    uint32_t seed = 5;
    for (int x = 0; x < 320;) {
        seed = seed * 1103515245u + 12345u;
        int w = 30 + int(seed >> 16 & 31), h = 40 + int(seed >> 8 & 31);
        c.rect(x, 96 - h, w, h, BLACK);
        for (int wy = 100 - h; wy < 88; wy += 10)
            for (int wx = x + 5; wx < x + w - 6; wx += 9)
                c.rect(wx, wy, 4, 5, (wx + wy + int(seed)) % 3 ? BRASS : GREY_DARK);
        x += w + 2;
    }
    c.rect(0, 96, 320, 4, GREY);
    c.rect(0, 100, 320, 40, GREY_DARK);
    for (int x = 10; x < 320; x += 40)
        c.rect(x, 118, 20, 2, GREY);
    for (int x = 50; x < 320; x += 110) {
        c.rect(x, 60, 2, 36, BLACK);
        c.rect(x - 3, 56, 8, 4, BRASS);
    }
    c.rect(0, 0, 320, 1, BLUE);
    c.rect(0, 1, 320, 1, BLUE_LIGHT);
}

void buildOutcomePictures(const WorldContext &ctx) {
    WbCanvas sheet(320, 240);
    keptColours(sheet);
    drawPaper(sheet);
    drawClock(sheet, 0, 140);
    drawFight(sheet, 96, 140);
    sheet.write(ctx, "outcomes.ilbm");
    WbCanvas street(320, 140);
    keptColours(street);
    drawStreet(street);
    street.write(ctx, "outstreet.ilbm");

    wbClaimCollection(COLL_OUTCOMES, {"outcomes.ilbm", 320, 240, 192, 254});
    wbClaimCollection(COLL_STREET, {"outstreet.ilbm", 320, 140, 192, 254});
    wbClaimPicture(OUT_PICT_NEWSPAPER, {COLL_OUTCOMES, 0, 0, 320, 140, 0, 0});
    wbClaimPicture(OUT_PICT_MORNING, {COLL_OUTCOMES, 0, 140, 96, 96, 112, 22});
    wbClaimPicture(OUT_PICT_KARATE, {COLL_OUTCOMES, 96, 140, 160, 100, 80, 20});
    wbClaimPicture(OUT_PICT_STREET, {COLL_STREET, 0, 0, 320, 140, 0, 0});
}

} // namespace

// With the other pictures, before the picture lists.
static WorldStage outcomePicturesStage(22, "outcome pictures", buildOutcomePictures);

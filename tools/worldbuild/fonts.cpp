// The two bitmap fonts of the sample world, drawn here glyph by glyph:
// bubble.fnt (cells of 4 x 8) and menu.fnt (cells of 5 x 9), characters
// 32..255. One design of 3 x 5 pixel letters serves both; the menu font
// widens it to 4 x 7.
#include <cstring>
#include <string>

#include "fonts.h"
#include "ilbm_writer.h"
#include "worldbuild.h"

namespace {

// A glyph: five body rows and a descender row, each a digit 0..7 whose
// bits are the three columns (4 the left one).
struct Glyph {
    const char *rows;
};

// Characters 32..126.
const Glyph ascii[95] = {
    {"000000"}, {"222020"}, {"550000"}, {"575750"}, {"362360"}, {"512450"}, {"252530"}, {"220000"},
    {"122210"}, {"422240"}, {"052500"}, {"027200"}, {"000024"}, {"007000"}, {"000020"}, {"112440"},
    {"755570"}, {"262270"}, {"717470"}, {"713170"}, {"557110"}, {"747170"}, {"747570"}, {"711220"},
    {"757570"}, {"757170"}, {"020200"}, {"020224"}, {"124210"}, {"070700"}, {"421240"}, {"712020"},
    {"257430"}, {"257550"}, {"656560"}, {"344430"}, {"655560"}, {"746470"}, {"746440"}, {"345530"},
    {"557550"}, {"722270"}, {"111520"}, {"556550"}, {"444470"}, {"577550"}, {"655550"}, {"255520"},
    {"656440"}, {"255521"}, {"656550"}, {"342160"}, {"722220"}, {"555570"}, {"555520"}, {"557750"},
    {"552550"}, {"552220"}, {"712470"}, {"644460"}, {"442110"}, {"322230"}, {"250000"}, {"000007"},
    {"420000"}, {"035530"}, {"465560"}, {"034430"}, {"135530"}, {"037430"}, {"127220"}, {"035316"},
    {"446550"}, {"202220"}, {"101116"}, {"445650"}, {"622270"}, {"067750"}, {"065550"}, {"025520"},
    {"065564"}, {"035531"}, {"034440"}, {"034160"}, {"272210"}, {"055530"}, {"055520"}, {"055770"},
    {"052250"}, {"055316"}, {"071270"}, {"326230"}, {"222220"}, {"623260"}, {"036000"},
};

enum Accent { NoAccent, Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Cedilla };

// Row 0 of a capital's cell; rows 0 and 1 above a small letter.
const uint8_t capAccent[] = {0, 4, 1, 2, 7, 5, 2, 0};
const uint8_t smallAccent[][2] = {{0, 0}, {4, 2}, {1, 2}, {2, 5}, {3, 6}, {0, 5}, {2, 5}, {0, 0}};

struct Latin {
    uint8_t code;
    char base;
    Accent accent;
};

const Latin latin[] = {
    {0xC0, 'A', Grave},      {0xC1, 'A', Acute},      {0xC2, 'A', Circumflex},
    {0xC3, 'A', Tilde},      {0xC4, 'A', Diaeresis},  {0xC5, 'A', Ring},
    {0xC7, 'C', Cedilla},    {0xC8, 'E', Grave},      {0xC9, 'E', Acute},
    {0xCA, 'E', Circumflex}, {0xCB, 'E', Diaeresis},  {0xCC, 'I', Grave},
    {0xCD, 'I', Acute},      {0xCE, 'I', Circumflex}, {0xCF, 'I', Diaeresis},
    {0xD0, 'D', NoAccent},   {0xD1, 'N', Tilde},      {0xD2, 'O', Grave},
    {0xD3, 'O', Acute},      {0xD4, 'O', Circumflex}, {0xD5, 'O', Tilde},
    {0xD6, 'O', Diaeresis},  {0xD9, 'U', Grave},      {0xDA, 'U', Acute},
    {0xDB, 'U', Circumflex}, {0xDC, 'U', Diaeresis},  {0xDD, 'Y', Acute},
    {0xE0, 'a', Grave},      {0xE1, 'a', Acute},      {0xE2, 'a', Circumflex},
    {0xE3, 'a', Tilde},      {0xE4, 'a', Diaeresis},  {0xE5, 'a', Ring},
    {0xE7, 'c', Cedilla},    {0xE8, 'e', Grave},      {0xE9, 'e', Acute},
    {0xEA, 'e', Circumflex}, {0xEB, 'e', Diaeresis},  {0xEC, 'i', Grave},
    {0xED, 'i', Acute},      {0xEE, 'i', Circumflex}, {0xEF, 'i', Diaeresis},
    {0xF0, 'd', NoAccent},   {0xF1, 'n', Tilde},      {0xF2, 'o', Grave},
    {0xF3, 'o', Acute},      {0xF4, 'o', Circumflex}, {0xF5, 'o', Tilde},
    {0xF6, 'o', Diaeresis},  {0xF9, 'u', Grave},      {0xFA, 'u', Acute},
    {0xFB, 'u', Circumflex}, {0xFC, 'u', Diaeresis},  {0xFD, 'y', Acute},
    {0xFF, 'y', Diaeresis},
};

// Letters and signs of their own.
const struct {
    uint8_t code;
    const char *rows;
} special[] = {
    {0xA1, "202220"}, {0xA3, "346470"}, {0xA9, "777770"}, {0xAB, "012100"},
    {0xB0, "252000"}, {0xBB, "042400"}, {0xBF, "202470"}, {0xC6, "367670"},
    {0xD7, "052500"}, {0xD8, "357560"}, {0xDE, "465640"}, {0xDF, "656564"},
    {0xE6, "037660"}, {0xF7, "207020"}, {0xF8, "037560"}, {0xFE, "465564"},
};

// A glyph as 8 rows of 3 bits: row 0 accents, rows 1..5 body, row 6 descender.
struct Cell {
    uint8_t row[8];
    bool accentedCapital; // drawn lower, with a free row under its accent
};

Cell cellOf(const char *rows) {
    Cell c{};
    for (int i = 0; i < 6 && rows[i]; i++)
        c.row[1 + i] = uint8_t(rows[i] - '0');
    return c;
}

Cell glyphFor(int code) {
    if (code >= 32 && code < 127) return cellOf(ascii[code - 32].rows);
    for (const auto &s : special)
        if (s.code == code) return cellOf(s.rows);
    for (const Latin &l : latin) {
        if (l.code != code) continue;
        Cell c = cellOf(ascii[l.base - 32].rows);
        bool capital = l.base >= 'A' && l.base <= 'Z';
        if (l.base == 'i') c = cellOf("002220"); // no dot under an accent
        if (l.accent == Cedilla) {
            c.row[6] = 2;
        } else if (capital) {
            c.row[0] = capAccent[l.accent];
            c.accentedCapital = l.accent != NoAccent;
        } else {
            c.row[0] = smallAccent[l.accent][0];
            c.row[1] = smallAccent[l.accent][1];
        }
        return c;
    }
    return Cell{};
}

bool hasBar(uint8_t r) {
    return (r & 6) == 6 || (r & 3) == 3;
}

// How much a body row (0..4) suffers from being doubled or dropped: rows
// that repeat a neighbour suffer least, horizontal bars most.
int rowCost(const Cell &c, int k) {
    uint8_t r = c.row[1 + k];
    bool repeats = (k > 0 && c.row[k] == r) || (k < 4 && c.row[2 + k] == r);
    return (hasBar(r) ? 4 : 0) + (repeats ? 0 : 1);
}

// The body row cheapest to double or drop, middle rows first on a tie.
int cheapestRow(const Cell &c) {
    int best = 2;
    for (int k : {1, 3, 0, 4})
        if (rowCost(c, k) < rowCost(c, best)) best = k;
    return best;
}

// The two body rows the menu font doubles to grow five rows to seven.
void rowsToDouble(const Cell &c, int *a, int *b) {
    int best = 1 << 30;
    for (int i = 0; i < 5; i++)
        for (int j = i + 1; j < 5; j++) {
            int cost = (rowCost(c, i) + rowCost(c, j)) * 8 + (i == 1 ? 0 : 1) + (j == 3 ? 0 : 1);
            if (cost < best) {
                best = cost;
                *a = i;
                *b = j;
            }
        }
}

void plot(const uint8_t *rows, int count, const int *columns, int width, uint8_t *img, int stride,
          int cx, int cy) {
    for (int r = 0; r < count; r++)
        for (int k = 0; k < width; k++)
            if (rows[r] & (4 >> columns[k])) img[(cy + r) * stride + cx + k] = 1;
}

// 4 x 8 cells: accent row, five body rows, descender, a free row. An
// accented capital drops one body row so that its accent stands apart.
void drawBubbleGlyph(const Cell &c, uint8_t *img, int stride, int cx, int cy) {
    static const int columns[3] = {0, 1, 2};
    uint8_t rows[8] = {};
    if (c.accentedCapital) {
        int drop = cheapestRow(c), out = 2;
        rows[0] = c.row[0];
        for (int i = 0; i < 5; i++)
            if (i != drop) rows[out++] = c.row[1 + i];
        rows[6] = c.row[6];
    } else {
        for (int r = 0; r < 7; r++)
            rows[r] = c.row[r];
    }
    plot(rows, 8, columns, 3, img, stride, cx, cy);
}

// 5 x 9 cells: the letters widened to four columns and grown to seven
// rows; an accented capital grows to six rows under a free one.
void drawMenuGlyph(const Cell &c, uint8_t *img, int stride, int cx, int cy) {
    static const int columns[4] = {0, 1, 1, 2};
    uint8_t rows[9] = {};
    int out = 0;
    rows[out++] = c.row[0];
    if (c.accentedCapital) {
        int twice = cheapestRow(c);
        rows[out++] = 0;
        for (int i = 0; i < 5; i++) {
            rows[out++] = c.row[1 + i];
            if (i == twice) rows[out++] = c.row[1 + i];
        }
    } else {
        int a = 1, b = 3;
        rowsToDouble(c, &a, &b);
        for (int i = 0; i < 5; i++) {
            rows[out++] = c.row[1 + i];
            if (i == a || i == b) rows[out++] = c.row[1 + i];
        }
    }
    rows[out++] = c.row[6];
    plot(rows, 9, columns, 4, img, stride, cx, cy);
}

void writeFont(const WorldContext &ctx, const WbFont &font,
               void (*draw)(const Cell &, uint8_t *, int, int, int)) {
    const char *name = font.file;
    int cw = font.glyphWidth, ch = font.glyphHeight, imageHeight = font.imageHeight;
    IlbmPicture pic;
    pic.width = 320;
    pic.height = uint16_t(imageHeight);
    pic.pixels.assign(size_t(320) * imageHeight, 0);
    pic.palette = {0, 0, 0, 255, 255, 255};
    int perRow = 320 / cw;
    for (int code = WB_FONT_FIRST; code <= WB_FONT_LAST; code++) {
        int cell = code - WB_FONT_FIRST;
        int cx = (cell % perRow) * cw, cy = (cell / perRow) * ch;
        if (cy + ch > imageHeight) wbFail("%s: no room for character %d", name, code);
        draw(glyphFor(code), pic.pixels.data(), 320, cx, cy);
    }
    wbWriteFile(ctx.out + "/pictures/" + name, ilbmWrite(pic, 1, true));
}

void buildFonts(const WorldContext &ctx) {
    writeFont(ctx, WB_BUBBLE_FONT, drawBubbleGlyph);
    writeFont(ctx, WB_MENU_FONT, drawMenuGlyph);
}

} // namespace

bool wbFontHasGlyph(int code) {
    if (code < WB_FONT_FIRST || code > WB_FONT_LAST) return false;
    if (code == ' ') return true;
    Cell c = glyphFor(code);
    for (uint8_t r : c.row)
        if (r) return true;
    return false;
}

static WorldStage fontsStage(20, "fonts", buildFonts);

uint8_t wbGlyphRow(int code, int row) {
    if (row < 0 || row > 7) return 0;
    return glyphFor(code).row[row];
}

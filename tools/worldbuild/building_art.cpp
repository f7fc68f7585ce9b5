// What the burglary view is drawn with, drawn here: the object sheets of
// the buildings (16-, 32- and 48-pixel graphics, every item kind at the
// graphic index its table row gives, with its variants: turned, open), the
// floor tiles, the livings' sprite sheet (collection 137: burglars, guards,
// the loot bag and the escape car), the spotlight shapes ("Spot"), the
// floor-plan paper (picture 154), and texts/template.lst and livings.lst.
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/list.h"
#include "canvas.h"
#include "data/dataappl.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "landscap/raster.h"
#include "worldbuild.h"

namespace {

// Collections of this stage, behind those of the scene animations.
constexpr int PLAN_COLL = 160;
// These numbers are handed out by position: buildBuildingArt claims its list from PLAN_COLL
// upwards, so the order of that list and of these constants must agree. The area records have to
// name the same four numbers, or the stage fails.
constexpr int SMALL_COLL = 161; // 16-pixel objects
constexpr int MEDIUM_COLL = 162;
constexpr int LARGE_COLL = 163;
constexpr int FLOOR_COLL = 164;
constexpr int LAST_COLL = FLOOR_COLL;
constexpr int LIVINGS_COLL = 137;

// Landscape colours 0..63 (the lit bit adds 64). 0 is no floor and 1 the
// colour of everything a figure cannot walk through.
enum : uint8_t {
    // Cell fills its pixels with 0, so whatever a drawing leaves untouched stays C_NONE. The names
    // without a number count on from C_BOARD_A = 2; a name put in the middle shifts those behind
    // it, and the assertion below stops the build if C_TAKEN moves.
    C_NONE = 0,
    C_SOLID = 1,
    C_BOARD_A = 2,
    C_BOARD_B,
    C_LINO_A,
    C_LINO_B,
    C_STONE_A,
    C_STONE_B,
    C_ASPHALT,
    C_MARKING,
    C_MARBLE_A,
    C_MARBLE_B,
    C_CARPET_A,
    C_CARPET_B,
    C_PARQUET_A,
    C_PARQUET_B,
    C_BRICK,
    C_WOOD,
    C_WOOD_DARK,
    C_STEEL,
    C_STEEL_DARK,
    C_GLASS,
    C_GLASS_LIGHT,
    C_METAL,
    C_LAMP_RED,
    C_LAMP_GREEN,
    C_YELLOW,
    C_GOLD,
    C_SILVER,
    C_GEM,
    C_LEAF,
    C_POT,
    C_PAPER,
    C_FRAME,
    C_PAINT_A,
    C_PAINT_B,
    C_PAINT_C,
    C_PAINT_D,
    C_STONE_LIGHT,
    C_PEDESTAL,
    C_DESK,
    C_COUNTER,
    C_SAFE,
    C_DIAL,
    C_SHELF,
    C_STEP,
    C_TAKEN, // 46: where a picture or a case was taken from
    C_SHADOW,
};
static_assert(C_TAKEN == 46, "the taken patch is colour 46 (110 lit)");

// Gives colours 1..47 their values, the same for the three object sheets and the floor tiles.
// Those four are claimed for the same range 0..63, so one palette has to suit them all. C_NONE
// gets no value here.
void landscapePalette(WbCanvas &c) {
    struct Rgb {
        uint8_t i;
        int r, g, b;
    };
    const Rgb colours[] = {
        {C_SOLID, 58, 46, 44},          {C_BOARD_A, 168, 122, 76},      {C_BOARD_B, 146, 104, 64},
        {C_LINO_A, 182, 180, 160},      {C_LINO_B, 158, 156, 140},      {C_STONE_A, 128, 128, 134},
        {C_STONE_B, 108, 108, 114},     {C_ASPHALT, 66, 66, 72},        {C_MARKING, 210, 206, 180},
        {C_MARBLE_A, 214, 208, 196},    {C_MARBLE_B, 190, 184, 174},    {C_CARPET_A, 150, 40, 44},
        {C_CARPET_B, 124, 30, 36},      {C_PARQUET_A, 176, 130, 84},    {C_PARQUET_B, 150, 108, 66},
        {C_BRICK, 150, 84, 62},         {C_WOOD, 146, 94, 52},          {C_WOOD_DARK, 104, 64, 34},
        {C_STEEL, 160, 170, 182},       {C_STEEL_DARK, 104, 114, 126},  {C_GLASS, 150, 200, 224},
        {C_GLASS_LIGHT, 214, 238, 248}, {C_METAL, 124, 124, 128},       {C_LAMP_RED, 230, 44, 32},
        {C_LAMP_GREEN, 44, 210, 70},    {C_YELLOW, 236, 206, 64},       {C_GOLD, 236, 194, 60},
        {C_SILVER, 206, 206, 218},      {C_GEM, 84, 146, 246},          {C_LEAF, 52, 136, 54},
        {C_POT, 156, 84, 42},           {C_PAPER, 234, 232, 222},       {C_FRAME, 176, 134, 62},
        {C_PAINT_A, 60, 90, 150},       {C_PAINT_B, 200, 150, 70},      {C_PAINT_C, 70, 140, 80},
        {C_PAINT_D, 170, 60, 60},       {C_STONE_LIGHT, 190, 190, 180}, {C_PEDESTAL, 126, 120, 114},
        {C_DESK, 124, 82, 50},          {C_COUNTER, 186, 154, 112},     {C_SAFE, 84, 94, 106},
        {C_DIAL, 206, 206, 206},        {C_SHELF, 134, 102, 70},        {C_STEP, 166, 156, 144},
        {C_TAKEN, 196, 186, 164},       {C_SHADOW, 92, 86, 82},
    };
    for (const Rgb &k : colours)
        c.color(k.i, k.r, k.g, k.b);
}

// One graphic in its own box, clipped to it. An item's box is square, drawn
// lying (horizontal) and turned by transposing it, so that the turned box of
// every kind is its box mirrored.
struct Cell {
    int s, h; // width (the side of a square) and height
    std::vector<uint8_t> px;
    explicit Cell(int size) : Cell(size, size) {}
    Cell(int w, int height) : s(w), h(height), px(size_t(w) * height, 0) {}
    // Points outside the box are dropped silently, so drawings may overshoot. The arm of a figure
    // working to the left with reach 3 sets its hand at x = 2 - 3 = -1, and nothing is written.
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < s && y < h) px[size_t(y) * s + x] = c;
    }
    void rect(int x, int y, int w, int h, uint8_t c) {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                set(i, j, c);
    }
    // A filled box with a frame of colour 1: a figure cannot walk into it.
    void solid(int x, int y, int w, int h, uint8_t inside, int frame = 1) {
        // The whole box goes down in colour 1 and the inside over it, which leaves the frame
        // standing. A shut door of 32 x 8 with a frame of 2 keeps an inside of 28 x 4.
        rect(x, y, w, h, C_SOLID);
        rect(x + frame, y + frame, w - 2 * frame, h - 2 * frame, inside);
    }
    void disc(int cx, int cy, int r, uint8_t c) {
        for (int j = -r; j <= r; j++)
            for (int i = -r; i <= r; i++)
                if (i * i + j * j <= r * r) set(cx + i, cy + j, c);
    }
    // Turned only when square.
    void put(WbCanvas &canvas, int x0, int y0, bool turned) const {
        // Turning swaps rows and columns: the target pixel (x, y) comes from column y of row x, so
        // a door along the top edge ends up along the left one. That index fits px just for a
        // square. The untouched 0s are passed on too.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < s; x++)
                canvas.set(x0 + x, y0 + y, turned ? px[size_t(x) * s + y] : px[size_t(y) * s + x]);
    }
};

typedef std::function<void(Cell &, bool open)> ItemArt;

// Shut, the door is a bar across the top of its box with four notches at x = 6, 12, 18 and 24.
// Open, it is a leaf 4 wide and 28 long down the left edge, hinged at the top left corner. Both
// have a frame of colour 1.
void door(Cell &g, bool open, uint8_t face, uint8_t dark) {
    if (!open) {
        g.solid(0, 0, 32, 8, face, 2);
        for (int x = 6; x < 28; x += 6)
            g.rect(x, 3, 1, 2, dark);
    } else {
        // Swung into the room along its hinge.
        g.solid(0, 0, 4, 28, face, 1);
        g.rect(1, 24, 2, 2, dark);
    }
}

// Built once, on the first call, and looked up by item number, so the order of the rows is free.
// Each drawing uses coordinates for the size its item record gives; in a smaller cell the rest
// would be clipped without a message.
const std::map<ObjectNumber, ItemArt> &itemArt() {
    static const std::map<ObjectNumber, ItemArt> art = {
        {9201, [](Cell &g, bool open) { door(g, open, C_WOOD, C_WOOD_DARK); }},
        {9202, [](Cell &g, bool open) { door(g, open, C_STEEL, C_STEEL_DARK); }},
        {9208, [](Cell &g, bool) { g.rect(0, 0, 32, 8, C_SOLID); }},
        {9209, [](Cell &g, bool) { g.rect(0, 0, 16, 8, C_SOLID); }},
        {9234,
         [](Cell &g, bool open) {
             g.rect(0, 0, 32, 8, C_SOLID);
             g.rect(2, 2, 28, 4, open ? C_SHADOW : C_GLASS);
             if (!open) g.rect(5, 3, 8, 1, C_GLASS_LIGHT);
         }},
        {9238,
         [](Cell &g, bool) {
             // Bands of four rows take turns, light from y = 0, dark from y = 4. They avoid colour
             // 1, which leaves a walkable lane 28 wide between the two side strips.
             for (int y = 0; y < 32; y += 4)
                 g.rect(2, y, 28, 4, (y / 4) % 2 ? C_SHADOW : C_STEP);
             g.rect(0, 0, 2, 32, C_SOLID);
             g.rect(30, 0, 2, 32, C_SOLID);
         }},
        {9265,
         [](Cell &g, bool) {
             g.solid(2, 6, 28, 20, C_GLASS);
             g.rect(4, 8, 24, 1, C_GLASS_LIGHT);
             for (int x = 7; x < 27; x += 5)
                 g.disc(x, 17, 1, C_GOLD);
         }},
        {9224,
         [](Cell &g, bool open) {
             g.solid(2, 0, 28, 14, open ? C_SHADOW : C_DESK);
             if (!open)
                 g.rect(16, 2, 1, 10, C_WOOD_DARK);
             else
                 g.rect(4, 6, 24, 1, C_SHELF);
         }},
        {9225, // crates stacked two high, their slats across
         [](Cell &g, bool) {
             g.solid(1, 1, 30, 30, C_WOOD);
             g.rect(2, 15, 28, 1, C_WOOD_DARK);
             for (int x = 6; x < 30; x += 8)
                 g.rect(x, 2, 1, 28, C_WOOD_DARK);
             g.rect(4, 4, 6, 3, C_PAPER); // a stencilled label
         }},
        {9226, // a long-case clock: its hood, the face and the pendulum's door
         [](Cell &g, bool) {
             g.solid(10, 2, 12, 28, C_WOOD_DARK);
             g.disc(16, 8, 4, C_PAPER);
             g.rect(16, 5, 1, 3, C_SOLID);
             g.rect(13, 15, 6, 12, C_WOOD);
             g.disc(16, 23, 2, C_GOLD);
         }},
        {9218,
         [](Cell &g, bool) {
             g.rect(6, 12, 20, 8, C_CARPET_B);
             for (int x = 9; x < 25; x += 5)
                 g.disc(x, 16, 1, C_GOLD);
             g.set(14, 15, C_GEM);
             g.set(19, 17, C_GEM);
         }},
        {9220,
         [](Cell &g, bool) {
             g.solid(1, 0, 30, 8, C_SHELF);
             g.rect(4, 2, 4, 4, C_YELLOW);
             g.rect(12, 2, 5, 4, C_GEM);
             g.rect(21, 2, 6, 4, C_SILVER);
         }},
        {9223,
         [](Cell &g, bool) {
             g.disc(16, 16, 7, C_SOLID);
             g.disc(16, 16, 6, C_POT);
             for (int k = 0; k < 4; k++)
                 g.disc(12 + (k % 2) * 8, 12 + (k / 2) * 8, 3, C_LEAF);
         }},
        {9233,
         [](Cell &g, bool) {
             // The same block, 16 x 16 with a frame of 2, as the pedestal drawn for graphic 1 of
             // the 16-pixel sheet; a change to one calls for the other to follow.
             g.solid(7, 10, 16, 16, C_PEDESTAL, 2);
             g.disc(15, 18, 4, C_STONE_LIGHT);
             g.set(14, 17, C_PAPER);
         }},
        {9215,
         [](Cell &g, bool open) {
             g.solid(4, 4, 40, 30, open ? C_SHADOW : C_SAFE, 2);
             if (!open) {
                 g.disc(24, 19, 5, C_DIAL);
                 g.disc(24, 19, 1, C_SOLID);
                 g.rect(36, 14, 3, 10, C_DIAL);
             } else {
                 g.rect(8, 10, 32, 1, C_METAL);
                 g.rect(8, 22, 32, 1, C_METAL);
             }
         }},
        {9217,
         [](Cell &g, bool) {
             g.solid(2, 12, 44, 24, C_DESK);
             g.rect(8, 16, 10, 7, C_PAPER);
             g.rect(28, 18, 12, 8, C_PAPER);
         }},
        {9219,
         [](Cell &g, bool) {
             g.solid(0, 16, 48, 16, C_COUNTER);
             g.rect(2, 26, 44, 4, C_DESK);
         }},
        {9221,
         [](Cell &g, bool) {
             g.solid(4, 18, 40, 12, C_SHELF);
             for (int x = 8; x < 44; x += 8)
                 g.rect(x, 20, 1, 8, C_WOOD_DARK);
         }},
        {9206,
         [](Cell &g, bool) {
             g.rect(2, 0, 12, 4, C_FRAME);
             g.rect(3, 1, 5, 2, C_PAINT_A);
             g.rect(8, 1, 5, 2, C_PAINT_B);
         }},
        {9210,
         [](Cell &g, bool) {
             g.rect(3, 3, 10, 10, C_METAL);
             g.rect(4, 4, 8, 8, C_STEEL_DARK);
             g.disc(6, 6, 1, C_LAMP_RED);
             g.disc(10, 6, 1, C_LAMP_GREEN);
             g.rect(5, 9, 6, 2, C_DIAL);
         }},
        {9212,
         [](Cell &g, bool) {
             g.rect(3, 3, 10, 10, C_METAL);
             g.rect(4, 5, 8, 4, C_YELLOW);
             g.rect(5, 6, 2, 2, C_LAMP_RED);
             g.rect(9, 6, 2, 2, C_LAMP_RED);
             g.disc(8, 11, 1, C_LAMP_RED);
         }},
        {9213,
         [](Cell &g, bool) {
             g.rect(2, 2, 12, 12, C_STEEL_DARK);
             g.rect(3, 3, 10, 10, C_STEEL);
             g.rect(7, 4, 2, 7, C_YELLOW);
             g.rect(6, 4, 4, 2, C_METAL);
         }},
        {9264,
         [](Cell &g, bool) {
             g.disc(8, 8, 3, C_METAL);
             g.set(7, 7, C_STEEL_DARK);
             g.set(9, 9, C_STEEL_DARK);
         }},
        {9266,
         [](Cell &g, bool) {
             g.disc(8, 8, 5, C_PAPER);
             g.rect(8, 4, 1, 4, C_STEEL_DARK);
             g.rect(8, 8, 3, 1, C_STEEL_DARK);
         }},
    };
    return art;
}

// Kinds whose second variant bit turns them too (their box turns with it).
bool turnsWithEitherBit(ObjectNumber kind) {
    // For these two, variants 1, 2 and 3 are all drawn turned; other kinds are turned in 1 and 3.
    return kind == ITEM_PICTURE || kind == ITEM_SHOWCASE;
}

// Reads item records from the object database, so buildBuildingArt must have loaded it. Each kind
// fills four neighbouring graphics from its GraphicIndex, one a variant, on the sheet of its size.
// The set of used places keeps two kinds from sharing one.
void drawObjectSheets(const WorldContext &ctx) {
    WbCanvas small(320, 240), medium(320, 240), large(320, 240);
    for (WbCanvas *c : {&small, &medium, &large})
        landscapePalette(*c);

    // Fixed graphics of the 16-pixel sheet: the empty pedestal of a taken
    // statue (graphic 1) and the touch-alarm marker (graphic 24).
    Cell pedestal(16);
    pedestal.solid(0, 0, 16, 16, C_PEDESTAL, 2);
    pedestal.put(small, 16, 0, false);
    Cell marker(16);
    marker.rect(0, 0, 6, 7, C_LAMP_RED);
    marker.rect(2, 1, 2, 3, C_YELLOW);
    marker.set(2, 5, C_YELLOW);
    marker.set(3, 5, C_YELLOW);
    // A row holds 288 / 16 = 18 graphics, so graphic 24 is column 6 of row 1, at (96, 16). The
    // place is written out here and has to match the pair in the set below.
    marker.put(small, 96, 16, false);

    // Pairs of size and graphic index. The two fixed graphics are entered first, so that an item
    // kind claiming one of them fails instead of painting over it.
    std::set<std::pair<int, int>> taken = {{16, 1}, {16, 24}};
    for (ObjectNumber nr = 9201; nr <= 9300; nr++) {
        const ItemRecord *item = dbIf<ItemRecord>(dbGetObject(nr));
        // Numbers without an item record are passed over. The loot bag and the guards need no
        // object graphic: they are drawn on the livings' sheet.
        if (!item || nr == ITEM_LOOT_BAG || nr == ITEM_GUARD) continue;
        auto art = itemArt().find(nr);
        if (art == itemArt().end()) wbFail("item kind %u has no drawing", nr);
        // Ten 32-pixel graphics fill the 320 pixels; the other sizes use 288, which makes 18 of 16
        // and 6 of 48. The test for 0 keeps the division defined, as a wrong size is rejected a
        // few lines further down.
        int s = item->Size, perRow = s == 32 ? 10 : 288 / (s ? s : 1);
        // Rows past 192 of a collection are not decoded; 16-pixel graphics
        // end where the door grounds begin.
        int rows = s == 16 ? 2 : 192 / (s ? s : 1);
        if (s != 16 && s != 32 && s != 48) wbFail("item kind %u: size %d", nr, s);
        WbCanvas &sheet = s == 16 ? small : s == 32 ? medium : large;
        for (int v = 0; v < 4; v++) {
            int n = item->GraphicIndex + v;
            // This leaves graphics 0..35 for size 16, 0..59 for size 32 and 0..23 for size 48.
            if (n / perRow >= rows)
                wbFail("item kind %u: graphic %d lies outside its sheet", nr, n);
            if (!taken.insert({s, n}).second)
                wbFail("item kind %u: graphic %d of size %d is taken", nr, n, s);
            Cell g(s);
            // The bit of value 2 means open and, for most kinds, that of value 1 turned: v = 3 is
            // then the open drawing transposed.
            art->second(g, (v & 2) != 0);
            bool turned = turnsWithEitherBit(nr) ? v != 0 : (v & 1) != 0;
            g.put(sheet, s * (n % perRow), s * (n / perRow), turned);
        }
    }
    small.write(ctx, "objects16.ilbm");
    medium.write(ctx, "objects32.ilbm");
    large.write(ctx, "objects48.ilbm");
}

// Floor tiles 0..7 side by side.
void drawFloorTiles(const WorldContext &ctx) {
    WbCanvas c(320, 32);
    landscapePalette(c);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            bool joint16 = x % 16 == 0 || y % 16 == 0;
            c.set(x, y, joint16 ? C_STONE_B : C_STONE_A); // 0 stone
            // The end joint of a board moves from row to row: (x + 11 * row) % 32 is 0 at x = 0,
            // 21, 10 and 31 in the four rows.
            c.set(32 + x, y,
                  (y % 8 == 0) ? C_BOARD_B // 1 boards
                               : ((x + (y / 8) * 11) % 32 == 0 ? C_BOARD_B : C_BOARD_A));
            c.set(64 + x, y, ((x / 8 + y / 8) % 2) ? C_LINO_B : C_LINO_A);            // 2 lino
            c.set(96 + x, y, (x % 16 == 15 || y % 16 == 15) ? C_STONE_B : C_STONE_A); // 3 pavement
            c.set(128 + x, y, ((x * 7 + y * 13) % 23 == 0) ? C_STONE_B : C_ASPHALT);  // 4 asphalt
            c.set(160 + x, y, ((x / 16 + y / 16) % 2) ? C_MARBLE_B : C_MARBLE_A);     // 5 marble
            c.set(192 + x, y, ((x + y) % 8 < 2) ? C_CARPET_B : C_CARPET_A);           // 6 carpet
            c.set(224 + x, y, (((x / 4) + (y / 8)) % 2) ? C_PARQUET_B : C_PARQUET_A); // 7 parquet
        }
    // Drawn after the loop, which would otherwise cover it with asphalt. The line lies inside tile
    // 4, whose pixels are x = 128..159.
    for (int x = 132; x < 156; x++)
        c.set(x, 30, C_MARKING);
    c.write(ctx, "floortiles.ilbm");
}

// The livings' sheet: rows of 308 pixels, frames of 14 x 24. A template
// has nine rows of eight frames: walking up, down, right and left, working
// up, down, left and right, and the ninth a fight.
constexpr int FRAME_W = 14, FRAME_H = 24;
constexpr int TEMPLATE_FRAMES = 9 * 8;

enum : uint8_t {
    // Starts at 128, the first colour of the range claimed for this sheet (128..191) and above the
    // landscape's 0..63 and their lit copies 64..127. The thirteen names take 128..140.
    L_OUTLINE = 128,
    L_SKIN,
    L_BURGLAR,
    L_TROUSERS,
    L_UNIFORM,
    L_BADGE,
    L_SHOES,
    L_SACK,
    L_SACK_TIE,
    L_CAR,
    L_CAR_GLASS,
    L_WHEEL,
    L_HAIR,
};

// One frame of a figure in a FRAME_W x FRAME_H cell.
void drawFrame(Cell &g, int row, int frame, bool guard) {
    // One swing in eight frames: the legs are together in frames 0 and 4 and furthest apart in 2
    // and 6.
    static const int stride[8] = {0, 1, 2, 1, 0, -1, -2, -1};
    int s = stride[frame];
    // dir is 0 up, 1 down, 2 right, 3 left. The working rows list left before right, the reverse
    // of the walking rows, so 6 maps to 3 and 7 to 2; the fight in row 8 faces down.
    int dir = row < 4 ? row : (row == 4 ? 0 : row == 5 ? 1 : row == 6 ? 3 : row == 7 ? 2 : 1);
    uint8_t top = guard ? L_UNIFORM : L_BURGLAR;
    // Legs, apart and together as the frames go.
    bool side = dir >= 2;
    if (side) {
        // From the side the legs move apart by s each way: s = 2 puts them at x = 8 and 4. The
        // shoes stick out one pixel towards the side the figure faces.
        g.rect(6 + s, 17, 2, 6, L_TROUSERS);
        g.rect(6 - s, 17, 2, 6, L_TROUSERS);
        g.rect(6 + s + (dir == 2 ? 1 : -1), 22, 2, 2, L_SHOES);
        g.rect(6 - s + (dir == 2 ? 1 : -1), 22, 2, 2, L_SHOES);
    } else {
        // Seen from the front or behind, a step lifts a foot: at s = 2 the left leg is 4 high
        // instead of 6 and its shoe is at y = 21, while the other leg stays down.
        g.rect(4, 17, 2, 6 - (s > 0 ? s : 0), L_TROUSERS);
        g.rect(8, 17, 2, 6 - (s < 0 ? -s : 0), L_TROUSERS);
        g.rect(4, 23 - (s > 0 ? s : 0), 2, 1, L_SHOES);
        g.rect(8, 23 - (s < 0 ? -s : 0), 2, 1, L_SHOES);
    }
    g.rect(3, 8, 8, 10, top);
    g.rect(3, 8, 8, 1, L_OUTLINE);
    // Head: a face looking down, hair seen from behind, a profile to the side.
    g.rect(4, 1, 6, 7, L_SKIN);
    g.rect(4, 1, 6, 2, guard ? L_UNIFORM : L_HAIR);
    if (guard) g.rect(5, 0, 4, 1, L_BADGE);
    if (dir == 0) g.rect(4, 3, 6, 4, L_HAIR);
    if (dir == 1) {
        g.set(5, 4, L_OUTLINE);
        g.set(8, 4, L_OUTLINE);
    }
    if (dir == 2) g.set(10, 4, L_SKIN), g.set(8, 4, L_OUTLINE);
    if (dir == 3) g.set(3, 4, L_SKIN), g.set(5, 4, L_OUTLINE);
    if (guard) g.rect(6, 10, 2, 2, L_BADGE);
    // Arms: swinging while walking, reaching out while working.
    if (row < 4) {
        // The arms swing against each other: at s = 2 the left one starts at y = 11 and the right
        // one at 7.
        g.rect(1, 9 + s, 2, 6, top);
        g.rect(11, 9 - s, 2, 6, top);
    } else {
        // The reach runs 2 2 3 3 2 2 3 3, so the working motion is seen twice in a row of eight
        // frames.
        int reach = frame % 4 < 2 ? 2 : 3;
        if (dir == 0 || row == 8) g.rect(1, 2 + reach, 2, 7, top), g.rect(11, 2 + reach, 2, 7, top);
        if (dir == 1) g.rect(2, 12, 3, reach + 2, top), g.rect(9, 12, 3, reach + 2, top);
        if (dir == 2) g.rect(10, 10, reach + 1, 2, top), g.set(10 + reach + 1, 10, L_SKIN);
        if (dir == 3) g.rect(3 - reach, 10, reach + 1, 2, top), g.set(2 - reach, 10, L_SKIN);
    }
}

// Draws the burglar's template and then the guard's, with the frames numbered through both, puts
// the bag and the car below them, and writes the two lists that go with the sheet.
void drawLivings(const WorldContext &ctx) {
    WbCanvas c(320, 240);
    c.color(L_OUTLINE, 24, 22, 28);
    c.color(L_SKIN, 226, 182, 150);
    c.color(L_BURGLAR, 46, 48, 66);
    c.color(L_TROUSERS, 64, 54, 44);
    c.color(L_UNIFORM, 44, 66, 150);
    c.color(L_BADGE, 232, 204, 66);
    c.color(L_SHOES, 30, 22, 14);
    c.color(L_SACK, 156, 116, 64);
    c.color(L_SACK_TIE, 92, 62, 32);
    c.color(L_CAR, 176, 32, 32);
    c.color(L_CAR_GLASS, 146, 196, 226);
    c.color(L_WHEEL, 18, 18, 18);
    c.color(L_HAIR, 72, 52, 30);
    for (int t = 0; t < 2; t++)
        for (int n = 0; n < TEMPLATE_FRAMES; n++) {
            int frame = t * TEMPLATE_FRAMES + n;
            // The rows wrap at LIV_SHEET_ROW without regard to templates: at 308 pixels a row
            // holds 22 frames, so frame 72, the first of the police, is at x = 84, y = 72. The
            // division must come before the product with FRAME_H to give whole rows.
            int x = (FRAME_W * frame) % LIV_SHEET_ROW,
                y = (FRAME_W * frame) / LIV_SHEET_ROW * FRAME_H;
            Cell g(FRAME_W, FRAME_H);
            drawFrame(g, n / 8, n % 8, t == 1);
            g.put(c, x, y, false);
        }
    // The loot bag at (0, 168) and the escape car at (14, 168), 14 x 14.
    c.ellipse(7, 176, 6, 5, L_SACK);
    // The 144 frames take seven rows of 24 pixels, and 7 * 24 = 168 is where the bag and the car
    // begin: an eighth row of frames would run into them.
    c.rect(5, 169, 4, 3, L_SACK);
    c.rect(4, 171, 6, 1, L_SACK_TIE);
    c.rect(15, 169, 12, 12, L_CAR);
    c.rect(14, 170, 1, 3, L_WHEEL);
    c.rect(27, 170, 1, 3, L_WHEEL);
    c.rect(14, 177, 1, 3, L_WHEEL);
    c.rect(27, 177, 1, 3, L_WHEEL);
    c.rect(17, 171, 8, 3, L_CAR_GLASS);
    c.rect(17, 177, 8, 2, L_CAR_GLASS);
    c.write(ctx, "livings.ilbm");

    List *templates = CreateList();
    // The last field is the template's first frame: 0 here, 72 for the police.
    CreateNode(templates, 0, "Person,14,24,0");
    CreateNode(templates, 0, ("Police,14,24," + std::to_string(TEMPLATE_FRAMES)).c_str());
    WriteList(templates, (ctx.out + "/texts/template.lst").c_str());
    RemoveList(templates);
    List *livings = CreateList();
    for (int i = 1; i <= 8; i++)
        CreateNode(livings, 0,
                   ((i <= 4 ? "Person_" : "Police_") + std::to_string(i) +
                    (i <= 4 ? ",Person" : ",Police") + ",14,24,0,0")
                       .c_str());
    WriteList(livings, (ctx.out + "/texts/livings.lst").c_str());
    RemoveList(livings);
}

// The spotlights' shapes: discs of colour 63 (the game turns it into the
// lit bit) on 255 (nothing), sizes 48, 32 and 16 side by side.
void drawSpots(const WorldContext &ctx) {
    WbCanvas c(96, 48);
    c.rect(0, 0, 96, 48, 255);
    // The three squares begin at x = 0, 48 and 80. Each radius is one less than half the side,
    // which keeps a disc inside its own square.
    c.ellipse(24, 24, 23, 23, 63);
    c.ellipse(64, 16, 15, 15, 63);
    c.ellipse(88, 8, 7, 7, 63);
    c.color(63, 255, 255, 255);
    wbWriteFile(ctx.out + "/pictures/spot", ilbmWrite(c.pic, 8, true));
}

// The floor plan's paper; the item kinds' plan colours are its 10..22.
void drawPlan(const WorldContext &ctx) {
    WbCanvas c(320, 140);
    c.color(2, 224, 218, 194);
    c.color(3, 204, 198, 172);
    c.color(4, 120, 100, 80);
    const int plan[][3] = {{150, 150, 150}, {60, 50, 40},   {166, 104, 42}, {80, 140, 222},
                           {222, 44, 44},   {230, 190, 40}, {40, 150, 62},  {140, 120, 100},
                           {122, 82, 162},  {202, 62, 202}, {40, 160, 172}, {100, 170, 100},
                           {182, 62, 122}};
    for (int i = 0; i < 13; i++)
        c.color(10 + i, plan[i][0], plan[i][1], plan[i][2]);
    c.rect(0, 0, 320, 140, 2);
    for (int x = 0; x < 320; x += 16)
        c.rect(x, 0, 1, 140, 3);
    for (int y = 0; y < 140; y += 16)
        c.rect(0, y, 320, 1, 3);
    // The border comes after the grid, whose first lines lie on the same x = 0 and y = 0.
    c.rect(0, 0, 320, 1, 4);
    c.rect(0, 139, 320, 1, 4);
    c.rect(0, 0, 1, 140, 4);
    c.rect(319, 0, 1, 140, 4);
    c.write(ctx, "plan.ilbm");
}

// The object sheets and the check of the areas both read the object database, so it is loaded
// first and dropped after the check. The sheets are claimed as collections at the end, when their
// files are written.
void buildBuildingArt(const WorldContext &ctx) {
    // The item kinds and areas as the game reads them.
    setup.addOn = 0;
    dbInit();
    dbSetLoadObjectsMode(0);
    if (!dbLoadAllObjects((ctx.out + "/data/hxmain.dat").c_str()) ||
        !dbLoadAllObjects((ctx.out + "/data/hxbuild.dat").c_str()))
        wbFail("the object files do not load");
    dbSetLoadObjectsMode(1);

    drawObjectSheets(ctx);
    drawFloorTiles(ctx);
    drawLivings(ctx);
    drawSpots(ctx);
    drawPlan(ctx);

    // Goes through all buckets of the object hash; a node with no successor is the end marker of
    // its list and is not looked at. The record follows straight behind its header, hence h + 1.
    for (uint32_t i = 0; i < OBJ_HASH_SIZE; i++)
        for (ListNode *n = LIST_HEAD(objHash[i]); n->succ; n = n->succ) {
            ObjectHeader *h = reinterpret_cast<ObjectHeader *>(n);
            if (h->type != Object_LSArea) continue;
            const LSArea *a = reinterpret_cast<const LSArea *>(h + 1);
            if (a->ObjCollSmall != SMALL_COLL || a->ObjCollMedium != MEDIUM_COLL ||
                a->ObjCollLarge != LARGE_COLL || a->FloorColl != FLOOR_COLL)
                wbFail("area %u: its sheets are collections %d, %d, %d and %d", h->nr, SMALL_COLL,
                       MEDIUM_COLL, LARGE_COLL, FLOOR_COLL);
        }
    dbDone();

    // n goes up by one a claim: the plan gets 160, objects16 161, objects32 162, objects48 163 and
    // the floor tiles 164. A new sheet in the middle would give those after it new numbers.
    int n = PLAN_COLL;
    for (WbCollection c : {WbCollection{"plan.ilbm", 320, 140, 0, 31},
                           WbCollection{"objects16.ilbm", 320, 240, 0, 63},
                           WbCollection{"objects32.ilbm", 320, 240, 0, 63},
                           WbCollection{"objects48.ilbm", 320, 240, 0, 63},
                           WbCollection{"floortiles.ilbm", 320, 32, 0, 63}})
        wbClaimCollection(n++, c);
    static_assert(LAST_COLL == PLAN_COLL + 4, "five collections");
    wbClaimCollection(LIVINGS_COLL, {"livings.ilbm", 320, 240, 128, 191});
    wbClaimPicture(LS_PLAN_PICTURE, {PLAN_COLL, 0, 0, 320, 140, 0, 0});
}

} // namespace

// After the scene animations, which add their collections first.
static WorldStage buildingArtStage(36, "building art", buildBuildingArt);

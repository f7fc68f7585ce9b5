// The pictures of the story events (world/story/STORY.md): the scenes
// they show in place of a place's picture, the things they lay over it and
// the portraits of the speakers who are not persons. All of them share one
// palette in colours 64..127, which no place's picture uses; the story
// sets it whenever it shows one. Each picture is a collection of its own,
// at fixed numbers behind those of the other stages.
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/list.h"
#include "canvas.h"
#include "worldbuild.h"

namespace {

// Paints the story's pictures from rectangles and ellipses and registers each under a fixed
// picture number. buildStoryPictures runs through a table of full-size scenes and overlays, giving
// each its own canvas, file and collection, then draws the portraits side by side on one sheet
// that is a single collection. A canvas gets the shared palette from storyColours before anything
// is drawn, since the drawing functions name colours by palette index. Later shapes cover earlier
// ones, so the calls within a picture go from back to front. Stars and houses come from fixed
// seeds, so a rebuild gives the same image.
constexpr int FIRST_COLL = 170;
constexpr int SCENE_W = 320, SCENE_H = 140, PORTRAIT = 64;
constexpr int FIRST_COLOUR = 64, LAST_COLOUR = 127;

// The story palette.
enum : uint8_t {
    // The names ending in 0 are the first shade of a run, and a drawing function adds the shade to
    // it. The runs fill 64 to 127 without a gap, so one step too many lands in the next run: GREY0
    // + 6 is NIGHT0. A longer run means renumbering those behind it.
    BLACK = 64,
    WHITE = 65,
    GREY0 = 66,    // 66..71 dark to light
    NIGHT0 = 72,   // 72..77 night sky, dark to light
    WOOD0 = 78,    // 78..83 dark to light
    SKIN0 = 84,    // 84..86
    RED0 = 87,     // 87..89
    GREEN0 = 90,   // 90..93
    GOLD0 = 94,    // 94..97
    DUSK0 = 98,    // 98..101 orange to pink
    WATER0 = 102,  // 102..105
    STONE0 = 106,  // 106..109
    LAMP0 = 110,   // 110..113 lamp glow, dim to bright
    FIRE0 = 114,   // 114..117 dark red to yellow
    SUNSET0 = 118, // 118..121 purple to orange
    HAIR_DARK = 122,
    HAIR_FAIR = 123,
    NAVY = 124,
    COAT_GREY = 125,
    PAPER = 126,
    INK = 127,
};

// A run of shades from first on, each step adding (dr, dg, db).
void ramp(WbCanvas &c, uint8_t first, int count, int r, int g, int b, int dr, int dg, int db) {
    // Nothing is clamped here, so start and step must keep the last shade within 255. For LAMP0
    // the red goes 120, 160, 200, 240.
    for (int i = 0; i < count; i++)
        c.color(first + i, r + dr * i, g + dg * i, b + db * i);
}

// A run of shades given one by one.
void shades(WbCanvas &c, uint8_t first, std::initializer_list<std::array<int, 3>> rgb) {
    // The length of the list decides how many colours are set, so it has to match the run's room
    // in the enum; first is a local copy that counts along.
    for (const std::array<int, 3> &k : rgb)
        c.color(first++, k[0], k[1], k[2]);
}

// Sets all 64 story colours, also those a picture does not use, so that each file carries the same
// palette and an overlay fits the scene under it.
void storyColours(WbCanvas &c) {
    c.color(BLACK, 8, 8, 12);
    c.color(WHITE, 240, 236, 226);
    ramp(c, GREY0, 6, 40, 40, 44, 36, 36, 36);
    ramp(c, NIGHT0, 6, 10, 14, 40, 10, 12, 20);
    ramp(c, WOOD0, 6, 50, 30, 18, 24, 18, 12);
    shades(c, SKIN0, {{170, 120, 90}, {214, 166, 132}, {238, 200, 170}});
    shades(c, RED0, {{110, 20, 24}, {170, 36, 36}, {220, 80, 80}});
    ramp(c, GREEN0, 4, 24, 56, 28, 24, 34, 18);
    shades(c, GOLD0, {{120, 90, 30}, {180, 140, 50}, {224, 190, 80}, {250, 230, 150}});
    shades(c, DUSK0, {{230, 120, 50}, {240, 160, 80}, {236, 150, 130}, {250, 200, 170}});
    ramp(c, WATER0, 4, 30, 60, 90, 30, 34, 36);
    ramp(c, STONE0, 4, 90, 76, 64, 30, 28, 26);
    ramp(c, LAMP0, 4, 120, 90, 40, 40, 40, 30);
    shades(c, FIRE0, {{120, 24, 8}, {200, 50, 10}, {240, 130, 20}, {255, 220, 90}});
    shades(c, SUNSET0, {{70, 40, 90}, {130, 60, 110}, {200, 90, 100}, {240, 150, 70}});
    c.color(HAIR_DARK, 46, 30, 22);
    c.color(HAIR_FAIR, 200, 160, 90);
    c.color(NAVY, 26, 32, 70);
    c.color(COAT_GREY, 96, 96, 104);
    c.color(PAPER, 236, 226, 196);
    c.color(INK, 40, 40, 60);
}

// A little lettering for signs and headlines: 3 x 5 capitals, each bit a
// pixel of scale x scale, rows from the top, bit 4 the left column.
const char *const LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const uint8_t GLYPHS[26][5] = {
    {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7},
    {7, 4, 6, 4, 4}, {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2},
    {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7}, {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2},
    {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5}, {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2},
    {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5}, {5, 5, 2, 2, 2},
    {7, 1, 2, 4, 7},
};

// Each character moves x on by 4 * scale, three columns and a gap. Anything but a capital draws
// nothing and still takes that room, which is how blanks work. The 22 characters of "BURGLARS
// BAFFLE POLICE" at scale 3 take 264 pixels, so from x = 12 they end before the right edge at 320.
void letters(WbCanvas &c, int x, int y, const std::string &text, int scale, uint8_t colour) {
    for (char ch : text) {
        const char *at = ch >= 'A' && ch <= 'Z' ? LETTERS + (ch - 'A') : nullptr;
        if (at)
            for (int r = 0; r < 5; r++)
                for (int k = 0; k < 3; k++)
                    if (GLYPHS[at - LETTERS][r] >> (2 - k) & 1)
                        c.rect(x + k * scale, y + r * scale, scale, scale, colour);
        x += 4 * scale;
    }
}

// Horizontal bands from top to bottom over a range of colours.
void gradient(WbCanvas &c, int x, int y, int w, int h, uint8_t first, int count) {
    // The integer division splits h into count bands and stays below count, as j stays below h.
    // With h = 90 and count = 4, rows 0 to 22 get the first shade, row 23 the second and row 89
    // the fourth.
    for (int j = 0; j < h; j++)
        c.rect(x, y + j, w, 1, uint8_t(first + j * count / h));
}

// A person from the front: hat or hair, face, coat, legs.
void figure(WbCanvas &c, int x, int feet, int height, uint8_t coat, uint8_t hair, bool skirt) {
    // The proportions come from height by integer division. For feet = 100 and height = 56 the
    // head radius is 8, the top 44, the coat starts at row 61 and is 24 rows long, and the legs
    // fill rows 85 to 99. Taking the legs as the remainder puts the soles on feet whatever was
    // rounded off.
    int head = height / 7;
    int top = feet - height;
    c.ellipse(x, top + head, head, head, SKIN0 + 1);
    // The hair covers the top of the face, so it must follow the ellipse.
    c.rect(x - head, top, 2 * head + 1, head / 2 + 1, hair);
    int shoulders = top + 2 * head + 1;
    int body = height * 3 / 7;
    c.rect(x - head - 2, shoulders, 2 * head + 5, body, coat);
    if (skirt) {
        // The skirt widens the coat by two pixels on each side. Enough height must be left for the
        // legs: the smallest figure, 14 high in theEnd, has one row of them.
        c.rect(x - head - 4, shoulders + body, 2 * head + 9, height / 5, coat);
        c.rect(x - head / 2 - 1, shoulders + body + height / 5, 2,
               feet - shoulders - body - height / 5, BLACK);
        c.rect(x + head / 2, shoulders + body + height / 5, 2, feet - shoulders - body - height / 5,
               BLACK);
    } else {
        c.rect(x - head, shoulders + body, head - 1, feet - shoulders - body, GREY0);
        c.rect(x + 1, shoulders + body, head - 1, feet - shoulders - body, GREY0);
    }
}

void stars(WbCanvas &c, int h, uint32_t seed) {
    for (int i = 0; i < 40; i++) {
        // A linear congruential step whose unsigned overflow is well defined. The coordinates come
        // from the higher bits, because the low bits of such a generator repeat after a short
        // period. After the shift the value fits a positive int, so the remainder cannot be
        // negative; h must not be 0.
        seed = seed * 1103515245u + 12345u;
        c.set(int(seed >> 8) % SCENE_W, int(seed >> 20) % h, WHITE);
    }
}

// A row of house fronts along a street, windows lit or dark.
void houses(WbCanvas &c, int base, uint32_t seed, uint8_t wall, bool night) {
    int x = 0;
    while (x < SCENE_W) {
        seed = seed * 1103515245u + 12345u;
        // Fronts are 36 to 67 wide and 46 to 77 high, and the wall is drawn two pixels narrower
        // than its plot to leave a gap. The last house may reach past the right edge.
        int w = 36 + int(seed >> 16 & 31), h = 46 + int(seed >> 8 & 31);
        c.rect(x, base - h, w - 2, h, uint8_t(wall + (seed >> 4 & 1)));
        c.rect(x + 4, base - h - 6, 6, 6, STONE0); // chimney
        for (int wy = base - h + 8; wy < base - 10; wy += 14)
            for (int wx = x + 6; wx < x + w - 10; wx += 12) {
                // The seed moves on for each window, by day as well, so night does not change the
                // shapes of the row. Changing the spacing of the windows does change the houses
                // that follow. At night a window is dark only when both tested bits are 0, one
                // value in four.
                seed = seed * 1103515245u + 12345u;
                bool lit = night ? (seed >> 12 & 3) != 0 : false;
                c.rect(wx, wy, 6, 8, lit ? LAMP0 + 2 : (night ? NIGHT0 : WATER0 + 2));
            }
        x += w;
    }
}

void lamp(WbCanvas &c, int x, int base, int height) {
    // The glow goes from the dim outer disc to the brighter inner one, then the post and the lamp
    // head are set on top of it.
    c.ellipse(x, base - height, 12, 12, LAMP0 + 1);
    c.ellipse(x, base - height, 7, 7, LAMP0 + 2);
    c.rect(x - 1, base - height, 3, height, BLACK);
    c.rect(x - 3, base - height - 4, 7, 6, LAMP0 + 3);
}

void willow(WbCanvas &c, int x, int base, uint8_t leaves) {
    c.rect(x - 3, base - 44, 6, 44, WOOD0 + 1);
    c.ellipse(x, base - 48, 26, 14, leaves);
    // The strands are uneven but repeat on each build: i = 0 gives 30 rows, i = 3 gives 39 and i =
    // 6 gives 33. As i is squared, left and right mirror each other. The step of 3 alternates odd
    // and even, hence two shades, so leaves + 1 has to be in the same run.
    for (int i = -24; i <= 24; i += 3)
        c.rect(x + i, base - 48, 2, 30 + (i * i) % 11, uint8_t(leaves + (i & 1)));
}

// ---------------------------------------------------------------------------
// The scenes

void walrusAtNight(WbCanvas &c) { // 141
    gradient(c, 0, 0, SCENE_W, 90, NIGHT0, 4);
    stars(c, 60, 141);
    // Drawn after the stars, so that roofs hide those which fall behind them; the pub then covers
    // the middle of the row.
    houses(c, 110, 7, STONE0, true);
    c.rect(110, 50, 100, 60, WOOD0); // the pub front
    c.rect(110, 44, 100, 8, WOOD0 + 2);
    for (int i = 0; i < 3; i++)
        c.rect(118 + i * 30, 64, 22, 18, LAMP0 + 3);
    c.rect(150, 86, 20, 24, WOOD0 + 1); // door
    c.rect(212, 56, 2, 14, BLACK);      // the sign and its walrus
    c.ellipse(226, 76, 16, 10, WOOD0 + 4);
    c.ellipse(226, 77, 9, 5, GREY0 + 3);
    c.rect(222, 80, 1, 5, WHITE);
    c.rect(229, 80, 1, 5, WHITE);
    letters(c, 122, 46, "WALRUS", 1, GOLD0 + 3);
    gradient(c, 0, 110, SCENE_W, 30, GREY0, 3);
    lamp(c, 60, 130, 56);
}

void cityByDay(WbCanvas &c) { // 150
    gradient(c, 0, 0, SCENE_W, 100, WATER0 + 1, 3);
    c.ellipse(70, 24, 30, 8, WHITE);
    c.ellipse(230, 36, 40, 9, GREY0 + 5);
    houses(c, 116, 11, STONE0 + 1, false);
    // Each plume is four puffs, each 6 pixels further right and 8 higher than the one before,
    // growing from radii 4 and 3 to 7 and 6.
    for (int x = 20; x < SCENE_W; x += 64) // smoke
        for (int k = 0; k < 4; k++)
            c.ellipse(x + k * 6, 40 - k * 8, 4 + k, 3 + k, GREY0 + 4);
    gradient(c, 0, 116, SCENE_W, 24, GREY0 + 1, 3);
    c.rect(0, 126, SCENE_W, 1, GREY0 + 5); // tram rails
    c.rect(0, 132, SCENE_W, 1, GREY0 + 5);
}

void fileBurning(WbCanvas &c) { // 153
    gradient(c, 0, 0, SCENE_W, SCENE_H, NIGHT0, 2);
    c.rect(0, 110, SCENE_W, 30, WOOD0);
    c.ellipse(160, 86, 80, 50, FIRE0);  // the glow on the wall
    c.rect(138, 80, 44, 44, GREY0 + 2); // the bin
    c.rect(140, 82, 40, 4, GREY0 + 4);
    // Centre and radii of each flame. The two inner ellipses are 3 and 6 narrower and 8 and 16
    // shorter, so a flame needs radii above 6 and 16; the smallest, 8 by 18, ends in a core of 2
    // by 2. Lowering the inner centres keeps the bright part near the bottom.
    const int tongues[][4] = {{150, 66, 10, 22}, {162, 58, 12, 30}, {174, 68, 8, 18}};
    for (const auto &t : tongues) {
        c.ellipse(t[0], t[1], t[2], t[3], FIRE0 + 1);
        c.ellipse(t[0], t[1] + 6, t[2] - 3, t[3] - 8, FIRE0 + 2);
        c.ellipse(t[0], t[1] + 12, t[2] - 6, t[3] - 16, FIRE0 + 3);
    }
    c.rect(152, 78, 18, 3, PAPER); // the last page
}

void lilyInPub(WbCanvas &c) { // 157
    gradient(c, 0, 0, SCENE_W, 100, WOOD0, 3);
    c.rect(0, 100, SCENE_W, 40, WOOD0 + 1);
    c.rect(0, 40, 120, 40, WOOD0 + 2); // the bar and its bottles
    for (int x = 8; x < 112; x += 12)
        c.rect(x, 24, 5, 16, x % 24 ? GREEN0 + 2 : GOLD0 + 1);
    figure(c, 40, 100, 56, NAVY, BLACK, false); // sailors at the bar
    figure(c, 84, 100, 60, COAT_GREY, HAIR_DARK, false);
    c.rect(170, 96, 110, 6, WOOD0 + 4); // the table, a candle
    c.rect(186, 102, 4, 34, WOOD0 + 3);
    c.rect(262, 102, 4, 34, WOOD0 + 3);
    c.rect(230, 84, 4, 12, PAPER);
    c.ellipse(232, 80, 2, 4, LAMP0 + 3);
    c.ellipse(232, 86, 24, 14, LAMP0);
    figure(c, 200, 120, 64, GREEN0 + 1, HAIR_FAIR, true); // Lily
    c.rect(208, 80, 18, 14, PAPER);                       // her sketch pad
    c.rect(211, 84, 10, 1, INK);
    c.rect(212, 88, 7, 1, INK);
}

void groveAtSunset(WbCanvas &c) { // 158
    gradient(c, 0, 0, SCENE_W, 80, SUNSET0, 4);
    // The sun reaches down to row 96, and the water drawn from row 80 covers its lower part, so it
    // must come first.
    c.ellipse(230, 78, 18, 18, DUSK0 + 1);
    gradient(c, 0, 80, SCENE_W, 36, DUSK0, 3);
    // The glints shrink from 60 to 30 pixels towards the viewer, and y % 3 shifts them by 0, 12
    // and 6 in turn. Their shade lies just outside the three used for the water, or they would
    // vanish in it.
    for (int y = 84; y < 116; y += 5)
        c.rect(200 + (y % 3) * 6, y, 60 - (y - 84), 1, DUSK0 + 3); // the sun on the water
    c.rect(0, 116, SCENE_W, 24, GREEN0);
    willow(c, 50, 118, GREEN0);
    willow(c, 120, 120, GREEN0 + 1);
    willow(c, 290, 118, GREEN0);
}

void policeAtDawn(WbCanvas &c) { // 161
    gradient(c, 0, 0, SCENE_W, 70, NIGHT0 + 3, 3);
    c.rect(60, 30, 200, 86, STONE0 + 1);
    c.rect(60, 24, 200, 8, STONE0 + 2);
    for (int x = 76; x < 250; x += 30)
        c.rect(x, 44, 14, 22, GREY0 + 1);
    c.rect(148, 76, 24, 40, WOOD0);
    c.rect(154, 60, 12, 10, NAVY); // the blue lamp
    c.rect(156, 62, 8, 6, WATER0 + 3);
    letters(c, 136, 36, "POLICE", 2, WHITE);
    // Each step is 6 pixels wider on both sides than the one above, so all three stay centred on x
    // = 160 below the door.
    for (int i = 0; i < 3; i++)
        c.rect(136 - i * 6, 116 + i * 4, 48 + i * 12, 4, STONE0 + 3 - i);
    c.rect(0, 128, SCENE_W, 12, GREY0 + 2);
    figure(c, 220, 132, 40, COAT_GREY, HAIR_DARK, false); // a man let go
}

void cottageAtDusk(WbCanvas &c) { // 163
    gradient(c, 0, 0, SCENE_W, 100, SUNSET0, 3);
    stars(c, 40, 163);
    c.rect(0, 100, SCENE_W, 40, GREEN0);
    c.rect(100, 56, 120, 50, STONE0 + 3); // the cottage and its thatch
    // The roof is stacked from the eaves up: row 0 is 132 wide at y = 56, row 25 is 82 wide at y =
    // 31. i / 9 gives shades 0 to 2, lighter towards the ridge.
    for (int i = 0; i < 26; i++)
        c.rect(94 + i, 56 - i, 132 - 2 * i, 1, GOLD0 + (i / 9));
    // theEnd repaints this window at the same place and twoAtTheGate stands its figures by the
    // gate below, so moving either here means moving it there.
    c.rect(118, 70, 20, 16, LAMP0 + 3);
    c.rect(182, 70, 20, 16, LAMP0 + 2);
    c.rect(150, 76, 20, 30, WOOD0 + 1);
    for (int x = 96; x < 226; x += 9) // roses
        c.ellipse(x, 104, 4, 3, x % 2 ? RED0 + 1 : RED0 + 2);
    c.rect(40, 110, 40, 3, WOOD0 + 3); // the gate
    c.rect(40, 100, 3, 20, WOOD0 + 3);
    c.rect(77, 100, 3, 20, WOOD0 + 3);
}

void lakeWalk(WbCanvas &c) { // 165
    gradient(c, 0, 0, SCENE_W, 70, WATER0 + 2, 2);
    c.ellipse(260, 20, 12, 12, GOLD0 + 3);
    gradient(c, 0, 70, SCENE_W, 40, WATER0, 3);
    c.rect(0, 110, SCENE_W, 30, GREEN0 + 1);
    c.rect(0, 114, SCENE_W, 6, STONE0 + 3); // the path
    willow(c, 40, 112, GREEN0 + 2);
    willow(c, 280, 112, GREEN0 + 2);
    figure(c, 150, 118, 44, COAT_GREY, HAIR_DARK, false);
    figure(c, 166, 118, 40, RED0 + 1, HAIR_FAIR, true);
    // Drawn after both figures, at a row that crosses both coats, so that it joins them.
    c.rect(150, 96, 16, 2, SKIN0 + 1); // arm in arm
}

void eveningPost(WbCanvas &c) { // 166
    c.rect(0, 0, SCENE_W, SCENE_H, PAPER);
    letters(c, 60, 6, "EVENING POST", 4, INK);
    c.rect(8, 30, 304, 2, INK);
    letters(c, 12, 38, "BURGLARS BAFFLE POLICE", 3, INK);
    c.rect(12, 60, 70, 70, GREY0 + 3); // the inspector's photograph
    c.ellipse(47, 86, 16, 20, GREY0 + 5);
    c.rect(31, 106, 32, 24, GREY0 + 1);
    for (int col = 0; col < 3; col++)
        for (int y = 62; y < 132; y += 5)
            c.rect(92 + col * 74, y, 66 - (y * 7 + col * 3) % 13, 2, GREY0 + 2);
}

void harbourAtDawn(WbCanvas &c) { // 168
    gradient(c, 0, 0, SCENE_W, 80, DUSK0 + 2, 2);
    gradient(c, 0, 80, SCENE_W, 40, WATER0 + 1, 3);
    // Starts at row 116 and covers the last four rows of the water band.
    c.rect(0, 116, SCENE_W, 24, STONE0); // the quay
    c.rect(270, 30, 14, 86, WHITE);      // the lighthouse
    c.rect(270, 50, 14, 8, RED0 + 1);
    c.rect(266, 22, 22, 10, LAMP0 + 3);
    for (int b = 0; b < 3; b++) { // boats and masts
        int x = 30 + b * 80;
        c.rect(x, 100, 50, 10, WOOD0 + b);
        // The mast ends at row 99, on the hull that begins at 100, and the sail fills the 16
        // columns to its left.
        c.rect(x + 24, 52, 2, 48, WOOD0 + 3);
        c.rect(x + 8, 60, 16, 30, WHITE);
    }
}

void bareRoom(WbCanvas &c) {             // 169
    // A brick is 22 by 7 in a cell of 24 by 8. The joints are the black that buildStoryPictures
    // fills a scene with before it is drawn. Odd rows are shifted by half a cell.
    for (int y = 0; y < SCENE_H; y += 8) // brick
        for (int x = (y / 8 % 2) * 12; x < SCENE_W; x += 24)
            c.rect(x, y, 22, 7, uint8_t(GREY0 + (x / 24 + y / 8) % 2));
    c.rect(0, 112, SCENE_W, 28, GREY0);
    // Row j is 2 * j wide and centred on 160, which makes a cone from the bulb down to row 109;
    // its first 30 rows are one shade brighter.
    for (int j = 0; j < 80; j++) // the light of the bulb
        c.rect(160 - j, 30 + j, 2 * j, 1, uint8_t(j < 30 ? LAMP0 + 1 : LAMP0));
    c.rect(159, 0, 2, 24, BLACK);
    c.ellipse(160, 28, 5, 6, LAMP0 + 3);
    c.rect(240, 18, 40, 24, NIGHT0); // the high window and its bars
    for (int x = 244; x < 280; x += 8)
        c.rect(x, 18, 2, 24, BLACK);
    c.rect(30, 96, 80, 8, WOOD0 + 1); // a bench
}

void hotelMorning(WbCanvas &c) {          // 173
    for (int x = 0; x < SCENE_W; x += 16) // wallpaper
        c.rect(x, 0, 16, 110, uint8_t(x % 32 ? GOLD0 + 2 : GOLD0 + 3));
    c.rect(0, 110, SCENE_W, 30, WOOD0 + 2);
    // roomAtNight uses the same rectangle and the same glazing bars, so the two have to be changed
    // together for the night to cover the day.
    c.rect(200, 14, 80, 64, WATER0 + 3); // the window and the sun
    c.ellipse(250, 34, 12, 12, GOLD0 + 3);
    c.rect(238, 14, 4, 64, WHITE);
    c.rect(200, 44, 80, 4, WHITE);
    c.rect(30, 80, 130, 40, WHITE); // the bed
    c.rect(30, 70, 16, 50, WOOD0);
    c.rect(44, 76, 30, 12, PAPER);
    c.rect(290, 80, 24, 40, WOOD0 + 1); // the washstand
    c.ellipse(302, 80, 10, 3, WHITE);
}

void carOnCanal(WbCanvas &c) { // 176
    gradient(c, 0, 0, SCENE_W, 80, NIGHT0, 3);
    houses(c, 90, 21, STONE0, true);
    c.rect(0, 90, SCENE_W, 20, WATER0); // the canal and its railing
    // The railing begins at row 84, above the water, and so has to be drawn after the house fronts
    // it stands before.
    for (int x = 0; x < SCENE_W; x += 10)
        c.rect(x, 84, 2, 8, BLACK);
    c.rect(0, 84, SCENE_W, 2, BLACK);
    c.rect(0, 110, SCENE_W, 30, GREY0 + 1);
    lamp(c, 260, 124, 60);
    c.rect(110, 104, 100, 18, BLACK); // the car
    c.rect(130, 92, 60, 14, BLACK);
    c.rect(136, 95, 22, 9, NIGHT0 + 2);
    c.rect(162, 95, 22, 9, NIGHT0 + 2);
    c.ellipse(132, 124, 9, 9, GREY0);
    c.ellipse(188, 124, 9, 9, GREY0);
    c.rect(206, 108, 4, 4, LAMP0 + 3);
}

void oldManFighting(WbCanvas &c) { // 217
    for (int x = 0; x < SCENE_W; x += 20)
        c.rect(x, 0, 20, 110, uint8_t(x % 40 ? GREEN0 + 2 : GREEN0 + 3));
    c.rect(0, 110, SCENE_W, 30, WOOD0 + 1);
    c.rect(40, 40, 50, 70, WOOD0); // a cabinet, a clock
    c.ellipse(260, 40, 16, 16, WOOD0 + 3);
    c.ellipse(260, 40, 12, 12, WHITE);
    figure(c, 160, 126, 84, COAT_GREY, WHITE, false);
    // For this height the coat begins at row 67, so arms at rows 50 and 56 are raised; they end in
    // the two fists.
    c.rect(130, 56, 24, 6, COAT_GREY); // arms up, ready
    c.rect(166, 50, 26, 6, COAT_GREY);
    c.ellipse(128, 58, 5, 5, SKIN0 + 1);
    c.ellipse(194, 52, 5, 5, SKIN0 + 1);
}

void dartboard(WbCanvas &c) { // 221
    c.rect(0, 0, SCENE_W, SCENE_H, WOOD0);
    c.ellipse(160, 70, 64, 64, BLACK);
    const uint8_t rings[] = {RED0 + 1, PAPER, GREEN0 + 1, PAPER, RED0 + 1};
    // The radii run 56, 46, 36, 26, 16. Each disc covers the middle of the one before and leaves a
    // ring of 10 pixels, so the order must go from large to small.
    for (int r = 0; r < 5; r++)
        c.ellipse(160, 70, 56 - r * 10, 56 - r * 10, rings[r]);
    c.ellipse(160, 70, 5, 5, RED0 + 2);
    c.ellipse(160, 70, 2, 2, GREEN0 + 3);
    // All three in the bull, their flights fanned out.
    const int darts[][4] = {{-2, -2, 3, -2}, {2, -1, 3, 1}, {0, 2, 1, 3}};
    // The first two numbers place the tip relative to the centre, the last two are the step along
    // the shaft. The first dart starts at (158, 68), goes 3 right and 2 up twelve times and has
    // its flight at (194, 44).
    for (const auto &d : darts) {
        int x = 160 + d[0], y = 70 + d[1];
        for (int k = 0; k < 12; k++)
            c.rect(x + k * d[2], y + k * d[3], 2, 2, GREY0 + 4);
        c.ellipse(x + 12 * d[2], y + 12 * d[3], 4, 4, RED0 + 2);
    }
}

void shipAtSunset(WbCanvas &c) { // 224
    gradient(c, 0, 0, SCENE_W, 84, SUNSET0, 4);
    c.ellipse(160, 84, 30, 30, DUSK0 + 1);
    gradient(c, 0, 84, SCENE_W, 56, DUSK0, 2);
    // The glints narrow from 40 to 24 pixels going down, and y % 4 moves every other one by 2
    // pixels.
    for (int y = 88; y < 140; y += 6)
        c.rect(140 + (y % 4), y, 40 - (y - 88) / 3, 1, DUSK0 + 3);
    // Black and after the sun, so that the ship stands out as a silhouette against it; the lit
    // portholes follow on the hull.
    c.rect(70, 70, 100, 16, BLACK); // the steamer
    c.rect(100, 56, 50, 14, BLACK);
    c.rect(118, 38, 10, 18, BLACK);
    c.ellipse(123, 32, 8, 5, GREY0 + 2);
    for (int x = 78; x < 166; x += 12)
        c.rect(x, 74, 4, 3, LAMP0 + 3);
}

// ---------------------------------------------------------------------------
// Laid over the scene (colour 0 shows what is under it)

void twoAtTheGate(WbCanvas &c) { // 152, over 163
    // Same coat and hair colours as the pair in lakeWalk. Nothing else is painted, so the cottage
    // shows around them.
    figure(c, 52, 126, 40, COAT_GREY, HAIR_DARK, false);
    figure(c, 66, 126, 36, RED0 + 1, HAIR_FAIR, true);
}

void spectacles(WbCanvas &c) {           // 162
    c.rect(100, 96, 120, 40, GOLD0 + 1); // the file
    c.rect(104, 100, 112, 32, PAPER);
    for (int y = 104; y < 128; y += 4)
        c.rect(110, y, 90 - (y % 12), 1, GREY0 + 1);
    // Each lens is a grey disc with a smaller one inside, which leaves a rim 3 pixels wide. The
    // bridge below spans columns 152 to 163, just the gap between the two rims.
    c.ellipse(140, 112, 12, 9, GREY0 + 5);
    c.ellipse(140, 112, 9, 6, WATER0 + 3);
    c.ellipse(176, 112, 12, 9, GREY0 + 5);
    c.ellipse(176, 112, 9, 6, WATER0 + 3);
    c.rect(152, 110, 12, 2, GREY0 + 5);
}

void theEnd(WbCanvas &c) { // 164, over 163
    // Covers the left window of cottageAtDusk exactly, then adds a glazing bar and a figure whose
    // feet are at row 86, the window's lower edge.
    c.rect(118, 70, 20, 16, LAMP0 + 3);
    c.rect(127, 70, 2, 16, WOOD0);
    figure(c, 128, 86, 14, RED0 + 1, HAIR_FAIR, true);
    letters(c, 112, 8, "THE END", 4, GOLD0 + 3);
}

void whisky(WbCanvas &c) { // 170
    c.rect(236, 60, 26, 64, GOLD0);
    c.rect(244, 40, 10, 22, GOLD0);
    c.rect(244, 36, 10, 5, BLACK);
    c.rect(240, 78, 18, 20, PAPER);
    letters(c, 242, 84, "SCOTCH", 1, INK);
    c.rect(272, 100, 18, 24, GREY0 + 5);
    // The drink is set in by two pixels at the sides and the bottom, so that the glass stays
    // visible around it.
    c.rect(274, 110, 14, 12, GOLD0 + 1);
}

void birthdayCake(WbCanvas &c) { // 172
    c.ellipse(160, 120, 56, 10, WHITE);
    c.rect(118, 96, 84, 24, PAPER);
    c.ellipse(160, 96, 42, 8, WHITE);
    c.rect(118, 104, 84, 4, RED0 + 2);
    // Candles stand 11 apart from x = 126 to 192, within the cake's 118 to 201. They end at row
    // 91, inside the icing, which reaches up to row 88, so the icing is drawn first.
    for (int i = 0; i < 7; i++) {
        int x = 126 + i * 11;
        c.rect(x, 78, 3, 14, i % 2 ? WATER0 + 3 : RED0 + 2);
        c.ellipse(x + 1, 74, 2, 4, FIRE0 + 3);
    }
}

void roomAtNight(WbCanvas &c) { // 174
    c.rect(200, 14, 80, 64, NIGHT0);
    // The remainders keep the stars within columns 204 to 275 and rows 18 to 73, inside the
    // window; i = 11 falls on (209, 27).
    for (int i = 0; i < 12; i++)
        c.set(204 + i * 7 % 72, 18 + i * 11 % 56, WHITE);
    c.ellipse(256, 32, 9, 9, GOLD0 + 3);
    // A disc in the window's night colour, moved 4 right and 3 up, cuts the moon to a crescent. It
    // has to match the colour that fills the window.
    c.ellipse(260, 29, 8, 8, NIGHT0);
    c.rect(238, 14, 4, 64, GREY0 + 2);
    c.rect(200, 44, 80, 4, GREY0 + 2);
}

// ---------------------------------------------------------------------------
// Portraits (64 x 64, beside the bubble)

void greyInThePaper(WbCanvas &c, int x0) { // 124
    // Portrait functions measure from x0, the left edge of their square on the shared sheet, and
    // lay their own background first.
    c.rect(x0, 0, PORTRAIT, PORTRAIT, PAPER);
    c.rect(x0 + 6, 6, 52, 52, GREY0 + 3);
    c.ellipse(x0 + 32, 26, 12, 15, GREY0 + 5);
    c.rect(x0 + 20, 10, 24, 6, GREY0);  // hat brim
    c.rect(x0 + 16, 42, 32, 16, GREY0); // coat
    c.rect(x0 + 26, 24, 3, 2, GREY0);
    c.rect(x0 + 35, 24, 3, 2, GREY0);
    c.rect(x0 + 27, 34, 10, 1, GREY0 + 1);
}

void greyAsSailor(WbCanvas &c, int x0) { // 126
    c.rect(x0, 0, PORTRAIT, PORTRAIT, WATER0);
    c.rect(x0 + 12, 44, 40, 20, NAVY);
    for (int y = 46; y < 64; y += 4)
        c.rect(x0 + 12, y, 40, 1, WHITE);
    c.ellipse(x0 + 32, 28, 13, 16, SKIN0 + 1);
    // The beard covers the lower half of the face, so the mouth has to come after it.
    c.ellipse(x0 + 32, 38, 12, 8, HAIR_FAIR); // the false beard
    c.rect(x0 + 27, 36, 10, 2, RED0);
    c.rect(x0 + 18, 10, 28, 7, NAVY); // the cap
    c.rect(x0 + 16, 16, 32, 2, BLACK);
    c.rect(x0 + 25, 24, 3, 3, BLACK);
    c.rect(x0 + 37, 24, 3, 3, BLACK);
}

void letterPortrait(WbCanvas &c, int x0) { // 151
    c.rect(x0, 0, PORTRAIT, PORTRAIT, WOOD0 + 3);
    c.rect(x0 + 8, 6, 48, 52, PAPER);
    // y % 7 varies the length of the written lines: 36 at y = 14, 26 at y = 19, 30 at y = 24.
    for (int y = 14; y < 50; y += 5)
        c.rect(x0 + 12, y, 36 - (y % 7) * 2, 1, INK);
    c.ellipse(x0 + 44, 52, 5, 4, RED0 + 1); // the seal
}

void monasteryPortrait(WbCanvas &c, int x0) { // 155
    gradient(c, x0, 0, PORTRAIT, 40, DUSK0, 3);
    c.ellipse(x0 + 32, 70, 44, 28, GREEN0 + 1); // the hill
    c.rect(x0 + 14, 26, 34, 18, STONE0 + 2);
    c.rect(x0 + 38, 10, 10, 16, STONE0 + 2); // the bell tower
    c.rect(x0 + 40, 14, 6, 6, BLACK);
    // The roof goes up from row 10 to row 5 and narrows from 12 pixels to 2; its lowest row juts
    // out one pixel on each side of the tower.
    for (int i = 0; i < 6; i++)
        c.rect(x0 + 37 + i, 10 - i, 12 - 2 * i, 1, RED0);
    c.rect(x0 + 20, 32, 5, 8, LAMP0 + 3);
    c.rect(x0 + 30, 32, 5, 8, LAMP0 + 3);
}

void posterPortrait(WbCanvas &c, int x0) {   // 223
    c.rect(x0, 0, PORTRAIT, PORTRAIT, NAVY); // the notice tower
    c.rect(x0 + 8, 4, 48, 56, PAPER);
    // The band gives the white heading a dark ground, as white would hardly show on the paper
    // colour.
    c.rect(x0 + 8, 4, 48, 10, NAVY);
    letters(c, x0 + 10, 7, "NOTICE", 1, WHITE);
    for (int y = 20; y < 54; y += 5)
        c.rect(x0 + 12, y, 40 - (y % 9), 1, INK);
}

struct Drawn {
    int picture;
    void (*draw)(WbCanvas &);
    bool over; // laid over the scene: unpainted pixels stay transparent
};

// The position in this table decides the collection: the 22 entries take 170 to 191 and the
// portrait sheet 192. An added entry shifts the collections behind it and takes one number more,
// while the picture numbers stay as written.
const Drawn SCENES[] = {
    {141, walrusAtNight, false}, {150, cityByDay, false},      {153, fileBurning, false},
    {157, lilyInPub, false},     {158, groveAtSunset, false},  {161, policeAtDawn, false},
    {163, cottageAtDusk, false}, {165, lakeWalk, false},       {166, eveningPost, false},
    {168, harbourAtDawn, false}, {169, bareRoom, false},       {173, hotelMorning, false},
    {176, carOnCanal, false},    {217, oldManFighting, false}, {221, dartboard, false},
    {224, shipAtSunset, false},  {152, twoAtTheGate, true},    {162, spectacles, true},
    {164, theEnd, true},         {170, whisky, true},          {172, birthdayCake, true},
    {174, roomAtNight, true},
};

struct Portrait {
    int picture;
    void (*draw)(WbCanvas &, int x0);
};

// Five portraits of 64 pixels fill the sheet's 320 columns exactly; a sixth would start outside
// it.
const Portrait PORTRAITS[] = {
    {124, greyInThePaper},    {126, greyAsSailor},   {151, letterPortrait},
    {155, monasteryPortrait}, {223, posterPortrait},
};

void buildStoryPictures(const WorldContext &ctx) {
    int coll = FIRST_COLL;
    for (const Drawn &d : SCENES) {
        WbCanvas c(SCENE_W, SCENE_H);
        storyColours(c);
        // Scenes start out black, so that gaps in the drawing are opaque. An overlay must not be
        // filled, or it would hide the scene below.
        if (!d.over) c.rect(0, 0, SCENE_W, SCENE_H, BLACK);
        d.draw(c);
        std::string file = "story" + std::to_string(d.picture) + ".ilbm";
        c.write(ctx, file.c_str());
        wbClaimCollection(coll, {file, SCENE_W, SCENE_H, FIRST_COLOUR, LAST_COLOUR});
        wbClaimPicture(d.picture, {coll, 0, 0, SCENE_W, SCENE_H, 0, 0});
        coll++;
    }

    WbCanvas sheet(SCENE_W, PORTRAIT);
    storyColours(sheet);
    int x0 = 0;
    for (const Portrait &p : PORTRAITS) {
        p.draw(sheet, x0);
        // coll stays the same through this loop: the portraits share one collection and differ
        // only in x0. It is claimed after the loop under the same number, when the sheet has been
        // written.
        wbClaimPicture(p.picture, {coll, x0, 0, PORTRAIT, PORTRAIT, 24, 2});
        x0 += PORTRAIT;
    }
    sheet.write(ctx, "storyportraits.ilbm");
    wbClaimCollection(coll, {"storyportraits.ilbm", SCENE_W, PORTRAIT, FIRST_COLOUR, LAST_COLOUR});
}

} // namespace

// The number has to stay below the 90 of story_check.cpp, whose stage tests the picture numbers
// that the story scripts use.
static WorldStage storyPicturesStage(37, "story pictures", buildStoryPictures);

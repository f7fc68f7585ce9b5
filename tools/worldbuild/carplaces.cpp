// The garage's work, shown over its pit while a car is repaired or
// repainted ("Reperatur" and "Umlackieren" of text 8): a wrench at a nut and
// a spray gun whose mist takes the car's new colour set (8..11).
#include <cmath>
#include <string>

#include "base/list.h"
#include "canvas.h"
#include "portraits.h"
#include "worldbuild.h"

namespace {

constexpr int COLL_REPAIR = 202; // "Reperatur": 6 frames of 64 x 40
constexpr int COLL_PAINT = 203;  // "Umlackieren": 6 frames of 64 x 40

// Where the garage's work is shown: on a dark board below the car.
constexpr int WORK_X = 24, WORK_Y = 72, WORK_W = 64, WORK_H = 40;

enum : uint8_t {
    SKY = 1,   // 1..7, light to dark towards the top
    PAINT = 8, // 8..11 and 40..43: the car's colour set
    ASPHALT = 12,
    LINE = 13,
    PIT = 14,
    PIT_EDGE = 15,
    WALL = 20,
    WALL_DARK = 21,
    FENCE = 22,
    WIRE = 23,
    HUT = 24,
    HUT_WINDOW = 25,
    ROOF = 26,
    TYRE = 27,
    BENCH = 28,
    LAMP = 29,
    FLAG_RED = 30,
    FLAG_YELLOW = 31,
    FLAG_BLUE = 32,
    BOARD = 33,
    STEEL = 34,
    LAMP_DIM = 35,
    // The permanent colours every scene has.
    LIGHT = 249,
    GREY = 252,
    DARK_GREY = 253,
    BLACK = 254,
};

void placeColours(WbCanvas &c) {
    for (int i = 0; i < 7; i++)
        c.color(SKY + i, 150 - i * 12, 190 - i * 10, 230 - i * 6);
    // A plain grey car until one is shown.
    const int grey[4][3] = {{128, 128, 128}, {112, 112, 112}, {96, 96, 96}, {80, 80, 80}};
    wbCarPaint(c, grey);
    c.color(ASPHALT, 70, 70, 76);
    c.color(LINE, 220, 220, 200);
    c.color(PIT, 34, 30, 28);
    c.color(PIT_EDGE, 200, 170, 40);
    c.color(WALL, 150, 70, 50);
    c.color(WALL_DARK, 110, 50, 40);
    c.color(FENCE, 90, 90, 96);
    c.color(WIRE, 160, 160, 166);
    c.color(HUT, 200, 190, 160);
    c.color(HUT_WINDOW, 120, 160, 190);
    c.color(ROOF, 120, 40, 30);
    c.color(TYRE, 24, 24, 24);
    c.color(BENCH, 120, 80, 40);
    c.color(LAMP, 250, 240, 170);
    c.color(FLAG_RED, 210, 40, 40);
    c.color(FLAG_YELLOW, 230, 200, 50);
    c.color(FLAG_BLUE, 40, 80, 200);
    c.color(BOARD, 30, 60, 40);
    c.color(STEEL, 140, 150, 160);
    c.color(LAMP_DIM, 150, 130, 80);
    wbThingColours(c);
}

// Six frames of the work on the pit's dark board, five to a row; draw
// paints frame f at (x0, y0).
void drawWorkFrames(const WorldContext &ctx, const char *file,
                    void (*draw)(WbCanvas &c, int f, int x0, int y0)) {
    WbCanvas c(5 * WORK_W, 2 * WORK_H);
    placeColours(c);
    for (int f = 0; f < 6; f++) {
        int x0 = f % 5 * WORK_W, y0 = f / 5 * WORK_H;
        c.rect(x0, y0, WORK_W, WORK_H, PIT);
        draw(c, f, x0, y0);
    }
    c.write(ctx, file);
}

// A wrench turning on a nut over the pit, sparks flying from it.
void repairFrame(WbCanvas &c, int f, int x0, int y0) {
    int cx = x0 + 32, cy = y0 + 22;
    c.ellipse(cx, cy, 4, 4, DARK_GREY);
    double a = f * 3.14159 / 6;
    for (int r = 3; r < 18; r++) {
        int px = cx + int(std::lround(r * std::cos(a))),
            py = cy + int(std::lround(r * std::sin(a)));
        c.rect(px - 1, py - 1, 3, 3, GREY);
    }
    for (int k = 0; k < 5; k++) {
        int sx = cx + ((f * 7 + k * 11) % 21) - 10, sy = cy - 4 - ((f * 5 + k * 3) % 12);
        c.set(sx, sy, LIGHT);
    }
}

// A spray gun and its mist in the car's new colour.
void paintFrame(WbCanvas &c, int f, int x0, int y0) {
    c.rect(x0 + 4, y0 + 18, 14, 6, GREY);      // the gun
    c.rect(x0 + 8, y0 + 24, 4, 10, DARK_GREY); // its grip
    for (int k = 0; k < 40 + f * 12; k++) {
        int d = (k * 37 + f * 13) % 40, spread = d / 3 + 1;
        int mx = x0 + 20 + d, my = y0 + 21 + ((k * 29 + f * 7) % (2 * spread + 1)) - spread;
        c.set(mx, my, uint8_t(PAINT + (k + f) % 4));
    }
}

void buildCarPlaces(const WorldContext &ctx) {
    drawWorkFrames(ctx, "animrepair.ilbm", repairFrame);
    drawWorkFrames(ctx, "animpaint.ilbm", paintFrame);
    wbClaimCollection(COLL_REPAIR, {"animrepair.ilbm", 5 * WORK_W, 2 * WORK_H, 248, 254});
    wbClaimCollection(COLL_PAINT, {"animpaint.ilbm", 5 * WORK_W, 2 * WORK_H, 8, 11});
}

} // namespace

static WorldStage carPlacesStage(36, "car lot and garage", buildCarPlaces);

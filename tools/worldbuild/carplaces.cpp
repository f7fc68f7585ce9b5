// The car dealer's two places: the car lot (picture 27) and the garage
// (picture 26) as backdrops of their own, the bunting that flutters over
// the lot and the garage's flickering lamp, and the garage's repair and paint work. The backdrops
// keep the paint colours 8..11 and 40..43 free for the car shown on them, and carry the colours of
// the cars' sheet (100..115), which is shown over them without its own colours. Their collections
// take fixed numbers behind the scene animations' lines of coll.lst; text 8 (anims.txt) names them.
#include <cmath>
#include <string>

#include "base/list.h"
#include "canvas.h"
#include "portraits.h"
#include "worldbuild.h"

namespace {

constexpr int COLL_CAR_LOT = 200;
constexpr int COLL_GARAGE = 201;
constexpr int COLL_REPAIR = 202;  // "Reperatur": 6 frames of 64 x 40
constexpr int COLL_PAINT = 203;   // "Umlackieren": 6 frames of 64 x 40
constexpr int COLL_BUNTING = 204; // the car lot: 4 frames of 80 x 12
constexpr int COLL_LAMP = 205;    // the garage: 4 frames of 20 x 12
constexpr int PICT_GARAGE = 26;
constexpr int PICT_CAR_LOT = 27;

// Where the garage's work is shown: on a dark board below the car.
constexpr int WORK_X = 24, WORK_Y = 72, WORK_W = 64, WORK_H = 40;
constexpr int BUNTING_X = 120, BUNTING_Y = 24, BUNTING_W = 80, BUNTING_H = 12;
constexpr int LAMP_X = 110, LAMP_Y = 52, LAMP_W = 20, LAMP_H = 12; // the left lamp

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
    for (int i = 0; i < 4; i++) {
        c.color(PAINT + i, (8 - i) * 16, (8 - i) * 16, (8 - i) * 16);
        c.color(40 + i, (8 - i) * 8, (8 - i) * 8, (8 - i) * 8);
    }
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

uint8_t skyAt(int y) {
    return uint8_t(SKY + 6 - std::min(6, y / 10));
}

// One pennant of the bunting: a triangle hanging from the string, its tip
// swung by `swing` pixels.
void pennant(WbCanvas &c, int x, int y, int swing, uint8_t colour) {
    for (int j = 0; j < 8; j++) {
        int half = 3 - j * 3 / 8;
        int shift = swing * j / 8;
        c.rect(x - half + shift, y + j, 2 * half + 1, 1, colour);
    }
}

void bunting(WbCanvas &c, int x0, int y0, int width, int phase) {
    c.rect(x0, y0 + 1, width, 1, WIRE);
    const uint8_t colours[] = {FLAG_RED, FLAG_YELLOW, FLAG_BLUE};
    for (int k = 0; k * 10 + 5 < width; k++) {
        int swing = int(std::lround(2 * std::sin((phase + k) * 1.57)));
        pennant(c, x0 + 5 + k * 10, y0 + 2, swing, colours[k % 3]);
    }
}

void drawCarLot(const WorldContext &ctx) {
    WbCanvas c(320, 140);
    placeColours(c);
    for (int y = 0; y < 140; y++)
        c.rect(0, y, 320, 1, skyAt(y));
    // Houses behind the lot, the hut of the dealer with its board.
    for (int x = 0, h = 30; x < 320; x += 40, h = 24 + (h * 7) % 20)
        c.rect(x, 80 - h, 36, h, x % 80 ? WALL : WALL_DARK);
    c.rect(228, 52, 84, 48, HUT);
    c.rect(224, 48, 92, 6, ROOF);
    for (int wx = 238; wx < 300; wx += 22)
        c.rect(wx, 64, 14, 12, HUT_WINDOW);
    c.rect(236, 30, 68, 16, BOARD);
    c.rect(238, 32, 64, 12, LINE);
    c.rect(240, 34, 60, 8, BOARD);
    // The yard: asphalt with its painted bays, a wire fence at the back.
    c.rect(0, 96, 320, 44, ASPHALT);
    for (int x = 100; x < 320; x += 44)
        c.rect(x, 104, 2, 36, LINE);
    for (int x = 0; x < 224; x += 16) {
        c.rect(x, 78, 2, 18, FENCE);
        for (int y = 80; y < 96; y += 4)
            c.rect(x, y, 16, 1, WIRE);
    }
    // Strings of pennants over the yard; the middle one flutters.
    bunting(c, 0, BUNTING_Y, BUNTING_X, 0);
    bunting(c, BUNTING_X + BUNTING_W, BUNTING_Y, 320 - BUNTING_X - BUNTING_W, 2);
    for (int y = BUNTING_Y; y < BUNTING_Y + BUNTING_H; y++)
        c.rect(BUNTING_X, y, BUNTING_W, 1, skyAt(y));
    bunting(c, BUNTING_X, BUNTING_Y, BUNTING_W, 0);
    c.write(ctx, "carlot.ilbm");
}

void drawBuntingFrames(const WorldContext &ctx) {
    WbCanvas c(4 * BUNTING_W, BUNTING_H);
    placeColours(c);
    for (int f = 0; f < 4; f++) {
        int x0 = f * BUNTING_W;
        for (int y = 0; y < BUNTING_H; y++)
            c.rect(x0, y, BUNTING_W, 1, skyAt(BUNTING_Y + y));
        bunting(c, x0, 0, BUNTING_W, f);
    }
    c.write(ctx, "animlot.ilbm");
}

void drawGarage(const WorldContext &ctx) {
    WbCanvas c(320, 140);
    placeColours(c);
    // Brick wall, concrete floor.
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 320; x++)
            c.set(x, y, (y % 8 == 7 || (x + (y / 8 % 2) * 8) % 16 == 15) ? WALL_DARK : WALL);
    c.rect(0, 100, 320, 40, ASPHALT);
    c.rect(0, 100, 320, 1, LINE);
    // The dark board under the car, where the work is shown.
    c.rect(WORK_X - 2, WORK_Y - 2, WORK_W + 4, WORK_H + 4, PIT_EDGE);
    c.rect(WORK_X, WORK_Y, WORK_W, WORK_H, PIT);
    // Bench with tools, a stack of tyres, lamps from the ceiling.
    c.rect(200, 76, 100, 6, BENCH);
    c.rect(204, 82, 4, 18, BENCH);
    c.rect(292, 82, 4, 18, BENCH);
    for (int k = 0; k < 6; k++)
        c.rect(208 + k * 14, 60, 3, 14 - k % 3 * 3, STEEL);
    for (int k = 0; k < 4; k++) {
        c.ellipse(140, 128 - k * 8, 16, 5, TYRE);
        c.ellipse(140, 128 - k * 8, 6, 2, ASPHALT);
    }
    for (int lx : {LAMP_X + LAMP_W / 2, 250}) {
        c.rect(lx, 0, 1, 54, STEEL);
        c.ellipse(lx, 58, 8, 4, LAMP);
    }
    c.write(ctx, "garage.ilbm");
}

void lamp(WbCanvas &c, int x0, int y0, bool lit) {
    for (int y = 0; y < LAMP_H; y++)
        for (int x = 0; x < LAMP_W; x++) {
            int ay = LAMP_Y + y, ax = LAMP_X + x;
            bool brick = ay % 8 == 7 || (ax + (ay / 8 % 2) * 8) % 16 == 15;
            c.set(x0 + x, y0 + y, brick ? WALL_DARK : WALL);
        }
    c.rect(x0 + LAMP_W / 2, y0, 1, 2, STEEL);
    c.ellipse(x0 + LAMP_W / 2, y0 + 6, 8, 4, lit ? LAMP : LAMP_DIM);
}

// The left lamp flickers: on, on, dim, on.
void drawLampFrames(const WorldContext &ctx) {
    WbCanvas c(4 * LAMP_W, LAMP_H);
    placeColours(c);
    for (int f = 0; f < 4; f++)
        lamp(c, f * LAMP_W, 0, f != 2);
    c.write(ctx, "animgarage.ilbm");
}

// A wrench turning on a nut over the pit, sparks flying from it.
void drawRepairFrames(const WorldContext &ctx) {
    WbCanvas c(5 * WORK_W, 2 * WORK_H);
    placeColours(c);
    for (int f = 0; f < 6; f++) {
        int x0 = f % 5 * WORK_W, y0 = f / 5 * WORK_H;
        c.rect(x0, y0, WORK_W, WORK_H, PIT);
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
    c.write(ctx, "animrepair.ilbm");
}

// A spray gun and its mist in the car's new colour.
void drawPaintFrames(const WorldContext &ctx) {
    WbCanvas c(5 * WORK_W, 2 * WORK_H);
    placeColours(c);
    for (int f = 0; f < 6; f++) {
        int x0 = f % 5 * WORK_W, y0 = f / 5 * WORK_H;
        c.rect(x0, y0, WORK_W, WORK_H, PIT);
        c.rect(x0 + 4, y0 + 18, 14, 6, GREY);      // the gun
        c.rect(x0 + 8, y0 + 24, 4, 10, DARK_GREY); // its grip
        for (int k = 0; k < 40 + f * 12; k++) {
            int d = (k * 37 + f * 13) % 40, spread = d / 3 + 1;
            int mx = x0 + 20 + d, my = y0 + 21 + ((k * 29 + f * 7) % (2 * spread + 1)) - spread;
            c.set(mx, my, uint8_t(PAINT + (k + f) % 4));
        }
    }
    c.write(ctx, "animpaint.ilbm");
}

std::string collLine(int n, const char *file, int w, int h, int first, int last) {
    return std::to_string(n) + "," + file + "," + std::to_string(w) + "," + std::to_string(h) +
           "," + std::to_string(first) + "," + std::to_string(last);
}

void buildCarPlaces(const WorldContext &ctx) {
    drawCarLot(ctx);
    drawBuntingFrames(ctx);
    drawGarage(ctx);
    drawLampFrames(ctx);
    drawRepairFrames(ctx);
    drawPaintFrames(ctx);

    // Our collections behind the lines already there; lines in between
    // repeat the first collection.
    std::string collPath = ctx.out + "/texts/coll.lst";
    List *colls = CreateList();
    ReadList(colls, 0, collPath.c_str());
    int count = 0;
    std::string filler;
    for (ListNode *n = colls->head.succ; n->succ; n = n->succ) {
        if (count == 0 && n->name) filler = n->name;
        count++;
    }
    if (count >= COLL_CAR_LOT)
        wbFail("coll.lst already has %d lines; the car places need %d..", count, COLL_CAR_LOT);
    size_t comma = filler.find(',');
    if (comma == std::string::npos) wbFail("coll.lst has no first line to repeat");
    while (count < COLL_CAR_LOT - 1) {
        count++;
        CreateNode(colls, 0, (std::to_string(count) + filler.substr(comma)).c_str());
    }
    for (const std::string &line :
         {collLine(COLL_CAR_LOT, "carlot.ilbm", 320, 140, 0, 127),
          collLine(COLL_GARAGE, "garage.ilbm", 320, 140, 0, 127),
          collLine(COLL_REPAIR, "animrepair.ilbm", 5 * WORK_W, 2 * WORK_H, 248, 254),
          collLine(COLL_PAINT, "animpaint.ilbm", 5 * WORK_W, 2 * WORK_H, 8, 11),
          collLine(COLL_BUNTING, "animlot.ilbm", 4 * BUNTING_W, BUNTING_H, 0, 127),
          collLine(COLL_LAMP, "animgarage.ilbm", 4 * LAMP_W, LAMP_H, 0, 127)})
        CreateNode(colls, 0, line.c_str());
    WriteList(colls, collPath.c_str());
    RemoveList(colls);

    // Pictures 26 and 27 are the whole of their backdrops.
    std::string pictPath = ctx.out + "/texts/pict.lst";
    List *picts = CreateList();
    ReadList(picts, 0, pictPath.c_str());
    List *out = CreateList();
    int n = 0;
    for (ListNode *p = picts->head.succ; p->succ; p = p->succ) {
        n++;
        std::string line = p->name ? p->name : "";
        if (n == PICT_GARAGE || n == PICT_CAR_LOT)
            line = std::to_string(n) + "," +
                   std::to_string(n == PICT_GARAGE ? COLL_GARAGE : COLL_CAR_LOT) +
                   ",0,0,320,140,0,0";
        CreateNode(out, 0, line.c_str());
    }
    if (n < PICT_CAR_LOT) wbFail("pict.lst has %d lines, the car places need %d", n, PICT_CAR_LOT);
    WriteList(out, pictPath.c_str());
    RemoveList(out);
    RemoveList(picts);
}

} // namespace

// After the scene animations (stage 35), which add their collections first.
static WorldStage carPlacesStage(36, "car lot and garage", buildCarPlaces);

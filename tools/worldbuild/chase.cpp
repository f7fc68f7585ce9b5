// The pictures of the getaway: collection 27 (pictures/chase.ilbm) holds
// the car driving off into the night (picture 211, 320 x 128, the view of a
// building and then the backdrop of the chase bar) and two small pictures
// of a job broken off (213: out of the door, 215: into the car). Its
// palette is the chase screen's: the bar and marker colours, the car
// colours and those of the cars' pictures.
#include <string>

#include "base/list.h"
#include "canvas.h"
#include "portraits.h"
#include "worldbuild.h"

namespace {

constexpr int CHASE_COLL = 27;
constexpr int PICT_DRIVE_OFF = 211;
constexpr int PICT_FLIGHT_1 = 213;
constexpr int PICT_FLIGHT_2 = 215;

// Colours of the chase screen the game draws with.
constexpr uint8_t CAR = 11; // the car's marker, one of its own colours
constexpr uint8_t BAR = 20;
constexpr uint8_t BAR_EDGE = 21;
constexpr uint8_t POLICE = 23;

// Colours of the pictures, above the car colours and below the things'.
constexpr uint8_t SKY = 48; // 16 shades, dark to light
constexpr uint8_t SKYLINE = 64;
constexpr uint8_t WINDOW = 65;
constexpr uint8_t ROAD = 66;
constexpr uint8_t LANE = 67;
constexpr uint8_t LAMP_POST = 68;
constexpr uint8_t LAMP_LIGHT = 69;
constexpr uint8_t TAIL_LIGHT = 70;
constexpr uint8_t BLUE_LIGHT = 71;
constexpr uint8_t CAR_BODY = 72;
constexpr uint8_t WALL = 73;
constexpr uint8_t DOOR_LIGHT = 74;
constexpr uint8_t COAT = 75;
constexpr uint8_t SKIN = 76;
constexpr uint8_t KERB = 77;

void chaseColours(WbCanvas &c) {
    c.color(0, 0, 16, 12);
    // The car colours until the garage's sets are loaded: a dark red car,
    // and the same at half brightness.
    const int car[4][3] = {{90, 20, 20}, {140, 30, 30}, {190, 50, 40}, {230, 70, 50}};
    wbCarPaint(c, car);
    c.color(BAR, 28, 32, 44);
    c.color(BAR_EDGE, 200, 190, 150);
    c.color(POLICE, 70, 130, 255);
    for (int i = 0; i < 16; i++)
        c.color(SKY + i, 4 + i * 2, 6 + i * 3, 24 + i * 5);
    c.color(SKYLINE, 12, 12, 20);
    c.color(WINDOW, 230, 200, 90);
    c.color(ROAD, 50, 50, 56);
    c.color(LANE, 220, 220, 200);
    c.color(LAMP_POST, 80, 80, 90);
    c.color(LAMP_LIGHT, 250, 230, 150);
    c.color(TAIL_LIGHT, 240, 30, 30);
    c.color(BLUE_LIGHT, 60, 110, 255);
    c.color(CAR_BODY, 30, 30, 36);
    c.color(WALL, 110, 60, 45);
    c.color(DOOR_LIGHT, 250, 220, 140);
    c.color(COAT, 25, 25, 40);
    c.color(SKIN, 226, 180, 150);
    c.color(KERB, 150, 150, 140);
    wbThingColours(c);
}

// A running man, 7 x 16, at (x, y), legs apart or together.
void runner(WbCanvas &c, int x, int y, bool stride) {
    c.ellipse(x + 3, y + 2, 2, 2, SKIN);
    c.rect(x + 1, y + 5, 5, 6, COAT);
    c.rect(stride ? x : x + 1, y + 11, 2, 5, COAT);
    c.rect(stride ? x + 5 : x + 4, y + 11, 2, 5, COAT);
}

// A car from behind-left, its tail lights lit, at (x, y), 40 x 16.
void getawayCar(WbCanvas &c, int x, int y) {
    c.rect(x, y + 5, 40, 8, CAR_BODY);
    c.rect(x + 8, y, 22, 6, CAR_BODY);
    c.rect(x, y + 6, 3, 3, TAIL_LIGHT);
    c.ellipse(x + 8, y + 13, 3, 3, SKYLINE);
    c.ellipse(x + 31, y + 13, 3, 3, SKYLINE);
}

// 211: the night street the car races down, the police far behind.
void drawDriveOff(WbCanvas &c) {
    for (int y = 0; y < 80; y++)
        c.rect(0, y, 320, 1, uint8_t(SKY + y * 15 / 79));
    uint32_t seed = 11;
    for (int x = 0; x < 320;) {
        seed = seed * 1103515245u + 12345u;
        int w = 18 + int(seed >> 16 & 15), h = 22 + int(seed >> 8 & 31);
        c.rect(x, 80 - h, w, h, SKYLINE);
        for (int wy = 84 - h; wy < 76; wy += 7)
            for (int wx = x + 3; wx < x + w - 3; wx += 6)
                if ((wx * 7 + wy * 3 + int(seed)) % 5 == 0) c.rect(wx, wy, 2, 3, WINDOW);
        x += w;
    }
    c.rect(0, 80, 320, 2, KERB);
    c.rect(0, 82, 320, 40, ROAD);
    c.rect(0, 122, 320, 6, KERB);
    for (int x = 4; x < 320; x += 28)
        c.rect(x, 101, 14, 2, LANE);
    for (int x = 30; x < 320; x += 90) {
        c.rect(x, 56, 2, 26, LAMP_POST);
        c.rect(x - 3, 54, 8, 3, LAMP_LIGHT);
        c.ellipse(x + 1, 90, 14, 3, LAMP_LIGHT);
    }
    getawayCar(c, 40, 88);
    // The police car far down the road, its light flashing.
    c.rect(290, 94, 18, 7, CAR_BODY);
    c.rect(297, 91, 4, 3, BLUE_LIGHT);
}

// 213 and 215 at (x0, 128), 160 x 64: out of the door, into the car.
void drawFlight(WbCanvas &c, int x0, bool atTheCar) {
    int y0 = 128;
    for (int y = 0; y < 40; y++)
        c.rect(x0, y0 + y, 160, 1, uint8_t(SKY + y * 10 / 39));
    c.rect(x0, y0 + 40, 160, 24, ROAD);
    c.rect(x0, y0 + 40, 160, 2, KERB);
    if (!atTheCar) {
        c.rect(x0, y0, 70, 42, WALL);
        c.rect(x0 + 26, y0 + 12, 18, 30, DOOR_LIGHT);
        for (int i = 0; i < 3; i++)
            runner(c, x0 + 56 + i * 24, y0 + 30 + (i % 2) * 2, i % 2 == 0);
    } else {
        getawayCar(c, x0 + 70, y0 + 34);
        c.rect(x0 + 104, y0 + 34, 6, 10, LAMP_LIGHT); // the open door
        for (int i = 0; i < 2; i++)
            runner(c, x0 + 118 + i * 14, y0 + 32, i == 0);
    }
}

void buildChase(const WorldContext &ctx) {
    WbCanvas c(320, 192);
    chaseColours(c);
    drawDriveOff(c);
    drawFlight(c, 0, false);
    drawFlight(c, 160, true);
    c.write(ctx, "chase.ilbm");

    wbClaimCollection(CHASE_COLL, {"chase.ilbm", 320, 192, 0, 191});
    wbClaimPicture(PICT_DRIVE_OFF, {CHASE_COLL, 0, 0, 320, 128, 0, 0});
    wbClaimPicture(PICT_FLIGHT_1, {CHASE_COLL, 0, 128, 160, 64, 80, 32});
    wbClaimPicture(PICT_FLIGHT_2, {CHASE_COLL, 160, 128, 160, 64, 80, 32});
}

} // namespace

static WorldStage chaseStage(38, "chase pictures", buildChase);

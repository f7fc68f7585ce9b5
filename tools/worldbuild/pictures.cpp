// The pictures of the sample world, drawn here: collections (texts/coll.lst)
// and the pictures cut from them (texts/pict.lst), as ILBM files in
// pictures/. A collection's and a picture's number is its line in the
// list, so the lists are written in full up to the highest number used.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/base.h"
#include "base/list.h"
#include "canvas.h"
#include "ilbm_writer.h"
#include "portraits.h"
#include "worldbuild.h"

namespace {

// Collection 1: a night street behind the scene area (colours 1..63).
void drawBackdrop(const WorldContext &ctx) {
    WbCanvas c(320, 140);
    for (int i = 0; i < 32; i++)
        c.color(1 + i, 8 + i, 10 + i, 40 + 3 * i); // sky, dark to light
    c.color(40, 30, 28, 40);                       // far houses
    c.color(41, 48, 40, 52);                       // near houses
    c.color(42, 235, 200, 90);                     // lit windows
    c.color(43, 240, 236, 210);                    // moon
    c.color(44, 60, 58, 62);                       // street
    c.color(45, 200, 200, 190);                    // kerb
    for (int y = 0; y < 140; y++)
        c.rect(0, y, 320, 1, uint8_t(1 + y * 31 / 139));
    c.ellipse(262, 28, 12, 12, 43);
    int x = 0;
    uint32_t seed = 7;
    while (x < 320) {
        seed = seed * 1103515245u + 12345u;
        int w = 24 + int(seed >> 16 & 15), h = 40 + int(seed >> 8 & 31);
        c.rect(x, 112 - h, w, h, 40);
        x += w;
    }
    for (int b = 0; b < 5; b++) {
        int bx = 10 + b * 64, bw = 44, bh = 54 + (b % 3) * 12;
        c.rect(bx, 118 - bh, bw, bh, 41);
        for (int wy = 118 - bh + 6; wy < 110; wy += 10)
            for (int wx = bx + 5; wx < bx + bw - 6; wx += 9)
                if ((wx + wy + b) % 3) c.rect(wx, wy, 4, 5, 42);
    }
    c.rect(0, 118, 320, 22, 44);
    c.rect(0, 118, 320, 2, 45);
    c.write(ctx, "backdrop.ilbm");
}

// Collection 128: portraits, speech and thought bubbles, their tails and
// the scroll arrows. Bubbles use the permanent colours and the bubble fill
// 224 of the menu palette; portraits colours 160..190.
void drawStandard0(const WorldContext &ctx) {
    WbCanvas c(320, 240);
    c.color(160, 40, 30, 30);    // background of a portrait
    c.color(161, 226, 180, 150); // skin
    c.color(162, 60, 40, 30);    // hair
    c.color(163, 30, 30, 60);    // coat
    c.color(164, 20, 20, 20);    // eyes, mouth
    c.color(165, 120, 100, 80);  // hat
    c.color(166, 90, 90, 100);   // telephone
    const int hair[3] = {162, 165, 162};
    for (int p = 0; p < 3; p++) {
        int x0 = p * 64;
        c.rect(x0, 0, 64, 64, 160);
        c.rect(x0 + 14, 46, 36, 18, 163);
        c.ellipse(x0 + 32, 28, 14, 17, 161);
        c.rect(x0 + 17, 8, 30, 9, uint8_t(hair[p]));
        c.rect(x0 + 25, 24, 3, 3, 164);
        c.rect(x0 + 37, 24, 3, 3, 164);
        c.rect(x0 + 27, 37, 11, 2, 164);
        if (p == 2) c.rect(x0 + 44, 20, 8, 24, 166); // the receiver
    }
    // Tails: speech at (192, 0), thought at (208, 0), 16 x 16.
    for (int i = 0; i < 16; i++)
        c.rect(192 + i, 6 + i / 3, 16 - i, 3, i < 14 ? 224 : 254);
    c.ellipse(212, 12, 2, 2, 224);
    c.ellipse(219, 7, 3, 3, 224);
    // Arrows (up at (224, 0), down at (240, 0)), 9 x 5.
    for (int i = 0; i < 5; i++) {
        c.rect(228 - i, i, 1 + 2 * i, 1, 254);
        c.rect(244 - i, 4 - i, 1 + 2 * i, 1, 254);
    }
    // Speech bubble at (0, 64) and thought bubble at (0, 120), 212 x 54.
    c.rect(2, 64, 208, 54, 254);
    c.rect(0, 66, 212, 50, 254);
    c.rect(3, 66, 206, 50, 224);
    c.rect(2, 67, 208, 48, 224);
    c.ellipse(106, 147, 105, 26, 254);
    c.ellipse(106, 147, 103, 24, 224);
    c.write(ctx, "stdpics0.ilbm");
}

// Collection 129: the menu bar (320 x 60) and the planner's bar (320 x 72)
// in colours 191..247; colour 224 is the bubble fill.
void drawStandard1(const WorldContext &ctx) {
    WbCanvas c(320, 240);
    for (int i = 0; i < 24; i++)
        c.color(192 + i, 40 + i * 2, 14 + i, 26 + i); // wine red shades
    c.color(220, 150, 120, 60);                       // brass frame
    c.color(221, 90, 70, 40);                         // its shadow
    c.color(224, 236, 232, 214);                      // bubble fill
    c.color(230, 20, 40, 60);                         // planner blue
    c.color(231, 40, 70, 100);
    for (int y = 0; y < 60; y++)
        c.rect(0, y, 320, 1, uint8_t(192 + (y < 30 ? y : 59 - y) * 23 / 29));
    c.rect(0, 0, 320, 2, 220);
    c.rect(0, 58, 320, 2, 221);
    c.rect(4, 18, 312, 1, 221);
    for (int y = 60; y < 132; y++)
        c.rect(0, y, 320, 1, (y / 4) % 2 ? 230 : 231);
    c.rect(0, 60, 320, 2, 220);
    c.write(ctx, "stdpics1.ilbm");
}

// Collection 137: the sprite sheet, rows of 308 pixels; persons (14 x 24,
// eight frames) and a car (14 x 14) in colours 128..159.
void drawSprites(const WorldContext &ctx) {
    WbCanvas c(320, 240);
    c.color(128, 30, 30, 30);
    c.color(129, 226, 180, 150);
    c.color(130, 40, 40, 90);
    c.color(131, 70, 50, 30);
    c.color(132, 180, 30, 30);
    c.color(133, 200, 200, 210);
    for (int f = 0; f < 8; f++) {
        int x = f * 14;
        int step = (f % 4 < 2 ? f % 4 : 4 - f % 4) * 2; // legs apart, together
        c.ellipse(x + 7, 4, 3, 3, 129);
        c.rect(x + 4, 8, 7, 9, 130);
        c.rect(x + 7 - 1 - step / 2, 17, 2, 7, 131);
        c.rect(x + 7 + step / 2, 17, 2, 7, 131);
    }
    c.rect(0, 24, 14, 14, 128);
    c.rect(1, 27, 12, 8, 132);
    c.rect(3, 28, 8, 3, 133);
    c.write(ctx, "sprites.ilbm");
}

// Collection WB_PHONE_COLL: the telephone the player calls from, over the
// whole scene. Drawn in the permanent colours 248..254, which every place
// has, since the picture is shown without a palette of its own.
constexpr int WB_PHONE_COLL = WB_THINGS_COLL + WB_THINGS_SHEETS;
constexpr int WB_PHONE_PICTURE = 175;
constexpr int WB_LAST_PICTURE = WB_PHONE_PICTURE;

void drawTelephone(const WorldContext &ctx) {
    enum : uint8_t { GREEN = 248, LIGHT, DARK_WINE, WINE, GREY, DARK_GREY, BLACK };
    WbCanvas c(320, 140);
    for (int i = 0; i < 7; i++)
        c.color(248 + i, hxPermanentColors[i][0], hxPermanentColors[i][1], hxPermanentColors[i][2]);
    c.rect(0, 0, 320, 140, DARK_WINE); // the booth's wall
    for (int x = 8; x < 320; x += 24)
        c.rect(x, 0, 2, 140, WINE);     // panelling
    c.rect(0, 118, 320, 22, DARK_GREY); // the shelf
    c.rect(0, 118, 320, 2, GREY);
    // The telephone on the wall: box, dial, bell and the receiver on its hook.
    c.rect(214, 40, 56, 70, BLACK);
    c.rect(216, 42, 52, 66, DARK_GREY);
    c.ellipse(242, 74, 17, 17, BLACK);
    c.ellipse(242, 74, 15, 15, GREY);
    for (int k = 0; k < 10; k++) {
        double a = 0.6 + k * 0.5;
        c.ellipse(242 + int(10 * std::cos(a)), 74 + int(10 * std::sin(a)), 2, 2, BLACK);
    }
    c.ellipse(242, 74, 3, 3, LIGHT);
    c.ellipse(228, 50, 4, 4, GREY);
    c.ellipse(256, 50, 4, 4, GREY);
    c.rect(274, 44, 8, 44, BLACK); // the receiver
    c.rect(272, 42, 12, 8, BLACK);
    c.rect(272, 82, 12, 8, BLACK);
    for (int y = 90; y < 118; y++)
        c.set(278 + (y % 6 < 3 ? 0 : 1), y, BLACK); // its cord
    c.rect(208, 30, 6, 6, GREEN);                   // the light of a free line
    c.write(ctx, "phone.ilbm");
}

struct Coll {
    const char *file;
    int w, h, first, last;
};

std::string num(int v) {
    return std::to_string(v);
}

void buildPictures(const WorldContext &ctx) {
    drawBackdrop(ctx);
    drawStandard0(ctx);
    drawStandard1(ctx);
    drawSprites(ctx);
    drawTelephone(ctx);

    // Collection n is line n; the lines in between show the backdrop.
    List *colls = CreateList();
    for (int n = 1; n <= WB_PHONE_COLL; n++) {
        Coll c{"backdrop.ilbm", 320, 140, 0, 63};
        if (n == 128) c = {"stdpics0.ilbm", 320, 240, 160, 190};
        if (n == 129) c = {"stdpics1.ilbm", 320, 240, 191, 247};
        if (n == 137) c = {"sprites.ilbm", 320, 240, 128, 191};
        if (n == WB_PORTRAITS_COLL) c = {"portraits.ilbm", 320, 240, 167, 183};
        if (n == WB_PRESENT_COLL) c = {"present.ilbm", 320, 60, 224, 224};
        if (n >= WB_THINGS_COLL && n < WB_THINGS_COLL + WB_THINGS_SHEETS)
            c = {wbThingsSheet(n - WB_THINGS_COLL), 320, 192, 100, 115};
        if (n == WB_PHONE_COLL) c = {"phone.ilbm", 320, 140, 248, 254};
        std::string line = num(n) + "," + c.file + "," + num(c.w) + "," + num(c.h) + "," +
                           num(c.first) + "," + num(c.last);
        CreateNode(colls, 0, line.c_str());
    }
    WriteList(colls, (ctx.out + "/texts/coll.lst").c_str());
    RemoveList(colls);

    struct Pict {
        int coll, sx, sy, w, h, dx, dy;
    };
    List *picts = CreateList();
    for (int n = 1; n <= WB_LAST_PICTURE; n++) {
        Pict p{1, 0, 0, 320, 140, 0, 0};
        switch (n) {
        case 7:
            p = {128, 0, 0, 64, 64, 24, 2};
            break; // the player's portrait
        case 125:
            p = {128, 64, 0, 64, 64, 24, 2};
            break; // the narrator
        case 144:
            p = {128, 128, 0, 64, 64, 24, 2};
            break; // a voice on the telephone
        case 9:
            p = {128, 192, 0, 16, 16, 92, 20};
            break; // speech tail
        case 10:
            p = {128, 208, 0, 16, 16, 92, 20};
            break; // thought tail
        case 12:
            p = {128, 0, 64, 212, 54, 106, 0};
            break; // speech bubble
        case 13:
            p = {128, 0, 120, 212, 54, 106, 0};
            break; // thought bubble
        case 21:
            p = {129, 0, 0, 320, 60, 0, 140};
            break; // menu bar
        case 23:
            p = {129, 0, 60, 320, 72, 0, 128};
            break; // planner bar
        case 145:
            p = {128, 224, 0, 9, 5, 247, 5};
            break; // more above
        case 146:
            p = {128, 240, 0, 9, 5, 247, 40};
            break; // more below
        case WB_PHONE_PICTURE:
            p = {WB_PHONE_COLL, 0, 0, 320, 140, 0, 0};
            break; // at the telephone
        default: {
            WbPicturePlace q; // persons' portraits, the presentation frame (portraits.cpp)
            if (wbDialogPicture(n, &q)) p = {q.coll, q.sx, q.sy, q.w, q.h, q.dx, q.dy};
            break;
        }
        }
        std::string line = num(n) + "," + num(p.coll) + "," + num(p.sx) + "," + num(p.sy) + "," +
                           num(p.w) + "," + num(p.h) + "," + num(p.dx) + "," + num(p.dy);
        CreateNode(picts, 0, line.c_str());
    }
    WriteList(picts, (ctx.out + "/texts/pict.lst").c_str());
    RemoveList(picts);
}

} // namespace

static WorldStage picturesStage(21, "pictures", buildPictures);

// The pictures of the sample world, drawn here: collections (texts/coll.lst)
// and the pictures cut from them (texts/pict.lst), as ILBM files in
// pictures/. A collection's and a picture's number is its line in the
// list, so the lists are written in full up to the highest number used.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "backdrops.h"
#include "base/base.h"
#include "base/list.h"
#include "canvas.h"
#include "ilbm_writer.h"
#include "portraits.h"
#include "worldbuild.h"

namespace {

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
    // The clock's plate at (256, 0), 36 x 12, behind the time of day.
    c.rect(256, 0, 36, 12, 254);
    c.rect(257, 1, 34, 10, 224);
    // Speech bubble at (0, 64) and thought bubble at (0, 120), 212 x 54.
    c.rect(2, 64, 208, 54, 254);
    c.rect(0, 66, 212, 50, 254);
    c.rect(3, 66, 206, 50, 224);
    c.rect(2, 67, 208, 48, 224);
    c.ellipse(106, 147, 105, 26, 254);
    c.ellipse(106, 147, 103, 24, 224);
    // The clock's plate at (256, 0), 36 x 14, in the permanent colours: dark
    // wine under the light digits ShowTime prints, a brighter rim.
    c.rect(256, 0, 36, 14, 251);
    c.rect(257, 1, 34, 12, 250);
    c.rect(257, 12, 34, 1, 254);
    c.write(ctx, "stdpics0.ilbm");
}

// Collection 129: the menu bar (320 x 60) and the bar of the organisation's
// and the planner's menus (320 x 60), in colours 191..247; colour 224 is
// the bubble fill.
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
    c.rect(0, 60, 320, 60, 230);
    c.frame(3, 81, 314, 35, 231);
    c.rect(0, 60, 320, 2, 220);
    c.rect(0, 118, 320, 2, 221);
    c.rect(4, 78, 312, 1, 221);
    c.write(ctx, "stdpics1.ilbm");
}

// Collection WB_PHONE_COLL: the telephone the player calls from, over the
// whole scene. Drawn in the permanent colours 248..254, which every place
// has, since the picture is shown without a palette of its own.
constexpr int WB_PHONE_COLL = WB_THINGS_COLL + WB_THINGS_SHEETS;
constexpr int WB_PHONE_PICTURE = 175;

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

void buildPictures(const WorldContext &ctx) {
    wbDrawBackdrops(ctx);
    drawStandard0(ctx);
    drawStandard1(ctx);
    drawTelephone(ctx);

    for (const WbBackdrop &b : wbBackdrops())
        wbClaimCollection(b.collection, {b.file, WB_BACKDROP_WIDTH, WB_BACKDROP_HEIGHT,
                                         WB_BACKDROP_FIRST_COLOUR, WB_BACKDROP_LAST_COLOUR});
    wbClaimCollection(128, {"stdpics0.ilbm", 320, 240, 160, 190});
    wbClaimCollection(129, {"stdpics1.ilbm", 320, 240, 191, 247});
    for (int i = 0; i < WB_PORTRAIT_SHEETS; i++)
        wbClaimCollection(wbPortraitSheet(i).collection,
                          {wbPortraitSheet(i).file, 320, 240, 167, 183});
    wbClaimCollection(WB_GUARDS_COLL, {"guards.ilbm", 320, 64, 167, 183});
    wbClaimCollection(WB_PRESENT_COLL, {"present.ilbm", 320, 60, 224, 224});
    for (int i = 0; i < WB_THINGS_SHEETS; i++)
        wbClaimCollection(WB_THINGS_COLL + i, {wbThingsSheet(i), 320, 192, 100, 115});
    wbClaimCollection(WB_PHONE_COLL, {"phone.ilbm", 320, 140, 248, 254});

    for (const WbBackdrop &b : wbBackdrops())
        wbClaimPicture(b.picture,
                       {b.collection, 0, 0, WB_BACKDROP_WIDTH, WB_BACKDROP_HEIGHT, 0, 0});
    const struct {
        int n;
        WbPicture p;
    } standard[] = {
        {7, {128, 0, 0, 64, 64, 24, 2}},      // the player's portrait
        {125, {128, 64, 0, 64, 64, 24, 2}},   // the narrator
        {144, {128, 128, 0, 64, 64, 24, 2}},  // a voice on the telephone
        {9, {128, 192, 0, 16, 16, 92, 20}},   // speech tail
        {10, {128, 208, 0, 16, 16, 92, 20}},  // thought tail
        {12, {128, 0, 64, 212, 54, 106, 0}},  // speech bubble
        {13, {128, 0, 120, 212, 54, 106, 0}}, // thought bubble
        {21, {129, 0, 0, 320, 60, 0, 140}},   // menu bar
        {23, {129, 0, 60, 320, 60, 0, 140}},  // organisation and planner bar
        {25, {128, 256, 0, 36, 14, 278, 2}},  // the clock's plate, under the time
        {145, {128, 224, 0, 9, 5, 247, 5}},   // more above
        {146, {128, 240, 0, 9, 5, 247, 40}},  // more below
    };
    wbClaimPicture(WB_PHONE_PICTURE, {WB_PHONE_COLL, 0, 0, 320, 140, 0, 0}); // at the telephone
    for (const auto &s : standard)
        wbClaimPicture(s.n, s.p);
    for (int n = 1; n <= 255; n++) {
        WbPicturePlace q; // persons' portraits, the presentation frame (portraits.cpp)
        if (wbDialogPicture(n, &q)) wbClaimPicture(n, {q.coll, q.sx, q.sy, q.w, q.h, q.dx, q.dy});
    }
}

} // namespace

static WorldStage picturesStage(21, "pictures", buildPictures);

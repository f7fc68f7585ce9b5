// The organisation screen's picture (picture 3, collection 30, pictures/
// organisation.ilbm): a planning desk seen from above, 320 x 140. The game
// prints over it in the light permanent colours, so everything it prints
// on is dark: a plate for the building's name (y 9), a blotter for the job
// data (y 25 and 35) and one folder per member of the team (columns of 75
// pixels from x 5, 80 apart; name at y 60, ability bars from y 75). Its
// colours keep to the backdrops' range (1..63, the car paint and the white
// of the backdrops left alone), so showing it sets only those.
#include "canvas.h"
#include "worldbuild.h"

namespace {

constexpr int ORG_COLL = 30;
constexpr int ORG_PICTURE = 3;
constexpr int WIDTH = 320, HEIGHT = 140;

constexpr uint8_t WOOD = 1; // 1..6, dark to light
constexpr int WOOD_SHADES = 6;
constexpr uint8_t BRASS = 7;
constexpr uint8_t BRASS_DARK = 12;
constexpr uint8_t SLATE = 13;
constexpr uint8_t SLATE_EDGE = 14;
constexpr uint8_t BLOTTER = 17;
constexpr uint8_t BLOTTER_DARK = 18;
constexpr uint8_t FOLDER = 19;
constexpr uint8_t FOLDER_EDGE = 20;
constexpr uint8_t FOLDER_TAB = 21;
constexpr uint8_t CLIP = 22;
constexpr uint8_t PENCIL = 23;
constexpr uint8_t PENCIL_TIP = 24;
constexpr uint8_t GLASS = 25;
constexpr uint8_t SHADOW = 26;

void colours(WbCanvas &c) {
    c.color(0, 0, 16, 12);
    for (int i = 0; i < WOOD_SHADES; i++)
        c.color(WOOD + i, 52 + i * 12, 30 + i * 7, 18 + i * 4);
    c.color(BRASS, 196, 160, 80);
    c.color(BRASS_DARK, 120, 92, 40);
    c.color(SLATE, 26, 30, 36);
    c.color(SLATE_EDGE, 58, 64, 74);
    c.color(BLOTTER, 24, 52, 40);
    c.color(BLOTTER_DARK, 14, 34, 26);
    c.color(FOLDER, 34, 38, 58);
    c.color(FOLDER_EDGE, 70, 76, 104);
    c.color(FOLDER_TAB, 50, 56, 84);
    c.color(CLIP, 170, 176, 184);
    c.color(PENCIL, 200, 150, 40);
    c.color(PENCIL_TIP, 40, 34, 30);
    c.color(GLASS, 120, 150, 170);
    c.color(SHADOW, 30, 16, 10);
}

// The desk: planks along the width, with a grain that wanders.
void desk(WbCanvas &c) {
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++) {
            int plank = y / 28;
            double grain =
                0.45 + 0.25 * ((x * 7 + plank * 53 + (y % 28) * (x / 40 + 3)) % 17) / 17.0;
            if (y % 28 == 0) grain = 0.05; // the joint between two planks
            int shade = int(grain * (WOOD_SHADES - 1) + (wbBayer(x, y) / 16.0));
            c.set(x, y, uint8_t(WOOD + std::clamp(shade, 0, WOOD_SHADES - 1)));
        }
}

// A panel with a shadow on the desk and a frame of its own.
void panel(WbCanvas &c, int x, int y, int w, int h, uint8_t fill, uint8_t edge) {
    c.rect(x + 2, y + 2, w, h, SHADOW);
    c.rect(x, y, w, h, fill);
    c.frame(x, y, w, h, edge);
}

void plate(WbCanvas &c) {
    panel(c, 60, 3, 200, 19, SLATE, BRASS);
    c.frame(61, 4, 198, 17, BRASS_DARK);
    for (int x : {64, 254}) // the screws
        for (int y : {7, 17})
            c.rect(x, y, 2, 2, BRASS);
}

// The job data's lines run from edge to edge.
void blotter(WbCanvas &c) {
    panel(c, 0, 23, WIDTH, 22, BLOTTER, BLOTTER_DARK);
}

// One member's folder, its tab and a paper clip above his name.
void folder(WbCanvas &c, int column) {
    int x = column * 80 + 2;
    panel(c, x, 56, 78, 82, FOLDER, FOLDER_EDGE);
    c.rect(x + 6, 52, 24, 5, FOLDER_TAB);
    c.frame(x + 6, 52, 24, 5, FOLDER_EDGE);
    c.frame(x + 66, 48, 5, 10, CLIP);
    c.frame(x + 67, 50, 3, 6, CLIP);
}

// A pencil and a magnifying glass beside the plate.
void tools(WbCanvas &c) {
    c.line(8, 16, 46, 8, PENCIL);
    c.line(8, 17, 46, 9, PENCIL);
    c.line(6, 17, 8, 16, PENCIL_TIP);
    for (int i = 0; i < 4; i++)
        c.line(300 - i, 16 + i, 308 - i, 20 + i, BRASS_DARK);
    c.ellipse(290, 10, 8, 7, BRASS);
    c.ellipse(290, 10, 6, 5, GLASS);
}

void buildOrganisationArt(const WorldContext &ctx) {
    WbCanvas c(WIDTH, HEIGHT);
    colours(c);
    desk(c);
    plate(c);
    tools(c);
    blotter(c);
    for (int column = 0; column < 4; column++)
        folder(c, column);
    c.write(ctx, "organisation.ilbm");
    wbClaimCollection(ORG_COLL, {"organisation.ilbm", WIDTH, HEIGHT, 0, 63});
    wbClaimPicture(ORG_PICTURE, {ORG_COLL, 0, 0, WIDTH, HEIGHT, 0, 0});
}

} // namespace

// Before the picture lists (stage 80).
static WorldStage organisationArtStage(37, "organisation picture", buildOrganisationArt);

// The pictures of the bubbles and the presentation screens that the
// portraits stage draws: a portrait for every person of the world, a
// picture for every car and tool, the
// frame of a presentation, and the bubble shown before any bubble type is
// set. The picture lists ask here where they lie.
#pragma once

constexpr int WB_PORTRAITS_COLL = 138; // pictures/portraits.ilbm
constexpr int WB_PRESENT_COLL = 139;   // pictures/present.ilbm
constexpr int WB_THINGS_COLL = 140;    // pictures/things.ilbm: cars and tools
// The faces and things past the first sheets' fifteen.
constexpr int WB_PORTRAITS2_COLL = 141; // pictures/portraits2.ilbm
constexpr int WB_PORTRAITS3_COLL = 142; // pictures/portraits3.ilbm
constexpr int WB_THINGS2_COLL = 143;    // pictures/things2.ilbm

struct WbPicturePlace {
    int coll, sx, sy, w, h, dx, dy;
};

struct WbCanvas;
// Colours 100..115 of the cars and tools, for every sheet that shows them.
void wbThingColours(WbCanvas &canvas);

// The place of picture number n when it is one of those; false otherwise.
bool wbDialogPicture(int n, WbPicturePlace *place);

// The colours of the cars and tools sheet (100..115), for the backdrops that
// show a car without loading that sheet's colours.
struct WbCanvas;
void wbThingColours(WbCanvas &canvas);

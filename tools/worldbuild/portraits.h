// The pictures of the bubbles and the presentation screens that the
// portraits stage draws: a portrait for every person and guard of the world, a
// picture for every car and tool, the
// frame of a presentation, and the bubble shown before any bubble type is
// set. The picture lists ask here where they lie.
#pragma once

constexpr int WB_PORTRAITS_COLL = 138; // pictures/portraits.ilbm
constexpr int WB_PRESENT_COLL = 139;   // pictures/present.ilbm
constexpr int WB_THINGS_COLL = 140;    // pictures/things.ilbm: cars and tools
constexpr int WB_THINGS_SHEETS = 3;    // ... and things2.ilbm, things3.ilbm after it
constexpr int WB_GUARDS_COLL = 148;    // pictures/guards.ilbm: the guards of the buildings
constexpr int WB_PORTRAIT_SHEETS = 5;  // portraits.ilbm and the sheets after it
struct WbSheet {
    int collection;
    const char *file;
};
// Sheet i of the persons' portraits (0 .. WB_PORTRAIT_SHEETS - 1).
WbSheet wbPortraitSheet(int sheet);

struct WbPicturePlace {
    int coll, sx, sy, w, h, dx, dy;
};

struct WbCanvas;
// Colours 100..115 of the cars and tools, for every sheet that shows them.
void wbThingColours(WbCanvas &canvas);
// The file of the cars and tools sheet i (0 .. WB_THINGS_SHEETS - 1).
const char *wbThingsSheet(int sheet);

// The place of picture number n when it is one of those; false otherwise.
bool wbDialogPicture(int n, WbPicturePlace *place);

// The colours of the cars and tools sheet (100..115), for the backdrops that
// show a car without loading that sheet's colours.
struct WbCanvas;
void wbThingColours(WbCanvas &canvas);

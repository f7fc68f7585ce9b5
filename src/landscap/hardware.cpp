/*
 * Composes an area of a building in the buffer LSRPInMem, keeps it current when objects change,
 * and moves the visible window over it. lsBuildScrollWindow draws floor and object layers in a
 * fixed order, saving the ground under doors and specials before those are drawn; lsFastRefresh
 * later uses that ground to redraw single objects. Block copies and fills for the buffer go
 * through put and fill, which obey the shared clip rectangle and, during a refresh, keep each
 * pixel's light. Scrolling has two halves: lsScrollLandScape updates the positions in ls, and
 * lsDoScroll then moves the screen by the pending offset. The collision and loudness queries at
 * the end work on pixels and floor squares.
 */
#include "landscap/hardware.h"

#include <algorithm>
#include <cstring>
#include <cstdio>

#include "base/base.h"
#include "base/error.h"
#include "data/dataappl.h"
#include "gfx/bob.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "landscap/spot.h"

// The last committed scroll step as -1, 0 or 1 per axis: DX and DY move the window, PX and PY move
// the figure inside it. They outlive the call so that LS_REPEAT can apply the same step again.
int16_t DX, DY, PX, PY;

namespace {

// Bit 6 of a pixel tells light from dark: colour c and colour c + 64 are the same hue, the lower
// one at half brightness (see the palette set up in lsBuildScrollWindow).
constexpr uint8_t LIT = 0x40;
constexpr uint16_t MARKER_X = 96, MARKER_Y = 16; // graphic 24 of the 16-pixel sheet
constexpr uint16_t EMPTY_STATUE_X = 16, EMPTY_STATUE_Y = 0;
constexpr uint16_t DOOR_STORE_TOP = 32; // the 16-pixel graphics end above it
// The same colour without and with the lit bit: 46 + 64 = 110.
constexpr uint8_t TAKEN_DARK = 46, TAKEN_LIT = 110;

// Drawing is cut to this rectangle (end exclusive); the whole buffer but
// while a part of it is composed again.
struct ClipRect {
    int32_t x0, y0, x1, y1;
};
ClipRect clip = {0, 0, LS_WIDTH, LS_HEIGHT};

// True only while lsFastRefresh runs; the full build writes whole pixels.
bool keepLit() {
    return ls && ls->RefreshFlag;
}

// Copies a block of a sheet into the landscape buffer. Coordinates are u16
// as everywhere in the landscape: a block placed left of or above the buffer
// wraps and is cut away whole. Over the finished landscape every pixel keeps
// the lit bit of the pixel it replaces.
void put(const MemRastPort *src, uint16_t sx, uint16_t sy, uint16_t dx, uint16_t dy, uint16_t w,
         uint16_t h, bool masked) {
    if (!src->pixels || !LSRPInMem.pixels || sx >= src->width || sy >= src->height) return;
    int32_t cw = std::min<int32_t>(w, src->width - sx);
    int32_t ch = std::min<int32_t>(h, src->height - sy);
    // Cutting the target also moves the source start. With dx 16, a width of 32 and a clip that
    // begins at 32, l is 32, so reading starts 16 pixels into the block and 16 pixels are copied.
    int32_t l = std::max<int32_t>(dx, clip.x0), t = std::max<int32_t>(dy, clip.y0);
    int32_t r = std::min<int32_t>(dx + cw, clip.x1), b = std::min<int32_t>(dy + ch, clip.y1);
    if (l >= r || t >= b) return;
    bool keep = keepLit();
    for (int32_t y = t; y < b; y++) {
        const uint8_t *s = src->pixels + size_t(sy + (y - dy)) * src->width + sx + (l - dx);
        uint8_t *d = LSRPInMem.pixels + size_t(y) * LS_WIDTH + l;
        int32_t n = r - l;
        if (!masked && !keep) {
            memcpy(d, s, size_t(n));
        } else if (!keep) {
            for (int32_t i = 0; i < n; i++)
                if (s[i]) d[i] = s[i];
        } else {
            // Colour comes from the sheet, light from the buffer: source 0x05 over 0x52 gives
            // 0x45. An unmasked 0 clears the colour but still leaves the lit bit.
            for (int32_t i = 0; i < n; i++)
                if (s[i] || !masked) d[i] = uint8_t((s[i] & ~LIT) | (d[i] & LIT));
        }
    }
}

// Fills (x1, y1)..(x2, y2), both included, cut to the drawing rectangle.
void fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour, bool keep) {
    if (!LSRPInMem.pixels) return;
    int32_t l = std::max(x1, clip.x0), t = std::max(y1, clip.y0);
    int32_t r = std::min(x2 + 1, clip.x1), b = std::min(y2 + 1, clip.y1);
    for (int32_t y = t; y < b; y++) {
        uint8_t *d = LSRPInMem.pixels + size_t(y) * LS_WIDTH;
        for (int32_t x = l; x < r; x++)
            d[x] = keep ? uint8_t((colour & ~LIT) | (d[x] & LIT)) : colour;
    }
}

LSArea *activArea() {
    return dbGet<LSArea>(ls->ActivAreaId);
}

// Takes the first and last squares, both included, and stops at the map's edge. Whole squares are
// drawn; the clip rectangle trims them.
void drawFloor(uint16_t col0, uint16_t row0, uint16_t col1, uint16_t row1) {
    for (uint16_t r = row0; r <= row1 && r < LS_ROWS; r++)
        for (uint16_t c = col0; c <= col1 && c < LS_COLUMNS; c++) {
            uint16_t i = uint16_t(r * LS_COLUMNS + c), x = c * LS_SQUARE_SIZE,
                     y = r * LS_SQUARE_SIZE;
            // A square without floor must be painted too, or a refresh would leave the old picture
            // standing there.
            if (ls->CurrFloorMap && (ls->CurrFloorMap->Square[i] & LS_FLOOR_NONE))
                fill(x, y, x + LS_SQUARE_SIZE - 1, y + LS_SQUARE_SIZE - 1, 0, keepLit());
            else
                lsBlitFloor(i, x, y);
        }
}

template <class F> void eachObject(F f) {
    if (!ls->CurrObjectList) return;
    for (ListNode *n = LIST_HEAD(ls->CurrObjectList); n->succ; n = n->succ)
        f(static_cast<LSObject *>(reinterpret_cast<ObjectListNode *>(n)->data));
}

// One layer pass of the object list; the full build turns every drawn
// object so that microphones mark their squares.
void drawLayer(uint8_t layer, bool turn) {
    eachObject([&](LSObject *o) {
        if (lsShowOneObject(o, LS_OWN_POS, LS_OWN_POS, layer) && turn) lsTurnObject(o, o->Present);
        // A statue that is gone is skipped by lsShowOneObject, so its empty place is drawn here,
        // in the same pass that draws the statues still present.
        if (layer == LS_LAYER_ADDON && o->Type == ITEM_STATUE && !o->Present) lsRefreshStatue(o);
    });
}

DoorBackground *findGround(const LSObject *o) {
    for (ListNode *n = LIST_HEAD(ls->DoorBackgrounds); n->succ; n = n->succ) {
        DoorBackground *e = reinterpret_cast<DoorBackground *>(n);
        if (e->Object == o) return e;
    }
    return nullptr;
}

// Keeps the ground under a door or special in the 16-pixel sheet below its
// graphics. Rows are as tall as their tallest block and a block never
// reaches past the sheet, so no stored ground overlaps another; once the
// sheet is full an object gets no entry and its square is composed again
// when it needs its ground.
void storeGround(LSObject *o) {
    // One entry per object: a second call neither takes more room in the sheet nor replaces the
    // ground saved first.
    if (findGround(o)) return;
    uint16_t s = o->Size;
    if (!s) return;
    // Blocks fill the sheet from left to right. If the sheet is 320 wide, a 32-pixel block at 304
    // would end at 336, so it starts a new row, placed below the tallest block of the current one.
    if (ls->NextDoorBgX + s > AnimRPInMem.width) {
        ls->NextDoorBgX = 0;
        ls->NextDoorBgY = uint16_t(ls->NextDoorBgY + ls->DoorBgRowHeight);
        ls->DoorBgRowHeight = 0;
    }
    if (ls->NextDoorBgY + s > AnimRPInMem.height) {
        DebugMsg(2, ModuleLand, "No room for the ground under object %u", dbGetObjectNr(o));
        return;
    }
    // Copies the buffer as it is now, so the object itself must not have been drawn yet.
    BlitRect from{o->X, o->Y, s, s}, to{ls->NextDoorBgX, ls->NextDoorBgY, s, s};
    MemBlit(&LSRPInMem, &from, &AnimRPInMem, &to, 0);
    DoorBackground *e = static_cast<DoorBackground *>(
        CreateNode(ls->DoorBackgrounds, sizeof(DoorBackground), nullptr));
    if (!e) ErrorMsg(ErrNoMemory, ModuleLand, 2);
    e->Object = o;
    e->X = int16_t(ls->NextDoorBgX);
    e->Y = int16_t(ls->NextDoorBgY);
    // The row height has to include this block before a full row is closed below, or the next row
    // would overlap it.
    ls->DoorBgRowHeight = std::max(ls->DoorBgRowHeight, s);
    if (ls->NextDoorBgX + s < AnimRPInMem.width) {
        ls->NextDoorBgX = uint16_t(ls->NextDoorBgX + s);
    } else {
        ls->NextDoorBgX = 0;
        ls->NextDoorBgY = uint16_t(ls->NextDoorBgY + ls->DoorBgRowHeight);
        ls->DoorBgRowHeight = 0;
    }
}

// Draws a part of the area again from its floor up, the objects of every
// layer cut to it, each pixel keeping its light. For what has no stored
// ground: a container that is gone with its loot, a door the store had no
// room for.
void composeAgain(uint16_t x, uint16_t y, uint16_t w, uint16_t h) {
    if (!w || !h || x >= LS_WIDTH || y >= LS_HEIGHT) return;
    // The clip is shared by all drawing, so it is put back at the end; otherwise later drawing
    // would stay cut to this part.
    ClipRect saved = clip;
    clip = {x, y, std::min<int32_t>(x + w, LS_WIDTH), std::min<int32_t>(y + h, LS_HEIGHT)};
    // The clip's ends are exclusive, hence the - 1: a part that ends exactly on a square border
    // does not pull in the next square.
    drawFloor(uint16_t(x / LS_SQUARE_SIZE), uint16_t(y / LS_SQUARE_SIZE),
              uint16_t((clip.x1 - 1) / LS_SQUARE_SIZE), uint16_t((clip.y1 - 1) / LS_SQUARE_SIZE));
    // Same layer order as the full build, so overlaps come out alike. Objects are not turned
    // again, as only the build does that.
    drawLayer(LS_LAYER_WALLS, false);
    drawLayer(LS_LAYER_STD, false);
    drawLayer(LS_LAYER_ADDON, false);
    drawLayer(LS_LAYER_SPECIALS, false);
    drawLayer(LS_LAYER_DOORS, false);
    clip = saved;
}

// Covers both the graphic's square and the exact box, as either may reach beyond the other. With X
// 100, Size 32 and a box from 104 to 140, x0 is 100, x1 is 140 and the width is 41, the + 1 taking
// in column 140. The object vanishes because the layers skip whatever is not Present.
void composeUnder(const LSObject *o) {
    uint16_t l, t, r, b;
    lsCalcExactSize(o, &l, &t, &r, &b);
    uint16_t x0 = std::min(o->X, l), y0 = std::min(o->Y, t);
    uint16_t x1 = std::max<uint16_t>(uint16_t(o->X + o->Size), r);
    uint16_t y1 = std::max<uint16_t>(uint16_t(o->Y + o->Size), b);
    composeAgain(x0, y0, uint16_t(x1 - x0 + 1), uint16_t(y1 - y0 + 1));
}

// The stored copy is the cheap way; objects that got no room in the store are composed from the
// floor up.
void restoreGround(LSObject *o) {
    if (findGround(o))
        lsDoDoorRefresh(o);
    else
        composeAgain(o->X, o->Y, o->Size, o->Size);
}

void touchMarker(const LSObject *o) {
    if (!(o->Flags & LS_FLAG_PROTECTED)) return;
    uint16_t l, t, r, b;
    lsCalcExactSize(o, &l, &t, &r, &b);
    // Signed arithmetic, since a box narrower than 6 gives a negative offset. For a box from 100
    // to 120 the marker's block starts at 100 + 7 - 1 = 106.
    int32_t x = l + (int32_t(r) - int32_t(l) - 6) / 2 - 1;
    int32_t y = t + (int32_t(b) - int32_t(t) - 7) / 2 + 2;
    put(&AnimRPInMem, MARKER_X, MARKER_Y, uint16_t(x), uint16_t(y), 16, 16, true);
}

} // namespace

// ---------------------------------------------------------------------------
// Screen layout

void lsInitGfx() {
    gfxSetVideoMode(2);
    gfxNCH4SetViewPort(0, 0);
    gfxNCH4SetSplit(256);
}

void lsCloseGfx() {
    gfxSetVideoMode(1);
    hxSetPermanentColors();
    inpMousePtrOn();
}

// ---------------------------------------------------------------------------
// Drawing

uint8_t lsShowOneObject(LSObject *o, uint16_t x, uint16_t y, uint8_t layers) {
    // Returns 1 once the graphic was handed to put, even if the clip cuts all of it away, and 0
    // when the object was passed over. LS_LAYER_ANY skips the layer and Present tests below, so
    // such callers check Present themselves. Walls are drawn whether Present is set or not.
    if (o->Type == ITEM_HIDDEN_WALL) return 0;
    if (!(layers & LS_LAYER_ANY)) {
        bool match = ((layers & LS_LAYER_WALLS) && lsIsObjectAWall(o)) ||
                     (o->Present && (((layers & LS_LAYER_STD) && lsIsObjectAStdObj(o)) ||
                                     ((layers & LS_LAYER_ADDON) && lsIsObjectAnAddOn(o)) ||
                                     ((layers & LS_LAYER_DOORS) && lsIsObjectADoor(o)) ||
                                     ((layers & LS_LAYER_SPECIALS) && lsIsObjectSpecial(o))));
        if (!match) return 0;
    }
    if (x == LS_OWN_POS) x = o->X;
    if (y == LS_OWN_POS) y = o->Y;

    MemRastPort *sheet;
    uint16_t perRow;
    // The size selects the sheet and how many graphics stand in one of its rows; other sizes are
    // not drawn.
    switch (o->Size) {
    case 16:
        sheet = &AnimRPInMem, perRow = 18;
        break;
    case 32:
        sheet = &AddRPInMem, perRow = 10;
        break;
    case 48:
        sheet = &LSObjectRPInMem, perRow = 6;
        break;
    default:
        return 0;
    }
    uint16_t s = o->Size;
    // The status bits pick a variant that follows the base graphic. Size 32 and n 23 give column
    // 3, row 2, so the block starts at 96, 64.
    uint16_t n = uint16_t(lsGetItem(o)->GraphicIndex + (o->Status & LS_STATE_VARIANT));
    uint16_t sx = uint16_t(s * (n % perRow)), sy = uint16_t(s * (n / perRow));
    // The door grounds are kept below the 16-pixel graphics; a graphic down
    // there would show some door's ground.
    if (s == 16 && sy + 16 > DOOR_STORE_TOP) {
        DebugMsg(1, ModuleLand, "Object %u: 16-pixel graphic %u lies in the door store",
                 dbGetObjectNr(o), n);
        return 0;
    }
    put(sheet, sx, sy, x, y, s, s, true);
    touchMarker(o);
    return 1;
}

// The order of the passes matters: later layers cover earlier ones, and whole pixels are written,
// lit bit included, so any light set in the buffer must come after the last layer.
void lsBuildScrollWindow() {
    LSArea *a = activArea();
    gfxSetColorRange(0, 255);
    gfxChangeColors(u_gc, 0, 4, nullptr);

    drawFloor(0, 0, LS_COLUMNS - 1, LS_ROWS - 1);
    drawLayer(LS_LAYER_WALLS, true);
    drawLayer(LS_LAYER_STD, true);
    drawLayer(LS_LAYER_ADDON, true);
    // Has to stand between the add-ons and the specials: earlier the saved ground would lack the
    // objects around it, later it would contain the doors themselves.
    eachObject([](LSObject *o) {
        if (lsIsObjectADoor(o) || lsIsObjectSpecial(o)) storeGround(o);
    });
    drawLayer(LS_LAYER_SPECIALS, true);
    drawLayer(LS_LAYER_DOORS, true);

    BobSetDarkness(a->Darkness);
    gfxSetDarkness(a->Darkness);
    lsShowAllSpots(0, 1);

    Palette palette;
    gfxPrepareColl(a->ObjCollMedium);
    gfxGetPalette(0, palette);
    // Colours 64 to 127 get the full brightness before the loop halves 1 to 63, which makes the
    // lit bit switch between the two. Colour 0 is left out of the halving.
    memcpy(palette + 3 * 64, palette, 3 * 64);
    for (int i = 3; i < 3 * 64; i++)
        palette[i] >>= 1;
    gfxSetColorRange(0, 127);
    gfxChangeColors(nullptr, 5, 2, palette);

    gfxPrepareColl(BOB_SHEET_COLL);
    gfxGetPalette(0, palette);
    gfxSetColorRange(128, 191);
    gfxChangeColors(nullptr, 0, 2, palette);
    hxSetPermanentColors();
}

// Redraws one object after its state changed, without a full build. The flag makes put keep the
// buffer's light for as long as it is set, so every branch must reach the last line that clears
// it; an early return would make later drawing keep old light.
void lsFastRefresh(LSObject *o) {
    ls->RefreshFlag = 64;
    uint32_t t = o->Type;
    if (lsIsObjectADoor(o)) {
        // Open or closed, the door goes back onto its ground with the doors
        // around it, so no part of the other graphic stays behind.
        restoreGround(o);
        // Guards against u16 wrap: for X 20 the subtraction would give 65524. For X 100 the range
        // is 68 to 132.
        uint16_t x1 = o->X <= 32 ? 0 : uint16_t(o->X - 32);
        uint16_t y1 = o->Y <= 32 ? 0 : uint16_t(o->Y - 32);
        uint16_t x2 = uint16_t(o->X + 32), y2 = uint16_t(o->Y + 32);
        // The saved ground was taken before any door was drawn, so putting it back can wipe parts
        // of doors next to this one.
        eachObject([&](LSObject *d) {
            if (lsIsObjectADoor(d) && d->Present && lsIsInside(d, x1, y1, x2, y2))
                lsShowOneObject(d, LS_OWN_POS, LS_OWN_POS, LS_LAYER_DOORS);
        });
    } else if (t == ITEM_PICTURE || t == ITEM_SHOWCASE) {
        if (o->Present) {
            lsShowOneObject(o, LS_OWN_POS, LS_OWN_POS, LS_LAYER_ANY);
        } else {
            // The emptied place becomes a flat patch. It is filled with keep off because the
            // colour already holds the light: 46 at darkness 255, otherwise 110.
            uint16_t l, tp, r, b;
            lsCalcExactSize(o, &l, &tp, &r, &b);
            // The box's right and bottom edges belong to its neighbours.
            if (r > l && b > tp)
                fill(l, tp, r - 1, b - 1, activArea()->Darkness == 255 ? TAKEN_DARK : TAKEN_LIT,
                     false);
            // The patch covered the marker of a protected object, so it is drawn again.
            touchMarker(o);
        }
    } else if (t == ITEM_STATUE) {
        if (o->Present)
            lsShowOneObject(o, LS_OWN_POS, LS_OWN_POS, LS_LAYER_ANY);
        else
            lsRefreshStatue(o);
    } else if (lsIsObjectSpecial(o)) {
        if (o->Present)
            lsShowOneObject(o, LS_OWN_POS, LS_OWN_POS, LS_LAYER_ANY);
        else
            restoreGround(o);
    } else if (setup.addOn && t == 9306) {
        // drawn with the walls only
    } else if (o->Present) {
        lsShowOneObject(o, LS_OWN_POS, LS_OWN_POS, LS_LAYER_ANY);
    } else {
        // A container that showed its loot and is empty now leaves the view.
        composeUnder(o);
    }
    ls->RefreshFlag = 0;
}

// Draws the second graphic of the 16-pixel sheet, set in from the statue's own corner. It goes
// through put, so it fits both the full build and a refresh.
void lsRefreshStatue(LSObject *o) {
    put(&AnimRPInMem, EMPTY_STATUE_X, EMPTY_STATUE_Y, uint16_t(o->X + 7), uint16_t(o->Y + 10), 16,
        16, true);
}

// Copies unmasked, so pixels of value 0 also replace the door's. The saved ground dates from
// before the light was set, but during a refresh put takes the lit bit from the buffer. Without an
// entry nothing happens; restoreGround covers that case.
void lsDoDoorRefresh(LSObject *o) {
    DoorBackground *e = findGround(o);
    if (!e) return;
    put(&AnimRPInMem, uint16_t(e->X), uint16_t(e->Y), o->X, o->Y, o->Size, o->Size, false);
}

// The tiles lie side by side in one row of the floor sheet, so the tile number gives the column
// directly. Without a map, or with an index past it, nothing is drawn.
void lsBlitFloor(uint16_t index, uint16_t x, uint16_t y) {
    if (!ls->CurrFloorMap || index >= LS_SQUARES) return;
    uint16_t tile = ls->CurrFloorMap->Square[index] & LS_FLOOR_TILE;
    put(&LSFloorRPInMem, uint16_t(tile * LS_SQUARE_SIZE), 0, x, y, LS_SQUARE_SIZE, LS_SQUARE_SIZE,
        false);
}

void lsShowEscapeCar() {
    livPrepareAnims();
    BuildingRecord *b = dbGet<BuildingRecord>(ls->BuildingId);
    BobSet(ls->EscapeCarBob, b->CarXPos, b->CarYPos, 14, 168);
    BobVis(ls->EscapeCarBob);
}

void lsSetDarkness(uint8_t level) {
    gfxSetDarkness(level);
}

// ---------------------------------------------------------------------------
// The window

void lsSetVisibleWindow(uint16_t x, uint16_t y) {
    // Puts the position at 160, 64 of the window and holds the window within 0 to 319 and 0 to
    // 127. Position 400, 150 gives 240, 86; x 100 gives -60 and is held at 0, x 600 gives 440 and
    // is held at 319.
    int32_t wx = int16_t(x - 160), wy = int16_t(y - 64);
    wx = wx < 0 ? 0 : (wx >= 320 ? 319 : wx);
    wy = wy < 0 ? 0 : (wy >= 128 ? 127 : wy);
    if (ls) {
        ls->WindowX = uint16_t(wx);
        ls->WindowY = uint16_t(wy);
    }
    gfxNCH4SetViewPort(wx, wy);
    livSetVisLScape(uint16_t(wx), uint16_t(wy));
}

// Makes the named figure the one the window follows. LS_NO_POS in x or y takes that coordinate
// from the figure itself. The name is copied, cut to the field's size.
void lsSetActivLiving(const char *name, uint16_t x, uint16_t y) {
    if (!name || !ls) return;
    snprintf(ls->ActivLiving, sizeof(ls->ActivLiving), "%s", name);
    if (x == LS_NO_POS) x = livGetXPos(name);
    if (y == LS_NO_POS) y = livGetYPos(name);
    lsSetVisibleWindow(x, y);
    livRefreshAll();
    // Needs the window set above, which may have been held at an edge: x 400 gives window 240 and
    // offset 160, but x 100 gives window 0 and offset 100.
    ls->LivingOffX = uint16_t(x - ls->WindowX);
    ls->LivingOffY = uint16_t(y - ls->WindowY);
}

void lsSetViewPort(uint16_t x, uint16_t y) {
    gfxNCH4SetViewPort(x, y);
}

// Decides for each direction whether the window or the figure in it moves, then tests the new
// position; 0 means the way is free. The window moves once the figure has reached the middle (160,
// 64) and the area still has room; otherwise the figure walks inside the window. With step 2,
// offset 160 and LS_RIGHT, window 100 gives dx 1, but window 319 gives px 1.
uint32_t lsInitScrollLandScape(uint8_t directions, uint8_t commit) {
    int32_t s = ls->ScrollStep, wx = ls->WindowX, wy = ls->WindowY;
    int32_t lx = ls->LivingOffX, ly = ls->LivingOffY;
    int16_t dx = 0, dy = 0, px = 0, py = 0;
    if (directions & LS_LEFT) {
        if (wx < s) {
            if (s < lx) px = -1;
        } else if (lx <= 160) {
            dx = -1;
        } else {
            px = -1;
        }
    }
    if (directions & LS_RIGHT) {
        if (wx > 320 - s) {
            if (lx < 320 - s) px = 1;
        } else if (lx >= 160) {
            dx = 1;
        } else if (lx < 320 - s) {
            px = 1;
        }
    }
    if (directions & LS_UP) {
        if (wy < s) {
            if (s < ly) py = -1;
        } else if (ly <= 64) {
            dy = -1;
        } else if (s < ly) {
            py = -1;
        }
    }
    if (directions & LS_DOWN) {
        if (wy > 128 - s) {
            if (ly < 128 - s) py = 1;
        } else if (ly >= 64) {
            dy = 1;
        } else if (ly < 128 - s) {
            py = 1;
        }
    }
    // Without this bit the call only asks whether the step is possible and leaves the last step as
    // it was.
    if (commit & 1) {
        DX = dx, DY = dy, PX = px, PY = py;
    }
    // In the area the figure advances one step either way, whether the window moves with it or
    // not.
    uint16_t x = uint16_t(livGetXPos(ls->ActivLiving) + s * (px + dx));
    uint16_t y = uint16_t(livGetYPos(ls->ActivLiving) + s * (py + dy));
    return lsIsCollision(x, y, directions);
}

// Returns 0 when the step is blocked, and then moves nothing. LS_REPEAT reuses the last committed
// step and skips the collision test, so the caller must know that the way is still free. Only the
// data change here; the screen follows with lsDoScroll.
uint8_t lsScrollLandScape(uint8_t directions) {
    if (directions != LS_REPEAT && lsInitScrollLandScape(directions, 1)) return 0;
    int16_t s = ls->ScrollStep;
    lsScrollCorrectData(int16_t(s * DX), int16_t(s * DY));
    ls->LivingOffX = uint16_t(ls->LivingOffX + s * PX);
    ls->LivingOffY = uint16_t(ls->LivingOffY + s * PY);
    return directions;
}

// The pending offset is overwritten, not summed: lsDoScroll has to run between two calls, or the
// screen falls behind WindowX and WindowY.
void lsScrollCorrectData(int16_t dx, int16_t dy) {
    ls->WindowX = uint16_t(ls->WindowX + dx);
    ls->WindowY = uint16_t(ls->WindowY + dy);
    ls->PendingDX = dx;
    ls->PendingDY = dy;
    livSetVisLScape(ls->WindowX, ls->WindowY);
}

void lsDoScroll() {
    if (!ls) return;
    gfxNCH4Scroll(ls->PendingDX, ls->PendingDY);
    // Cleared so that another call before the next step does not scroll twice.
    ls->PendingDX = ls->PendingDY = 0;
}

// ---------------------------------------------------------------------------
// What the buffer and the floor map tell

uint32_t lsIsCollision(uint16_t x, uint16_t y, uint8_t direction) {
    if (GamePlayMode & PlayModeNoCollision) return 0;
    // One bit per edge, so a corner reports both: x 1 and y 240 give 1 + 8 = 9. Any edge counts,
    // whatever the direction.
    uint32_t border =
        (x < 3 ? 1u : 0u) + (x >= 623 ? 2u : 0u) + (y < 3 ? 4u : 0u) + (y > 238 ? 8u : 0u);
    if (border) return border;

    static const int8_t rowsAlong[7] = {-2, 0, 2, 4, 6, 8, 10};
    static const int8_t colsAlong[7] = {3, 3, 4, 6, 9, 11, 11};
    bool blocks[14];
    // Probes two neighbouring lines of seven pixels beyond the side the figure moves towards. For
    // x 100 these are columns 98 and 99 to the left, 116 and 117 to the right.
    for (int line = 0; line < 2; line++)
        for (int k = 0; k < 7; k++) {
            int32_t px, py;
            switch (direction) {
            case LS_LEFT:
                px = x - 2 + line, py = y + rowsAlong[k];
                break;
            case LS_RIGHT:
                px = x + 16 + line, py = y + rowsAlong[k];
                break;
            case LS_UP:
                px = x + colsAlong[k], py = y - 3 - line;
                break;
            case LS_DOWN:
                px = x + colsAlong[k], py = y + 13 + line;
                break;
            default:
                return 0;
            }
            uint8_t c = gfxLSReadPixel(uint16_t(px), uint16_t(py));
            // Colours 0 and 1 block, and so do 64 and 65, the same colours with the lit bit; light
            // must not change where a figure can walk.
            blocks[line * 7 + k] = c == 0 || c == 1 || c == 64 || c == 65;
        }
    bool any = false;
    for (bool b : blocks)
        any |= b;
    if (!any) return 0;
    // A figure passes a gap whose edges touch both ends of its side while
    // the middle is free.
    for (int line = 0; line < 2; line++) {
        const bool *p = blocks + 7 * line;
        // One of the two lines is enough. With points 0 and 6 blocked and 3 free the step is
        // allowed; points 2 and 4 are not looked at.
        if ((p[0] || p[1]) && (p[5] || p[6]) && !p[3]) return 0;
    }
    return direction;
}

// Smaller values mean a microphone is closer: 15 on its own square, 50 on a neighbouring one, 255
// elsewhere or without a floor map.
uint32_t lsGetLoudness(uint16_t x, uint16_t y) {
    if (!ls || !ls->CurrFloorMap) return 255;
    const uint8_t *map = ls->CurrFloorMap->Square;
    // An index outside the map counts as no microphone, so neighbours can be asked for without a
    // check. A square without floor does not count either.
    auto micro = [map](int32_t i) {
        return i >= 0 && i < LS_SQUARES && (map[i] & LS_FLOOR_MICRO) && !(map[i] & LS_FLOOR_NONE);
    };
    int32_t i = lsGetFloorIndex(x, y);
    if (micro(i)) return 15;
    // With 20 squares in a row these distances reach the eight squares around: for square 45 they
    // are 44, 46, 24 to 26 and 64 to 66.
    for (int32_t d : {1, 19, 20, 21})
        if (micro(i - d) || micro(i + d)) return 50;
    return 255;
}

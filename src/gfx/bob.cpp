// Sprites over the landscape window.
#include "gfx/bob.h"

#include "gfx/gfx.h"

// Keeps a fixed table of sprites and draws the visible ones in slot order, so a higher slot covers
// a lower one. BobInit hands out a slot, BobSet places it in landscape coordinates and BobVis
// shows it; BobInitLists must have loaded the sheet before BobDisplayLists draws.
static Bob list[BOB_SLOTS];
static const Bob bob_zero = {};
static bool sheetLoaded;

void BobInitLists() {
    if (sheetLoaded) return;
    gfxCollToMem(BOB_SHEET_COLL, &BobRPInMem);
    sheetLoaded = true;
}

void BobReset() {
    for (Bob &b : list)
        b = bob_zero;
    sheetLoaded = false;
}

// Takes the lowest free slot, still invisible. A full table returns BOB_SLOTS, which the other
// calls accept and ignore.
uint16_t BobInit(uint16_t width, uint16_t height) {
    for (uint16_t i = 0; i < BOB_SLOTS; i++) {
        if (list[i].flags == 0) {
            list[i] = bob_zero;
            list[i].width = width;
            list[i].height = height;
            list[i].flags = BOB_IN_USE;
            return i;
        }
    }
    return BOB_SLOTS;
}

// Clearing all flags also hides the sprite, but asks for no refresh.
void BobDone(uint16_t slot) {
    if (slot < BOB_SLOTS) list[slot].flags = 0;
}

uint8_t BobSet(uint16_t slot, uint16_t x, uint16_t y, uint16_t sheetX, uint16_t sheetY) {
    if (slot >= BOB_SLOTS) return 1;
    list[slot].x = x;
    list[slot].y = y;
    list[slot].sheetX = sheetX;
    list[slot].sheetY = sheetY;
    return 1;
}

void BobVis(uint16_t slot) {
    if (slot < BOB_SLOTS) list[slot].flags |= BOB_VISIBLE;
    gfxNCH4Refresh();
}

void BobInVis(uint16_t slot) {
    if (slot < BOB_SLOTS) list[slot].flags &= ~BOB_VISIBLE;
    gfxNCH4Refresh();
}

void BobSetDarkness(uint8_t) {}

const Bob *BobGet(uint16_t slot) {
    return slot < BOB_SLOTS ? &list[slot] : nullptr;
}

void BobDisplayLists(GC *gc) {
    gfxPrepareColl(BOB_SHEET_COLL);
    for (const Bob &b : list) {
        if (!(b.flags & BOB_VISIBLE)) continue;
        // Taken as u16: a sprite left of or above the viewport wraps and is not drawn.
        gfxBlit(gc, &BobRPInMem, b.sheetX, b.sheetY, uint16_t(b.x - ScrX), uint16_t(b.y - ScrY),
                b.width, b.height, 1);
    }
}

// Sprites drawn over the landscape window: 256 slots, images from the
// sprite sheet (collection 137).
#pragma once

#include <cstdint>

struct GC;

constexpr uint16_t BOB_SLOTS = 256;
constexpr uint16_t BOB_SHEET_COLL = 137;

struct Bob {
    uint16_t width, height;
    uint16_t sheetX, sheetY;
    uint16_t x, y;
    uint32_t flags; // bit 0 in use, bit 1 visible
};

constexpr uint32_t BOB_IN_USE = 1;
constexpr uint32_t BOB_VISIBLE = 2;

void BobInitLists();
uint16_t BobInit(uint16_t width, uint16_t height);
void BobDone(uint16_t slot);
uint8_t BobSet(uint16_t slot, uint16_t x, uint16_t y, uint16_t sheetX, uint16_t sheetY);
void BobVis(uint16_t slot);
void BobInVis(uint16_t slot);
void BobSetDarkness(uint8_t darkness);
void BobDisplayLists(GC *gc);
const Bob *BobGet(uint16_t slot); // NULL past the last slot
void BobReset();                  // all slots free again (tests, a new start)

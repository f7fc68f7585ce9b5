// The active area in pixels: floor and objects drawn layer by layer into
// the landscape buffer, the palette with a dark and a lit version of every
// colour, single objects redrawn when their state changes, the ground kept
// under doors, the window moved over the buffer after the active living,
// and the questions read back from the buffer and the floor map: can a
// figure step there, how near is a microphone.
#pragma once

#include <cstdint>

struct LSObject;

// Layers of lsShowOneObject.
enum : uint8_t {
    LS_LAYER_WALLS = 0x01,
    LS_LAYER_STD = 0x02,
    LS_LAYER_ADDON = 0x04,
    LS_LAYER_ANY = 0x20,
    LS_LAYER_DOORS = 0x40,
    LS_LAYER_SPECIALS = 0x80,
};

// Walking directions.
enum : uint8_t {
    LS_LEFT = 1,
    LS_RIGHT = 2,
    LS_UP = 4,
    LS_DOWN = 8,
    LS_REPEAT = 255, // lsScrollLandScape: apply the last decision again
};

// The last decision of lsInitScrollLandScape: -1, 0 or +1 steps of the
// window (DX, DY) or of the active living inside it (PX, PY).
extern int16_t DX, DY, PX, PY;

void lsInitGfx();
void lsCloseGfx();
void lsBuildScrollWindow();
uint8_t lsShowOneObject(LSObject *object, uint16_t x, uint16_t y, uint8_t layers);
void lsFastRefresh(LSObject *object);
void lsRefreshStatue(LSObject *object);
void lsDoDoorRefresh(LSObject *object);
void lsBlitFloor(uint16_t index, uint16_t x, uint16_t y);
void lsShowEscapeCar();
void lsSetDarkness(uint8_t level);
void lsSetVisibleWindow(uint16_t x, uint16_t y);
void lsSetActivLiving(const char *name, uint16_t x, uint16_t y);
void lsSetViewPort(uint16_t x, uint16_t y);
uint32_t lsInitScrollLandScape(uint8_t directions, uint8_t commit);
uint8_t lsScrollLandScape(uint8_t directions);
void lsScrollCorrectData(int16_t dx, int16_t dy);
void lsDoScroll();

// 0 when a figure whose top left corner moves to (x, y) in the direction is
// free, else the blocked direction (or the border bits).
uint32_t lsIsCollision(uint16_t x, uint16_t y, uint8_t direction);
// The microphone threshold under (x, y): 15 on a microphone square, 50 next
// to one, 255 elsewhere.
uint32_t lsGetLoudness(uint16_t x, uint16_t y);

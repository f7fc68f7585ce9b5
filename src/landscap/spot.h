// Spotlights: the moving lights of an area. Each belongs to a device object
// and is switched with it, walks to and fro along its positions at its own
// speed, lights the landscape under it, and counts the burglars it catches.
//
// Time is plan seconds wherever a spot moves (callers that count plan ticks
// pass ticks / 3), so a spot stands in the planner where it will stand when
// the plan is played.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/list.h"
#include "gfx/gfx.h"

constexpr uint8_t SPOT_ON = 1;
constexpr uint8_t SPOT_OFF = 2;
constexpr uint16_t SPOT_SHAPES_WIDTH = 96;
constexpr uint16_t SPOT_SHAPES_HEIGHT = 48;

struct SpotPosition {
    ListNode Link;
    uint16_t X, Y; // landscape pixels
};

struct Spot {
    ListNode Link;  // "*s<n>", n the spots already in the list
    uint16_t Size;  // 16, 32 or 48
    uint16_t Speed; // seconds per step, at least 1
    uint32_t ObjectId;
    uint32_t AreaId;      // whose burglars it catches, from the object's thousands
    uint8_t Status;       // SPOT_ON, SPOT_OFF
    int16_t LastX, LastY; // where it was drawn last, -1 before
    uint16_t PositionCount;
    List *Positions;
    SpotPosition *Current;
};

struct SpotSystem {
    List *Spots;
    MemRastPort Shapes; // 96 x 48: shapes of size 48 at x 0, 32 at x 48, 16 at x 80
};
extern SpotSystem *spotSys;

void lsInitSpots();
void lsLoadSpots(uint32_t building, const char *fileName);
void lsDoneSpots();
List *lsGetSpotList();
void lsSetSpotStatus(uint32_t object, uint8_t status);
// what: bit 0 moves the spots that are on, bit 1 erases the ones that are off.
void lsShowAllSpots(uint32_t time, uint8_t what);
void lsMoveAllSpots(uint32_t time);
// Four burglars' positions (0xffff: none) and areas; adds their catches to
// Search.SpotHits.
void lsGuyInsideSpot(const uint16_t xs[4], const uint16_t ys[4], const uint32_t areas[4]);
// The area a spot of that object catches burglars in; 0 for none.
uint32_t lsSpotAreaOf(uint32_t object);

// Appends the spots of a spot file's bytes to the system's list (a system
// without shapes is made when there is none): 1 when the file held every
// line its counts announce, 0 when it ends early (the spots read so far
// stay).
uint32_t lsReadSpots(const uint8_t *data, size_t size);

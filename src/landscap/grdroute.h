// The guards' patrol routes as the floor plan draws them: the walking steps
// of each guard's record in the building's guard file (data/<stem>.gua).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/list.h"

struct GC;

// One action of a guard's route.
struct GrdRouteStep {
    ListNode Link;
    uint16_t Type;      // a plan action type; 1 is a walk
    uint16_t Duration;  // time units; a walk moves 2 pixels a unit
    uint16_t Direction; // of a walk: 1 left, 2 right, 4 up, 8 down
};

// Appends the actions of the guard's record in a guard file's bytes to the
// list: 1 when the record was found and read to its end, 0 when there is
// none or it breaks off (the actions read so far stay).
uint32_t grdReadRoute(const uint8_t *data, size_t size, uint32_t guard, List *steps);

// Draws the routes of the building's guards who patrol the area, in the
// context's current pen; 0 when the building has no guards.
uint32_t grdDraw(GC *gc, uint32_t building, uint32_t area);

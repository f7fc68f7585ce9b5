// The guards of a building and their patrol routes: data/<stem>.gua holds
// one "ACLI" record per guard, in the order of the persons of a plan.
#pragma once

#include <cstdint>

#include "base/list.h"
#include "planning/planfile.h"
#include "planning/system.h"

enum : uint32_t {
    GRD_SAVE = 1,
    GRD_LOAD = 2,
};

// Opens the guard file of the area's stem with the stdio mode given ("r",
// "rb" or "wb"): 1, or 0 when the area has no stem. The building is not used.
uint32_t grdInit(PlanFile **file, const char *mode, uint32_t building, uint32_t area);
// Closes it; a written guard file is committed.
void grdDone(PlanFile *file);
// Writes (GRD_SAVE) or reads (GRD_LOAD) the routes of persons first..end-1
// of the persons list. Loading takes the routes of all of them or none: a
// damaged file, a guard without a route and a full plan memory load nothing
// and give 0 (a damaged file is marked so).
uint32_t grdDo(PlanFile *file, PlanSystem *sys, List *persons, uint8_t first, uint8_t end,
               uint32_t mode);
// Appends the building's guards (relation 500003) to the list as
// "*<name>" entries: 1 when it has any. More guards than a plan holds is
// an error of the building's data and ends the game with a message.
uint32_t grdAddToList(uint32_t building, List *list);

// STAND-IN for the planner, until it is written: the organisation screen
// can already offer planning, which comes straight back.
#include "base/error.h"
#include "planning/planer.h"

void plPlaner(uint32_t building) {
    DebugMsg(2, ModulePlan, "plPlaner(%u): not there yet", building);
}

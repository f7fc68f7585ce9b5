#include "planning/plhooks.h"

#include <cstdint>

#include "base/error.h"
#include "gameplay/gp_handlers.h"

namespace {

// STAND-INS until the places layer registers its own: the gang always has
// time and always gets away, and nobody holds any loot.
int32_t standInEscapeFromBuilding(uint32_t) {
    return INT32_MAX;
}

int32_t standInEscapeByCar(uint32_t, int32_t) {
    DebugMsg(2, ModulePlan, "hxEscapeByCar: not registered");
    return PLAYER_ESCAPED;
}

List *standInMakeLootList(uint32_t, uint32_t) {
    return CreateList();
}

PlHooks standIns() {
    return {standInEscapeFromBuilding, standInEscapeByCar, standInMakeLootList};
}

} // namespace

PlHooks plHooks = standIns();

void plResetHooks() {
    plHooks = standIns();
}

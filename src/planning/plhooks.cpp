#include "planning/plhooks.h"

#include <cstdint>

#include "base/error.h"
#include "gameplay/gp_handlers.h"

namespace {

// STAND-INS until the places layer registers its own: the gang always has
// time and always gets away, nobody holds any loot, and the last job
// never reaches its goal.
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

int32_t standInLastBurglaryOk() {
    return 0;
}

PlHooks standIns() {
    return {standInEscapeFromBuilding, standInEscapeByCar, standInMakeLootList,
            standInLastBurglaryOk};
}

} // namespace

PlHooks plHooks = standIns();

void plResetHooks() {
    plHooks = standIns();
}

// What the burglary calls in the places layer above it: the escape after a
// played job, the loot list of an owner and the last job's goal. planning
// owns this table and never calls scenes by name; scRegister fills the slots
// at start-up. Until then every slot holds a stand-in (plResetHooks puts
// them back).
#pragma once

#include <cstdint>

#include "base/list.h"

struct PlHooks {
    // The time the gang has left when it reaches the car (flags: SearchFlags).
    int32_t (*hxEscapeFromBuilding)(uint32_t flags);
    // The getaway: PLAYER_CAUGHT or PLAYER_ESCAPED.
    int32_t (*hxEscapeByCar)(uint32_t flags, int32_t timeLeft);
    // Refills the loot summary; four lines per loot item, freed by the caller.
    List *(*hxMakeLootList)(uint32_t owner, uint32_t relation);
    // After a play of the last job: 1 when the gang reached its goal.
    int32_t (*hxIsLastBurglaryOk)();
};
extern PlHooks plHooks;

void plResetHooks();

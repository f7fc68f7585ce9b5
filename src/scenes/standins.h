// STAND-INS: functions this layer calls that other modules write. Each
// declaration moves to its module's header, and its definition in
// standins.cpp goes, when that module is merged.
#pragma once

#include <cstdint>

// The end checks: 1 when the player can no longer afford a car and the game
// ends. The stand-in never finds a deadlock.
uint32_t hxIsDeadlock();

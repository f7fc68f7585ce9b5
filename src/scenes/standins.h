// STAND-INS: functions this layer calls that other modules write. Each
// declaration moves to its module's header, and its definition in
// standins.cpp goes, when that module is merged.
#pragma once

#include <cstdint>

// The end checks: 1 when the player can no longer afford a car and the game
// ends. The stand-in never finds a deadlock.
uint32_t hxIsDeadlock();

// The garage's colour sets of a car (colours 8..11 and 40..43 of the lower
// area). The stand-in leaves the colours of the screen as they are.
void SetCarColors(uint32_t colour);

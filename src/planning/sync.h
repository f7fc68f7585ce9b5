// The synchronisation of a plan: every person's handler stepped together,
// one time unit after another, forward or back, with what each action does
// to the building when it starts and ends (walks move the living, stairs
// change his floor, uses unlock and switch objects or overpower guards,
// takes and drops move loot, doors open and close). Stepping back undoes
// every effect exactly, so a plan can be wound to any time and back.
#pragma once

#include <cstdint>

// The mode bits.
enum : uint8_t {
    PLAN_SYNC_POSE = 0x01,    // each living put where and as his plan has him
    PLAN_SYNC_ANIMATE = 0x02, // walking and working animations (the walk steps go with them)
    PLAN_SYNC_SCROLL = 0x04,  // the landscape follows the current person's steps
};

// Steps every person count units towards target (forward 1, or back 0).
// A person already at target, and stepping back a burglar whose plan ends
// before the unit stepped, is left where he is; an overpowered guard stands.
// With count 0 only the current person's handler is made active.
void plSync(uint8_t mode, uint32_t target, uint32_t count, uint8_t forward);

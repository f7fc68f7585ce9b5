// The planner's status line in the menu area (the person planned on the
// left, the plan clock on the right), its messages, the person's speech
// bubble, and the redraw of an object the plan changed.
#pragma once

#include <cstddef>
#include <cstdint>

// plMessage flags.
enum : uint32_t {
    PLAN_MSG_BACKGROUND = 0x01, // the menu background is drawn first
    PLAN_MSG_WAIT = 0x02,       // then a select input or PLAN_MSG_TICKS are waited for
};
constexpr uint32_t PLAN_MSG_TICKS = 140;
constexpr uint32_t PLAN_SAY_TICKS = 200;

// The clock of the status line for a plan second: "<txtTimer> hh:mm:ss
// <txtSeconds>", in guard-edit mode behind the current living's position.
void plTimerText(uint32_t seconds, char *out, size_t size);

void plDisplayInfo();
// seconds 0: the active handler's time. Also moves the spotlights there.
void plDisplayTimer(uint32_t seconds, uint8_t flag);
void plDrawWait(uint32_t seconds);
// The first line of a planner text without its first character.
void plMessage(const char *key, uint32_t flags);
// The portrait of person (an index into PersonsList): a burglar's or a
// guard's own picture, the player's for anybody else or a guard without one.
int16_t plPortrait(uint32_t person);
// The lines of a planner text spoken by person (an index into PersonsList):
// the Bubble's result.
uint32_t plSay(const char *key, uint32_t person);
// Redraws a landscape object the plan changed, the escape car and the bags.
void plRefresh(uint32_t object);

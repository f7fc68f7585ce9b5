// The plan system of planner and player, alive from start-up to shutdown,
// the planner's status texts, and the slots of the adventure engine's
// table of upward calls that this layer fills.
#pragma once

#include <cstdint>

#include "planning/system.h"

extern PlanSystem *plSys;

// A plan has room for this many burglars and as many guards (names of
// their sprites, guard states and room lists).
constexpr uint32_t PLAN_MAX_BURGLARS = 4;
constexpr uint32_t PLAN_MAX_GUARDS = 4;

// Texts of the status line, read once at start.
constexpr uint32_t PLAN_TEXT_MAX = 20;
extern char txtTooLoud[PLAN_TEXT_MAX];
extern char txtTimer[PLAN_TEXT_MAX];
extern char txtWeight[PLAN_TEXT_MAX];
extern char txtSeconds[PLAN_TEXT_MAX];

void plInit();
void plDone();

// Fills gameplay's upward calls this layer answers (plInit, plDone,
// hxOrganisation, hxResetOrganisation).
void plRegister();

// The player: a saved plan of one building played out tick by tick, every
// person one step along his actions each third of a second, against the
// building's guards, alarms, power, noise and time, while the player
// watches, switches the person the view follows, talks to the team by
// radio or breaks the job off. The outcome goes into Search; the loot the
// team carries out goes to Niko, and the escape decides the rest.
#pragma once

#include <cstdint>

#include "data/dataappl.h"
#include "gameplay/gp_handlers.h"
#include "planning/prepare.h"
#include "planning/system.h"

// A burglar's state during a play.
enum BurglarState : uint8_t {
    PLAY_BURGLAR_ACTIVE = 0,
    PLAY_BURGLAR_OUT = 1,     // his plan is over, the job broken off or the team surrounded
    PLAY_BURGLAR_INJURED = 2, // 2..30 count up one a tick while he lies
    PLAY_BURGLAR_INJURY_TOLD = 31,
    PLAY_BURGLAR_KNOCKED_OUT = 32,
};
// A guard's state during a play, by guard number.
enum GuardState : uint8_t {
    PLAY_GUARD_PATROLLING = 0,
    PLAY_GUARD_HELD = 1, // a burglar is overpowering him
    PLAY_GUARD_OVERPOWERED = 2,
    PLAY_GUARD_ALERTED = 3,
};

// From this exhaustion on a burglar cannot walk.
constexpr uint8_t PLAY_EXHAUSTED = 241;
// A team mood below this breaks the job off.
constexpr uint8_t PLAY_MOOD_FLIGHT = 40;

// The running play, shared by plPlayer and its tick.
struct PlayState {
    PlanAction *CurrentAction;           // of the person the tick handles
    uint8_t Burglar[PLAN_MAX_BURGLARS];  // BurglarState; a slot without a burglar holds OUT
    uint8_t Guard[PLAN_MAX_GUARDS];      // GuardState
    uint8_t Loudness[PLAN_MAX_BURGLARS]; // the noise each burglar makes this tick
    uint8_t BlockedSaid[PLAN_MAX_BURGLARS];
    uint8_t AllOut;
    uint32_t PlanLength; // ticks of the longest burglar's plan
    uint32_t Ticks;
    uint32_t Seconds; // Ticks / 3
    uint8_t BadPlanningSaid;
    uint8_t TeamMood;
    uint32_t Building;
    BuildingRecord *BuildingRec;
    int16_t ChangedObjects; // what a patrol can notice
    uint16_t ObjectCount;
    uint8_t Patrols;
    uint32_t Countdown; // plan minutes left of a running countdown, 0 none
    uint8_t SpotCheck;  // the start area's darkness: 0 lit, no spotlight check
    uint8_t MusicPending;
    uint8_t AlarmNoticed; // the first alarm or police call has been timed
    uint32_t ActionSecond;
    PlayerActionFunc ActionFunc;
};
extern PlayState plPlayState;

// Plays a saved plan of the building: PLAYER_NOT_PLAYED when nothing was
// played (no plan, the choice cancelled, people or tools of the plan
// missing), else the escape's PLAYER_CAUGHT or PLAYER_ESCAPED. fn, the
// building's scripted event, is called on the ticks of plan second
// `second`; it may be NULL.
int32_t plPlayer(uint32_t building, uint32_t second, PlayerActionFunc fn);

// One tick of plan time; the player menu's time-out while a play runs.
void plPlayerTick();
// A burglar who cannot go on this tick: kind is the blocked action's type
// (walk, wait, wait for a signal, open, close) or PLAY_BLOCKED_EXHAUSTED.
constexpr uint32_t PLAY_BLOCKED_EXHAUSTED = 1000;
void plGuyBlocked(uint8_t person, uint32_t kind);

// The team mood at a plan second.
uint8_t plTeamMood(uint32_t second);
// Whether Niko's loot no longer fits into the organised car.
bool plTooMuchLoot();

// The stages of plPlayer around its menu, for the tests that drive the tick
// themselves. With the plan loaded into the burglars' handlers: the play
// set up and started (its tunes, the tick installed) ...
void plPlayerStart(uint32_t building, uint32_t second, PlayerActionFunc fn);
// ... and, once it is over, its end: the outcome recorded, the loot handed
// to Niko and cut down to the car, the escape from the building. The time
// the gang has left comes back for the getaway.
int32_t plPlayerEnd();

// The plan system of planner and player, alive from start-up to shutdown,
// the persons of the plan being made or played (burglars first, then the
// building's guards), the planner's bookkeeping of guards, loot bags and
// what each burglar carries, the preparation and release of all of it for
// one building, and the slots of the adventure engine's table of upward
// calls that this layer fills.
#pragma once

#include <cstdint>

#include "base/list.h"
#include "planning/system.h"

extern PlanSystem *plSys;

// A plan has room for this many burglars and as many guards (names of
// their sprites, guard states and room lists).
constexpr uint32_t PLAN_MAX_BURGLARS = 4;
constexpr uint32_t PLAN_MAX_GUARDS = 4;
constexpr uint32_t PLAN_MAX_PERSONS = PLAN_MAX_BURGLARS + PLAN_MAX_GUARDS;
constexpr uint32_t PLAN_NAME_MAX = 20;
constexpr uint32_t PLAN_BAGS = 8; // loot bags 9701..9708

// Texts of the status line, read once at start.
constexpr uint32_t PLAN_TEXT_MAX = 20;
extern char txtTooLoud[PLAN_TEXT_MAX];
extern char txtTimer[PLAN_TEXT_MAX];
extern char txtWeight[PLAN_TEXT_MAX];
extern char txtSeconds[PLAN_TEXT_MAX];

// The persons of the running plan: ObjectListNode entries, burglars first,
// then guards, each group by ascending object number. BurglarsList is the
// team alone.
extern List *PersonsList;
extern List *BurglarsList;
extern uint8_t PersonsNr;
extern uint8_t BurglarsNr;
// The person being planned or followed (an index into PersonsList).
extern uint32_t CurrentPerson;
extern uint32_t Planing_BldId;
// The living of person i: "Person_<i + 1>" for a burglar, "Police_<5 + g>"
// for guard g (person index minus BurglarsNr).
extern char Planing_Name[PLAN_MAX_PERSONS][PLAN_NAME_MAX];
// The rooms of each guard's patrol area, by guard number.
extern List *Planing_GuardRoomList[PLAN_MAX_GUARDS];

// A guard's state, by guard number.
enum : uint8_t {
    PLAN_GUARD_ON_DUTY = 0,
    PLAN_GUARD_OVERPOWERING = 1,
    PLAN_GUARD_OVERPOWERED = 2,
};
extern uint8_t Planing_Guard[PLAN_MAX_GUARDS];
// 1 while loot bag 9701 + n lies on the floor of the plan.
extern uint8_t Planing_Loot[PLAN_BAGS];
// Weight and volume of the loot each burglar carries.
extern uint32_t Planing_Weight[PLAN_MAX_BURGLARS];
extern uint32_t Planing_Volume[PLAN_MAX_BURGLARS];
// Set by the planner when the plan changes; a save or a load clears it.
extern uint8_t PlanChanged;
// The frames the livings were moved by a walk or a watched plan; every
// other one advances their animation.
extern uint32_t AnimCounter;

// The bits of plPrepareSys, worked through in this order.
enum : uint32_t {
    PLAN_PREP_LISTS = 0x01,    // the team from the player's relation 8
    PLAN_PREP_GUARDS = 0x20,   // the building's guards after the team
    PLAN_PREP_CLEAR = 0x08,    // every burglar's plan emptied
    PLAN_PREP_CLOSE = 0x04,    // every person's handler closed
    PLAN_PREP_HANDLERS = 0x02, // a handler for every person, looping for guards
    PLAN_PREP_ROUTES = 0x40,   // the guards' routes from the building's guard file
    PLAN_PREP_ACTIVATE = 0x10, // the current person's handler made active
};
// The planner's and the player's preparation: 0x73.
constexpr uint32_t PLAN_PREP_ALL =
    PLAN_PREP_LISTS | PLAN_PREP_GUARDS | PLAN_PREP_HANDLERS | PLAN_PREP_ROUTES | PLAN_PREP_ACTIVATE;

// The bits of plPrepareGfx.
enum : uint32_t {
    PLAN_GFX_LANDSCAPE = 0x01,
    PLAN_GFX_PLACE = 0x02, // every person put at his start point
    PLAN_GFX_BACKGROUND = 0x04,
};
constexpr uint16_t PLAN_PICT_STATUS = 23; // behind the planner's status line

void plInit();
void plDone();

// Sets CurrentPerson (and Planing_BldId when building is not 0) and works
// through the bits. A team of more than four burglars is refused: the
// player is told, the lists stay empty and 0 is returned; else 1. A guard
// file that does not give every guard his route is an error of the
// world's data and ends the game with a message naming it.
uint32_t plPrepareSys(uint32_t person, uint32_t building, uint32_t flags);
void plUnprepareSys();
void plPrepareGfx(uint32_t building, uint8_t mode, uint32_t flags);
void plUnprepareGfx();
void plPrepareRel();
void plUnprepareRel();
void plPrepareData();

// The object number of person i of PersonsList (0 past its end), and
// whether he is a guard.
uint32_t plPersonId(uint32_t person);
bool plIsGuard(uint32_t person);
// The area of the building its plan starts in (relation 500001), 0 for none.
uint32_t plStartArea(uint32_t building);

// Fills gameplay's upward calls this layer answers (plInit, plDone,
// hxOrganisation, hxResetOrganisation).
void plRegister();

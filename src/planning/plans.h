// The plans of a building in "datadisk": a slot mask (<stem>.pll, bit 0 =
// slot 1 ... bit 3 = slot 4) and one plan file per used slot
// (<stem><slot>.pln). The stem of every file of a building is the name of
// one of its areas without its last character.
#pragma once

#include <cstdint>

#include "base/list.h"
#include "planning/planfile.h"
#include "planning/system.h"

constexpr uint32_t PLAN_SLOTS = 4;
// The planner text telling the player a plan file could not be read.
constexpr const char *PLAN_DAMAGED_KEY = "PLAN_DAMAGED";
constexpr uint32_t PLAN_STEM_MAX = 64;

// The stem of an area's files; 0 when the area has no name to take it from.
uint32_t plGetStem(uint32_t area, char *stem);
// The stem of a building's files, from its first area in relation 500001.
uint32_t plGetBuildingStem(uint32_t building, char *stem);

// The slot mask: one decimal number, nothing else (blanks and a line end
// after it are let pass). 0 when it is no mask.
uint32_t plParseSlotMask(const void *data, uint32_t size, uint32_t *mask);
// Reads datadisk/<stem>.pll (a missing file is fatal); 0 when it is damaged.
uint32_t plReadSlotMask(const char *stem, uint32_t *mask);
struct AtomicSave;
bool plWriteSlotMask(const char *stem, uint32_t mask, AtomicSave *save = nullptr);

// The plan file of a slot (1..4): mode 0 and 2 read it, 1 writes it.
PlanFile *plOpenSlot(const char *stem, uint32_t slot, uint32_t mode);
// Closes it; a written plan and the slot's bit in the mask read when the
// slot was chosen are committed as one step, so a save that fails leaves
// the earlier plan and mask as they were (false then).
bool plCloseSlot(PlanFile *file, const char *stem, uint32_t slot, uint32_t mask);

// The choice of a slot: saving (mode 1) offers every slot, marked used or
// free; loading (modes 0 and 2) only the used ones. Each entry is
// "*<building> Plan <slot>    <text>" and keeps its slot in nr; a last
// text-only entry leaves the choice. The caller frees the list.
List *plSlotList(uint32_t building, uint32_t mode, uint32_t mask);

// A whole plan file read into sys for persons 0..burglars-1 of persons (a
// list of ObjectListNode entries): 1 loaded. 0 when it is not: the file is
// marked damaged, or the missing persons or tools are listed for the player
// in the lists handed back (which the caller frees). Either way nothing of
// the file is kept in the handlers.
uint32_t plReadPlan(PlanFile *file, PlanSystem *sys, List *persons, uint32_t burglars,
                    List **missingPersons, List **missingTools);
// The plan of sys: every handler, the player's tools, and the action lists
// of persons 0..burglars-1.
void plWritePlan(PlanFile *file, PlanSystem *sys, List *persons, uint32_t burglars);

// The planner's plan files, chosen by the player. A guard file in the
// guard-edit play mode, else a slot of the building.
struct PlanSlotFile {
    PlanFile *File;
    char Stem[PLAN_STEM_MAX];
    uint32_t Slot; // 1..4; 0 for the guard file
    uint32_t Mask; // the slot mask when the slot was chosen
};
enum : uint32_t {
    PLAN_MODE_LOAD = 0,
    PLAN_MODE_SAVE = 1,
    PLAN_MODE_PLAY = 2, // the choice of a plan to play: loads like PLAN_MODE_LOAD
};
enum : uint32_t {
    PLAN_OPENED = 0,
    PLAN_CANCELLED = 1,
    PLAN_NO_PLAN = 2,  // loading, and no slot is used
    PLAN_UNUSABLE = 3, // no stem, or a damaged slot mask (the player was told)
};
uint32_t plOpen(uint32_t building, uint32_t mode, PlanSlotFile *out);
// Closes what plOpen opened; a written file is committed (with the slot's
// bit in the mask). false when that failed: the earlier files stand.
bool plCloseFile(PlanSlotFile *file);

// Lets the player choose a plan and loads it for the burglars (the guards'
// routes in the guard-edit play mode): the plan is rewound to its start,
// replaced, and wound on to the current person's end. 1 when it was loaded.
// A plan that cannot be loaded (damaged, made with people or tools the
// player no longer has) leaves the plan as it was, and the player is told.
uint32_t plLoad(uint32_t building);
// Lets the player choose a slot and writes the plan (the guards' routes in
// the guard-edit play mode): 1 when it was written.
uint32_t plSave(uint32_t building);
// When the plan changed since it was saved, offers to save it.
void plSaveChanged(uint32_t building);

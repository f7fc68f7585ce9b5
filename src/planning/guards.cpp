/*
 * Moves the guards' patrol routes between a building's guard file and the planner's handlers, and
 * finds the guards themselves. A caller opens the file with grdInit, passes it to grdDo to save or
 * load a range of persons, and hands it to grdDone. Records carry their owner by position alone,
 * so saving and loading walk the persons in the same order. Loading marks each handler before
 * touching it, which lets a failure halfway put back those already read.
 */
#include "planning/guards.h"

#include <cstdio>

#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "data/dataappl.h"
#include "planning/plans.h"
#include "planning/prepare.h"

namespace {

// Where collectGuard puts its finds: AskAll's callback receives just the record, so grdAddToList
// lends its local vector through this pointer for the length of one call.
HXVector<uint32_t> *foundGuards;
void collectGuard(void *record) {
    if (dbIf<GuardRecord>(record)) foundGuards->push_back(dbGetObjectNr(record));
}

} // namespace

uint32_t grdInit(PlanFile **file, const char *mode, uint32_t building, uint32_t area) {
    *file = nullptr;
    char stem[PLAN_STEM_MAX], name[PLAN_STEM_MAX + 8], path[DSK_PATH_MAX];
    if (!plGetStem(area, stem)) return 0;
    snprintf(name, sizeof(name), "%s.gua", stem);
    bool writing = mode && mode[0] == 'w';
    // Writing and reading build the path with different first arguments, so the mode's first
    // letter decides which one is used.
    dskBuildPathName(writing ? 1 : 0, "data", name, path);
    *file = plFileOpen(path, mode);
    // 1 says that the area has a stem, not that the file opened; grdDo answers a null file with 0.
    return 1;
}

void grdDone(PlanFile *file) {
    plFileClose(file);
}

uint32_t grdDo(PlanFile *file, PlanSystem *sys, List *persons, uint8_t first, uint8_t end,
               uint32_t mode) {
    if (!file || !sys || !persons) return 0;
    uint32_t result = 0;
    if (mode == GRD_SAVE) {
        for (uint32_t i = first; i < end; i++)
            if (auto *p = static_cast<ObjectListNode *>(GetNthNode(persons, i)))
                result = SaveHandler(file, sys, p->nr);
        return result;
    }
    if (mode != GRD_LOAD || !plCheckPlanFile(file, PLAN_FILE_GUARDS)) return 0;

    PlanHandler *wasActive = sys->ActivHandler;
    HXVector<std::pair<PlanHandler *, PlanHandlerMark>> marks;
    for (uint32_t i = first; i < end; i++) {
        auto *p = static_cast<ObjectListNode *>(GetNthNode(persons, i));
        PlanHandler *h = p ? FindHandler(sys, p->nr) : nullptr;
        if (!h) continue;
        // The mark must come before LoadHandler, so that the handler whose load fails is restored
        // too.
        marks.emplace_back(h, plMarkHandler(h));
        result = LoadHandler(file, sys, p->nr);
        if (result) continue;
        // The file has a route for every guard of the building.
        if (!file->Damaged) DebugMsg(1, ModulePlan, "%s: no route of guard %u", file->Path, p->nr);
        file->Damaged = 1;
        // Undone newest first, the reverse of the order in which the handlers were filled.
        for (auto it = marks.rbegin(); it != marks.rend(); ++it)
            plRestoreHandler(it->first, it->second);
        sys->ActivHandler = wasActive;
        return 0;
    }
    return result;
}

uint32_t grdAddToList(uint32_t building, List *list) {
    void *record = dbGetObject(building);
    if (!record || !list) return 0;
    HXVector<uint32_t> guards;
    foundGuards = &guards;
    AskAll(record, REL_BUILDING_GUARDS, collectGuard);
    foundGuards = nullptr;
    if (guards.size() > PLAN_MAX_GUARDS)
        DebugMsg(0, ModulePlan, "Building %u has %u guards, a plan holds %u", building,
                 unsigned(guards.size()), PLAN_MAX_GUARDS);
    for (uint32_t nr : guards)
        dbAddObjectNode(list, nr, OLF_NORMAL | OLF_INCLUDE_NAME);
    return guards.empty() ? 0 : 1;
}

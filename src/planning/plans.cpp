#include "planning/plans.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/disk.h"
#include "base/atomic.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/text.h"
#include "data/dataappl.h"

namespace {

void *firstFound;
void takeFirst(void *record) {
    if (!firstFound) firstFound = record;
}

void buildPath(const char *folder, const char *name, uint32_t writing, char *path) {
    // Writing, the file may not be there yet: only its folder must be.
    dskBuildPathName(writing ? 1 : 0, folder, name, path);
}

void slotMaskPath(const char *stem, uint32_t writing, char *path) {
    char name[PLAN_STEM_MAX + 8];
    snprintf(name, sizeof(name), "%s.pll", stem);
    buildPath("datadisk", name, writing, path);
}

ObjectListNode *nthPerson(List *persons, uint32_t n) {
    return persons ? static_cast<ObjectListNode *>(GetNthNode(persons, n)) : nullptr;
}

} // namespace

uint32_t plGetStem(uint32_t area, char *stem) {
    stem[0] = 0;
    char name[PLAN_STEM_MAX + 1];
    if (!dbGetObjectName(area, name)) return 0;
    size_t n = strlen(name);
    if (n < 2 || n > PLAN_STEM_MAX) return 0;
    memcpy(stem, name, n - 1);
    stem[n - 1] = 0;
    return 1;
}

uint32_t plGetBuildingStem(uint32_t building, char *stem) {
    stem[0] = 0;
    void *record = dbGetObject(building);
    if (!record) return 0;
    firstFound = nullptr;
    AskAll(record, REL_BUILDING_START_AREA, takeFirst);
    void *area = firstFound;
    firstFound = nullptr;
    return area ? plGetStem(dbGetObjectNr(area), stem) : 0;
}

uint32_t plParseSlotMask(const void *data, uint32_t size, uint32_t *mask) {
    const char *p = static_cast<const char *>(data);
    const char *end = p + (data ? size : 0);
    char number[PLAN_LINE_MAX];
    uint32_t n = 0;
    if (p < end && *p == '-') number[n++] = *p++;
    while (p < end && *p >= '0' && *p <= '9' && n + 1 < sizeof(number))
        number[n++] = *p++;
    number[n] = 0;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        p++;
    uint32_t value;
    if (p != end || !plParseNumber(number, 32, &value)) return 0;
    // Four slots: any other bit is no mask the game wrote.
    if (value >> PLAN_SLOTS) return 0;
    *mask = value;
    return 1;
}

uint32_t plReadSlotMask(const char *stem, uint32_t *mask) {
    char path[DSK_PATH_MAX];
    slotMaskPath(stem, 0, path);
    *mask = 0;
    if (dskFileLength(path) > PLAN_LINE_MAX) {
        DebugMsg(1, ModulePlan, "%s: no slot mask", path);
        return 0;
    }
    uint32_t size = 0;
    void *data = dskLoadSized(path, &size);
    uint32_t ok = plParseSlotMask(data, size, mask);
    free(data);
    if (!ok) DebugMsg(1, ModulePlan, "%s: no slot mask", path);
    return ok;
}

bool plWriteSlotMask(const char *stem, uint32_t mask, AtomicSave *save) {
    char path[DSK_PATH_MAX], text[16];
    slotMaskPath(stem, 1, path);
    snprintf(text, sizeof(text), "%u", mask);
    // The mask has no line end.
    PlanFile *file = plFileOpen(path, "wb");
    plFilePutBytes(file, text, uint32_t(strlen(text)));
    return plFileClose(file, save);
}

PlanFile *plOpenSlot(const char *stem, uint32_t slot, uint32_t mode) {
    char name[PLAN_STEM_MAX + 16], path[DSK_PATH_MAX];
    snprintf(name, sizeof(name), "%s%u.pln", stem, slot);
    buildPath("datadisk", name, mode == 1, path);
    return plFileOpen(path, mode == 1 ? "wb" : "rb");
}

bool plCloseSlot(PlanFile *file, const char *stem, uint32_t slot, uint32_t mask) {
    if (!file) return false;
    if (!file->Writing) return plFileClose(file);
    // The plan and its bit in the mask are committed as one step.
    uint32_t bit = slot >= 1 && slot <= PLAN_SLOTS ? 1u << (slot - 1) : 0;
    AtomicSave save;
    atomBegin(&save);
    bool ok = plFileClose(file, &save);
    if (ok && bit && !(mask & bit)) ok = plWriteSlotMask(stem, mask | bit, &save);
    if (ok) return atomCommit(&save);
    atomAbort(&save);
    return false;
}

List *plSlotList(uint32_t building, uint32_t mode, uint32_t mask) {
    char name[TXT_LINE_MAX], used[TXT_LINE_MAX], unused[TXT_LINE_MAX], key[32];
    if (!dbGetObjectName(building, name)) name[0] = 0;
    bool saving = mode == 1;
    if (saving) {
        txtGetNthString(TXT_PLANNER, "ATTENTION_1", 0, used);
        txtGetNthString(TXT_PLANNER, "ATTENTION_2", 0, unused);
    } else {
        used[0] = unused[0] = 0;
    }
    List *list = CreateList();
    for (uint32_t slot = 1; slot <= PLAN_SLOTS; slot++) {
        bool isUsed = mask & (1u << (slot - 1));
        if (!saving && !isUsed) continue;
        char line[TXT_LINE_MAX * 2 + 32];
        snprintf(line, sizeof(line), "*%s Plan %u    %s", name, slot, isUsed ? used : unused);
        auto *entry = static_cast<ObjectListNode *>(CreateNode(list, sizeof(ObjectListNode), line));
        entry->nr = slot;
    }
    snprintf(key, sizeof(key), "EXPAND_MODE_%u", mode);
    char back[TXT_LINE_MAX];
    ExpandObjectList(list, txtGetNthString(TXT_PLANNER, key, 0, back));
    return list;
}

uint32_t plReadPlan(PlanFile *file, PlanSystem *sys, List *persons, uint32_t burglars,
                    List **missingPersons, List **missingTools) {
    *missingPersons = *missingTools = nullptr;
    if (!file || !sys || !plCheckPlanFile(file, PLAN_FILE_PLAN)) return 0;

    *missingPersons = LoadSystem(file, sys);
    *missingTools = plLoadTools(file);
    if (file->Damaged) {
        RemoveList(*missingPersons);
        RemoveList(*missingTools);
        *missingPersons = *missingTools = nullptr;
        return 0;
    }
    if (*missingPersons || *missingTools) return 0;

    // The team of the plan: every burglar of it was saved with his actions,
    // so his missing record means a file cut short.
    HXVector<uint32_t> planned;
    char line[PLAN_LINE_MAX];
    plFileRewind(file);
    plFileGetLine(file, line);
    while (plFileGetLine(file, line) && strcmp(line, "HAND") == 0) {
        uint32_t id;
        plFileGetLine(file, line);
        if (plParseNumber(line, 32, &id) && !dbIf<GuardRecord>(dbGetObject(id)))
            planned.push_back(id);
    }

    PlanHandler *wasActive = sys->ActivHandler;
    HXVector<std::pair<PlanHandler *, PlanHandlerMark>> marks;
    for (uint32_t i = 0; i < burglars; i++) {
        ObjectListNode *person = nthPerson(persons, i);
        if (!person) break;
        PlanHandler *h = FindHandler(sys, person->nr);
        if (!h) continue;
        marks.emplace_back(h, plMarkHandler(h));
        if (LoadHandler(file, sys, person->nr)) continue;
        bool inPlan = false;
        for (uint32_t id : planned)
            inPlan = inPlan || id == person->nr;
        if (!inPlan && !file->Damaged) continue; // new to the team: no plan of his own
        if (!file->Damaged)
            DebugMsg(1, ModulePlan, "%s: plan of %u missing", file->Path, person->nr);
        file->Damaged = 1;
        for (auto it = marks.rbegin(); it != marks.rend(); ++it)
            plRestoreHandler(it->first, it->second);
        sys->ActivHandler = wasActive;
        return 0;
    }
    return 1;
}

void plWritePlan(PlanFile *file, PlanSystem *sys, List *persons, uint32_t burglars) {
    if (!file || !sys) return;
    SaveSystem(file, sys);
    plSaveTools(file);
    for (uint32_t i = 0; i < burglars; i++)
        if (ObjectListNode *person = nthPerson(persons, i)) SaveHandler(file, sys, person->nr);
}

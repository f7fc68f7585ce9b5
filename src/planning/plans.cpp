/*
 * Connects the planner to its plan files: a stem names a place, a mask file tells which of its
 * slots are used, and each slot holds one plan. plLoad and plSave both go through plOpen, which
 * lets the player choose and fills a PlanSlotFile, and end in plCloseFile, where a save is really
 * committed. Slot 0 stands for a guard file, which has neither slot nor mask. plReadPlan and
 * plWritePlan do the record work on a given system without any dialog. In PersonsList the burglars
 * come first, BurglarsNr of them, and the guards follow up to PersonsNr.
 */
#include "planning/plans.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/disk.h"
#include "base/atomic.h"
#include "base/base.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "gameplay/gp_bubble.h"
#include "gfx/input.h"
#include "landscap/init.h"
#include "planning/guards.h"
#include "planning/prepare.h"
#include "planning/status.h"
#include "planning/support.h"
#include "planning/sync.h"

namespace {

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

// The stem is the area's name without its last character, so "AREA0" would give "AREA". On failure
// stem is left empty.
uint32_t plGetStem(uint32_t area, char *stem) {
    stem[0] = 0;
    char name[PLAN_STEM_MAX + 1];
    if (!dbGetObjectName(area, name)) return 0;
    size_t n = strlen(name);
    // A name of one character would leave an empty stem, so it counts as having none.
    if (n < 2 || n > PLAN_STEM_MAX) return 0;
    memcpy(stem, name, n - 1);
    stem[n - 1] = 0;
    return 1;
}

uint32_t plGetBuildingStem(uint32_t building, char *stem) {
    stem[0] = 0;
    uint32_t area = plStartArea(building);
    return area ? plGetStem(area, stem) : 0;
}

// The data has no closing zero, so the digits are copied to a bounded buffer before parsing. "5"
// with or without a line end gives mask 5, slots 1 and 3.
uint32_t plParseSlotMask(const void *data, uint32_t size, uint32_t *mask) {
    const char *p = static_cast<const char *>(data);
    // Null data becomes an empty range, which fails below because no digit was found.
    const char *end = p + (data ? size : 0);
    char number[PLAN_LINE_MAX];
    uint32_t n = 0;
    if (p < end && *p == '-') number[n++] = *p++;
    // Digits that no longer fit stay unread, so p does not reach end and the mask is refused
    // instead of cut short.
    while (p < end && *p >= '0' && *p <= '9' && n + 1 < sizeof(number))
        number[n++] = *p++;
    number[n] = 0;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        p++;
    uint32_t value;
    // This refuses text behind the number; a negative such as "-1" passes the parser as 0xFFFFFFFF
    // and falls to the slot test that follows.
    if (p != end || !plParseNumber(number, 32, &value)) return 0;
    // Four slots: any other bit is no mask the game wrote.
    if (value >> PLAN_SLOTS) return 0;
    *mask = value;
    return 1;
}

// The result keeps two cases apart that both leave mask at 0: a readable mask with no plan in it
// gives 1, an unusable file gives 0.
uint32_t plReadSlotMask(const char *stem, uint32_t *mask) {
    char path[DSK_PATH_MAX];
    slotMaskPath(stem, 0, path);
    *mask = 0;
    // Looked at before loading, so that a large file under this name is not read in.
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

// With a save the mask is only staged and the caller must commit it; without one it is written on
// its own.
bool plWriteSlotMask(const char *stem, uint32_t mask, AtomicSave *save) {
    char path[DSK_PATH_MAX], text[16];
    slotMaskPath(stem, 1, path);
    snprintf(text, sizeof(text), "%u", mask);
    // The mask has no line end.
    PlanFile *file = plFileOpen(path, "wb");
    plFilePutBytes(file, text, uint32_t(strlen(text)));
    return plFileClose(file, save);
}

// Mode 1 writes, any other mode reads. Stem "AREA" with slot 2 names "AREA2.pln".
PlanFile *plOpenSlot(const char *stem, uint32_t slot, uint32_t mode) {
    char name[PLAN_STEM_MAX + 16], path[DSK_PATH_MAX];
    snprintf(name, sizeof(name), "%s%u.pln", stem, slot);
    buildPath("datadisk", name, mode == 1, path);
    return plFileOpen(path, mode == 1 ? "wb" : "rb");
}

bool plCloseSlot(PlanFile *file, const char *stem, uint32_t slot, uint32_t mask) {
    if (!file) return false;
    // A plan that was only read changes nothing, so the mask is left alone.
    if (!file->Writing) return plFileClose(file);
    // The plan and its bit in the mask are committed as one step.
    uint32_t bit = slot >= 1 && slot <= PLAN_SLOTS ? 1u << (slot - 1) : 0;
    AtomicSave save;
    atomBegin(&save);
    bool ok = plFileClose(file, &save);
    // Written only when the slot was empty: slot 3 has bit 4, so mask 1 becomes 5, while saving
    // over a used slot leaves the mask file as it is.
    if (ok && bit && !(mask & bit)) ok = plWriteSlotMask(stem, mask | bit, &save);
    if (ok) return atomCommit(&save);
    // Reached when staging the plan or the mask failed; neither may be committed alone, or the
    // mask and the slots would disagree.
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
        // On loading, empty slots are left out, so a row's position is not its slot number. With
        // mask 5 the rows 0 and 1 are slots 1 and 3, which is why each entry carries its slot in
        // nr.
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

// Gives 0 in two ways: with lists set, the plan is sound but somebody or something is missing, and
// the caller must release the lists; with none, the arguments or the file are unusable. Loaded
// actions are appended, so the handlers should be cleared beforehand.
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
    // Skips the "SYS " line; the form of the file was checked above, so the pairs can be read
    // without further tests.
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
        // Marked before loading, so the undo below covers everyone handled so far.
        marks.emplace_back(h, plMarkHandler(h));
        if (LoadHandler(file, sys, person->nr)) continue;
        bool inPlan = false;
        for (uint32_t id : planned)
            inPlan = inPlan || id == person->nr;
        if (!inPlan && !file->Damaged) continue; // new to the team: no plan of his own
        if (!file->Damaged)
            DebugMsg(1, ModulePlan, "%s: plan of %u missing", file->Path, person->nr);
        // Lets plLoad report a damaged plan, although each line by itself was well formed.
        file->Damaged = 1;
        // Undone from the last to the first, so a handler that was marked twice ends at its oldest
        // mark.
        for (auto it = marks.rbegin(); it != marks.rend(); ++it)
            plRestoreHandler(it->first, it->second);
        sys->ActivHandler = wasActive;
        return 0;
    }
    return 1;
}

// The order of the calls is the one checkPlan demands. Only burglars get action lists here, even
// if the system also holds guards, and a person without a handler is passed over.
void plWritePlan(PlanFile *file, PlanSystem *sys, List *persons, uint32_t burglars) {
    if (!file || !sys) return;
    SaveSystem(file, sys);
    plSaveTools(file);
    for (uint32_t i = 0; i < burglars; i++)
        if (ObjectListNode *person = nthPerson(persons, i)) SaveHandler(file, sys, person->nr);
}

// ---------------------------------------------------------------------------
// The planner's plan files

namespace {

// A list of what is missing, which the player is to read: Escape would
// only skip it.
void showMissing(List *list) {
    // Null means nothing is missing, so callers can pass on what the loaders returned. The list
    // remains the caller's.
    if (!list) return;
    uint8_t escape = IHandler.escapeOn;
    inpTurnESC(0);
    // Bubble can be left by an exception, and the player's Escape setting has to come back on that
    // way too.
    try {
        Bubble(list, 255, nullptr, 0);
    } catch (...) {
        inpTurnESC(escape);
        throw;
    }
    inpTurnESC(escape);
}

uint32_t stemFor(uint32_t building, char *stem) {
    // With a landscape loaded, the area on screen decides; the building's start area is used when
    // there is none or its name yields no stem.
    if (ls && plGetStem(lsGetActivAreaID(), stem)) return 1;
    return plGetBuildingStem(building, stem);
}

// Everybody back to the start of the plan, before a plan is replaced.
void rewind() {
    // The current person's handler is made active first, because CurrentTimer is given only the
    // system.
    SetActivHandler(plSys, plPersonId(CurrentPerson));
    uint32_t now = CurrentTimer(plSys);
    plSync(PLAN_SYNC_POSE, 0, now, 0);
}

// Everybody on to the end of the current person's plan, where the planner
// goes on planning after a load.
void windToEnd() {
    SetActivHandler(plSys, plPersonId(CurrentPerson));
    uint32_t end = GetMaxTimer(plSys);
    plSync(PLAN_SYNC_POSE, end, end, 1);
}

uint32_t loadGuards(PlanSlotFile &f) {
    // Checked before the guards are cleared, so a malformed file leaves their present actions
    // alone.
    if (!plCheckPlanFile(f.File, PLAN_FILE_GUARDS)) return 0;
    rewind();
    // Starts at BurglarsNr: the burglars' own actions are not touched by loading guards.
    for (uint32_t i = BurglarsNr; i < PersonsNr; i++)
        ClearHandler(plSys, plPersonId(i));
    if (!grdDo(f.File, plSys, PersonsList, BurglarsNr, PersonsNr, GRD_LOAD)) return 0;
    windToEnd();
    return 1;
}

uint32_t loadPlan(PlanSlotFile &f) {
    // What can refuse the plan is looked at before anything is undone.
    if (!plCheckPlanFile(f.File, PLAN_FILE_PLAN)) return 0;
    List *persons = LoadSystem(f.File, plSys);
    ListGuard personsGuard(persons);
    // Continues where LoadSystem stopped, so the two calls must stay in this order and are skipped
    // together on damage.
    List *tools = f.File->Damaged ? nullptr : plLoadTools(f.File);
    ListGuard toolsGuard(tools);
    if (persons || tools || f.File->Damaged) {
        showMissing(persons);
        showMissing(tools);
        return 0;
    }
    rewind();
    // LoadHandler appends, so without this clearing the loaded actions would follow the old ones.
    plPrepareSys(CurrentPerson, 0, PLAN_PREP_CLEAR);
    List *missingPersons, *missingTools;
    uint32_t ok =
        plReadPlan(f.File, plSys, PersonsList, BurglarsNr, &missingPersons, &missingTools);
    RemoveList(missingPersons);
    RemoveList(missingTools);
    windToEnd();
    return ok;
}

} // namespace

uint32_t plOpen(uint32_t building, uint32_t mode, PlanSlotFile *out) {
    // The zeros carry meaning: File null is nothing to close, and Slot 0 marks a guard file until
    // a slot is chosen.
    memset(out, 0, sizeof(*out));
    bool saving = mode == PLAN_MODE_SAVE;
    // While guards are edited, loading and saving go to the guard file; playing still takes a plan
    // from a slot.
    if ((GamePlayMode & PlayModeGuardEdit) && mode != PLAN_MODE_PLAY) {
        uint32_t area = ls ? lsGetActivAreaID() : 0;
        if (!grdInit(&out->File, saving ? "wb" : "rb", building, area)) return PLAN_CANCELLED;
        plGetStem(area, out->Stem);
        return PLAN_OPENED;
    }
    if (!stemFor(building, out->Stem)) {
        DebugMsg(1, ModulePlan, "building %u has no stem for its plans", building);
        return PLAN_UNUSABLE;
    }
    if (!plReadSlotMask(out->Stem, &out->Mask)) {
        // Told to the player here, so callers need no message of their own for PLAN_UNUSABLE.
        plMessage(PLAN_DAMAGED_KEY, PLAN_MSG_BACKGROUND | PLAN_MSG_WAIT);
        return PLAN_UNUSABLE;
    }
    // Saving goes on with an empty mask, as the first plan has to be possible.
    if (!saving && out->Mask == 0) return PLAN_NO_PLAN;

    char key[32];
    snprintf(key, sizeof(key), "MODE_%u", mode);
    plMessage(key, PLAN_MSG_BACKGROUND);
    List *slots = plSlotList(building, mode, out->Mask);
    ListGuard guard(slots);
    uint32_t choice = Bubble(slots, 0, nullptr, 0);
    if (!ChoiceOk(choice, GP_CANCELLED, slots)) return PLAN_CANCELLED;
    // The slot comes from the entry and not from choice, as a list for loading may have gaps.
    out->Slot = static_cast<ObjectListNode *>(GetNthNode(slots, choice))->nr;
    out->File = plOpenSlot(out->Stem, out->Slot, mode);
    return PLAN_OPENED;
}

bool plCloseFile(PlanSlotFile *file) {
    if (!file || !file->File) return false;
    PlanFile *f = file->File;
    // Cleared before closing, so a second call returns false instead of releasing the file twice.
    file->File = nullptr;
    if (!file->Slot) return plFileClose(f);
    return plCloseSlot(f, file->Stem, file->Slot, file->Mask);
}

uint32_t plLoad(uint32_t building) {
    PlanSlotFile f;
    uint32_t opened;
    // The last job is played from a plan: the choice is not left without one.
    do {
        // Only a cancelled choice is repeated; having no plan or an unusable mask ends the loop
        // even for the last building.
        opened = plOpen(building, PLAN_MODE_LOAD, &f);
    } while (opened == PLAN_CANCELLED && building == DB_LAST_BUILDING &&
             !(GamePlayMode & PlayModeGuardEdit));
    if (opened == PLAN_NO_PLAN) plMessage("NO_PLAN", PLAN_MSG_BACKGROUND | PLAN_MSG_WAIT);
    if (opened != PLAN_OPENED) return 0;

    // Closes the file on each way out from here, exceptions included. It runs after the return
    // value is set, so f.File may still be read below.
    struct Closer {
        PlanSlotFile *f;
        ~Closer() { plCloseFile(f); }
    } closer{&f};
    bool guards = f.Slot == 0;
    uint32_t ok = guards ? loadGuards(f) : loadPlan(f);
    if (ok) {
        PlanChanged = 0;
        return 1;
    }
    // A plan refused for missing persons or tools is not damaged, and the player has already seen
    // the lists.
    if (f.File->Damaged) plMessage(PLAN_DAMAGED_KEY, PLAN_MSG_BACKGROUND | PLAN_MSG_WAIT);
    return 0;
}

uint32_t plSave(uint32_t building) {
    PlanSlotFile f;
    // A cancelled choice also ends here, with PlanChanged kept, so the changes still count as
    // unsaved.
    if (plOpen(building, PLAN_MODE_SAVE, &f) != PLAN_OPENED) return 0;
    if (f.Slot == 0)
        grdDo(f.File, plSys, PersonsList, BurglarsNr, PersonsNr, GRD_SAVE);
    else
        plWritePlan(f.File, plSys, PersonsList, BurglarsNr);
    // The writers above only filled memory; a disk failure first shows at this point, and
    // PlanChanged then stays set.
    if (!plCloseFile(&f)) {
        plMessage("PLAN_NOT_SAVED", PLAN_MSG_BACKGROUND | PLAN_MSG_WAIT);
        return 0;
    }
    PlanChanged = 0;
    return 1;
}

// Asks only when something changed. Escape is turned off for the question so that it has to be
// answered.
void plSaveChanged(uint32_t building) {
    if (!PlanChanged) return;
    List *question = txtGoKey(TXT_PLANNER, "PLAN_CHANGED");
    uint32_t answer;
    {
        ListGuard guard(question);
        uint8_t escape = IHandler.escapeOn;
        inpTurnESC(0);
        try {
            answer = Bubble(question, 0, nullptr, 0);
        } catch (...) {
            inpTurnESC(escape);
            throw;
        }
        inpTurnESC(escape);
    }
    // Only the first entry leads to saving; any other answer leaves PlanChanged as it is.
    if (answer != 0) return;
    // Just a remark: a plan in which not everyone is in the car is saved all the same.
    if (!plAllInCar(building)) plSay("PLAN_NOT_FINISHED", 0);
    plSave(building);
}

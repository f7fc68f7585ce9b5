/*
 * Turns a plan system into lines of text and back, working on a buffer in memory. Writers append
 * through put, and nothing is handed to the disk before plFileClose; readers advance Pos through
 * plFileGetLine. Damaged is sticky: once set, no further line is given out, so a load can run on
 * to its end and test the flag there. In a plan the order is fixed: SaveSystem, plSaveTools, then
 * SaveHandler per person. On reading, LoadSystem leaves Pos where plLoadTools must start, while
 * LoadHandler searches from the top for each person.
 */
#include "planning/planfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "base/atomic.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/text.h"
#include "data/dataappl.h"

// ---------------------------------------------------------------------------
// The file in memory

namespace {

// Fields not set here are relied on to start at zero: put takes a Capacity of 0 as "no buffer
// yet".
PlanFile *newFile(const char *path, uint8_t writing) {
    PlanFile *f = static_cast<PlanFile *>(HXAllocMem(sizeof(PlanFile), 1));
    // A null path becomes "", which plFileClose takes as nothing to write and the messages replace
    // by "plan".
    snprintf(f->Path, sizeof(f->Path), "%s", path ? path : "");
    f->Writing = writing;
    return f;
}

void freeFile(PlanFile *f) {
    // A read file's bytes are the file itself (C heap); a written one's are
    // a work buffer of the memory pool.
    if (f->Writing)
        HXFreeMem(f->Data, f->Capacity);
    else
        free(f->Data);
    HXFreeMem(f, sizeof(PlanFile));
}

// Null files and files opened for reading are ignored here, so the plFilePut functions need no
// test of their own.
void put(PlanFile *f, const void *bytes, uint32_t n) {
    if (!f || !f->Writing) return;
    if (f->Size + n > f->Capacity) {
        // Doubles until the new bytes fit: with 1000 bytes used of 1024 and 30 to add, 1030 is
        // needed and the buffer becomes 2048.
        uint32_t cap = f->Capacity ? f->Capacity : 1024;
        while (cap < f->Size + n)
            cap *= 2;
        uint8_t *grown = static_cast<uint8_t *>(HXAllocMem(cap, 0));
        // The old bytes must be copied before their buffer goes back to the pool.
        if (f->Size) memcpy(grown, f->Data, f->Size);
        HXFreeMem(f->Data, f->Capacity);
        f->Data = grown;
        f->Capacity = cap;
    }
    memcpy(f->Data + f->Size, bytes, n);
    f->Size += n;
}

} // namespace

PlanFile *plFileOpen(const char *path, const char *mode) {
    // Opening for writing touches no file; a mode that does not begin with 'w', null included,
    // reads.
    if (mode && mode[0] == 'w') return newFile(path, 1);
    PlanFile *f = newFile(path, 0);
    // The length is tested before loading, so an oversized file is not brought into memory. Its
    // Data stays unset, and Damaged keeps the readers away from it.
    uint32_t length = dskFileLength(path);
    if (length > PLAN_FILE_MAX) {
        DebugMsg(1, ModulePlan, "%s: %u bytes is no plan", path, length);
        f->Damaged = 1;
        return f;
    }
    f->Data = static_cast<uint8_t *>(dskLoadSized(path, &f->Size));
    return f;
}

// The bytes are copied, so the caller keeps its own buffer and may release it at once.
PlanFile *plFileFromBytes(const void *data, uint32_t size) {
    PlanFile *f = newFile(nullptr, 0);
    if (size > PLAN_FILE_MAX) {
        f->Damaged = 1;
        return f;
    }
    // At least one byte is asked for, because malloc(0) may return null and would then pass for a
    // lack of memory.
    f->Data = static_cast<uint8_t *>(malloc(size ? size : 1));
    if (!f->Data) ErrorMsg(ErrNoMemory, ModulePlan, 1);
    if (size) memcpy(f->Data, data, size);
    f->Size = size;
    return f;
}

// The file is released whatever the result, so the pointer must not be used after a failed write
// either. Closing a read file or one without a path gives true, closing null gives false.
bool plFileClose(PlanFile *file, AtomicSave *save) {
    if (!file) return false;
    bool ok = true;
    if (file->Writing && file->Path[0]) ok = atomWrite(save, file->Path, file->Data, file->Size);
    freeFile(file);
    return ok;
}

void plFileDiscard(PlanFile *file) {
    if (file) freeFile(file);
}

// Moves the position only; a damaged file stays damaged and still yields no line.
void plFileRewind(PlanFile *file) {
    if (file) file->Pos = 0;
}

uint32_t plFileGetLine(PlanFile *file, char *line) {
    // Set before any test, so a caller that ignores the result finds an empty string and not the
    // previous line.
    line[0] = 0;
    if (!file || file->Writing || file->Damaged || file->Pos >= file->Size) return 0;
    uint32_t start = file->Pos, end = start;
    while (end < file->Size && file->Data[end] != '\n')
        end++;
    bool ended = end < file->Size;
    // Pos goes behind the LF before the CR is cut off. For "SYS " CR LF at byte 0, end is first 5,
    // Pos becomes 6 and the text ends at 4. A line ended by LF alone is taken too.
    file->Pos = ended ? end + 1 : end;
    if (end > start && file->Data[end - 1] == '\r') end--;
    // At most 63 characters pass, which leaves room for the closing zero in the caller's buffer of
    // 64.
    bool bad = !ended || end - start >= PLAN_LINE_MAX;
    // A tab counts as a control character here; bytes from 0x80 up are let through, since names
    // and texts are compared as bytes.
    for (uint32_t i = start; i < end && !bad; i++)
        if (file->Data[i] < 0x20 || file->Data[i] == 0x7F) bad = true;
    if (bad) {
        DebugMsg(1, ModulePlan, "%s: damaged line at byte %u", file->Path[0] ? file->Path : "plan",
                 start);
        file->Damaged = 1;
        return 0;
    }
    memcpy(line, file->Data + start, end - start);
    line[end - start] = 0;
    return 1;
}

void plFilePutBytes(PlanFile *file, const void *bytes, uint32_t n) {
    put(file, bytes, n);
}

void plFilePutLine(PlanFile *file, const char *line) {
    put(file, line, uint32_t(strlen(line)));
    put(file, "\r\n", 2);
}

void plFilePutNumber(PlanFile *file, uint32_t value) {
    char text[16];
    // Written unsigned: 0xFFFFFFFF becomes 4294967295, which plParseNumber reads back to the same
    // value as "-1" at 32 bits.
    snprintf(text, sizeof(text), "%u", value);
    plFilePutLine(file, text);
}

// On failure value is left untouched, so callers must test the result before using it.
uint32_t plParseNumber(const char *line, uint32_t bits, uint32_t *value) {
    const char *p = line;
    bool negative = *p == '-';
    if (negative) p++;
    if (*p < '0' || *p > '9') return 0;
    uint64_t limit = bits >= 32 ? 0xFFFFFFFFull : (1ull << bits) - 1;
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        v = v * 10 + uint64_t(*p - '0');
        // Tested after each digit, so v stays within 32 bits before the next multiplication and a
        // long row of digits cannot overflow the 64-bit sum.
        if (v > limit) return 0;
    }
    if (*p) return 0;
    // A negative number becomes its two's complement in the width. At 16 bits, limit is 65535 and
    // half 32768: "-1" gives 65536 - 1 = 65535, "-32769" is refused, and the mask turns "-0" into
    // 0.
    if (negative) {
        uint64_t half = (limit + 1) / 2;
        if (v > half) return 0;
        v = (limit + 1 - v) & limit;
    }
    *value = uint32_t(v);
    return 1;
}

// ---------------------------------------------------------------------------
// Records

namespace {

// An action as it stands in the file, held here until it has been read completely and can be given
// to InitAction.
struct ReadAction {
    uint16_t type, duration;
    uint32_t data1, data2;
};

// Logs the first fault only, since later ones mostly follow from it. The 0 it returns serves
// callers as their own failure result.
uint32_t damaged(PlanFile *f, const char *what) {
    if (f && !f->Damaged) DebugMsg(1, ModulePlan, "%s: %s", f->Path[0] ? f->Path : "plan", what);
    if (f) f->Damaged = 1;
    return 0;
}

// Inside a record the end of the file is damage, while plFileGetLine by itself reports a clean end
// without marking the file.
bool getNumber(PlanFile *f, uint32_t bits, uint32_t *value) {
    char line[PLAN_LINE_MAX];
    if (!plFileGetLine(f, line)) return damaged(f, "record cut off");
    if (!plParseNumber(line, bits, value)) return damaged(f, "not a number where one stands");
    return true;
}

// The lines of an action behind its "ACTI": type, duration, data.
bool getAction(PlanFile *f, ReadAction *a) {
    uint32_t type, duration;
    if (!getNumber(f, 16, &type) || !getNumber(f, 16, &duration)) return false;
    // Must come before the table lookup below, which the type indexes.
    if (type == 0 || type >= PLAN_ACTION_TYPES) return damaged(f, "unknown action type");
    if (duration == 0) return damaged(f, "action without a duration");
    a->type = uint16_t(type);
    a->duration = uint16_t(duration);
    // Cleared because an action may carry one value or none, and checkActionLists reuses the same
    // struct for each action.
    a->data1 = a->data2 = 0;
    switch (plActionDataSize[type]) {
    case 2:
        return getNumber(f, 16, &a->data1);
    case 4:
        return getNumber(f, 32, &a->data1);
    case 8: // the second value stands first
        return getNumber(f, 32, &a->data2) && getNumber(f, 32, &a->data1);
    default:
        return true;
    }
}

// The whole line has to match, including the blank that ends "SYS ".
bool lineIs(const char *line, const char *word) {
    return strcmp(line, word) == 0;
}

// The "ACLI" records to the end of the file; blank lines may close it.
bool checkActionLists(PlanFile *f) {
    char line[PLAN_LINE_MAX];
    bool blank = false;
    uint32_t value;
    ReadAction a;
    while (plFileGetLine(f, line)) {
        if (blank && line[0]) return damaged(f, "records after the end");
        if (!line[0]) {
            blank = true;
        } else if (lineIs(line, "ACLI")) {
            if (!getNumber(f, 32, &value)) return false;
        } else if (lineIs(line, "ACTI")) {
            if (!getAction(f, &a)) return false;
        } else {
            return damaged(f, "unknown record");
        }
    }
    // The loop stops both at a clean end and at a bad line; the flag tells them apart.
    return !f->Damaged;
}

bool checkPlan(PlanFile *f, uint32_t kind) {
    char line[PLAN_LINE_MAX];
    uint32_t value;
    if (kind == PLAN_FILE_PLAN) {
        if (!plFileGetLine(f, line) || !lineIs(line, "SYS ")) return damaged(f, "not a plan");
        for (;;) {
            if (!plFileGetLine(f, line)) return damaged(f, "record cut off");
            // The first line that is not "HAND" has been consumed by now and must itself be
            // "TOOB".
            if (!lineIs(line, "HAND")) break;
            if (!getNumber(f, 32, &value)) return false;
        }
        if (!lineIs(line, "TOOB")) return damaged(f, "no tool list");
        for (;;) {
            if (!plFileGetLine(f, line)) return damaged(f, "tool list cut off");
            if (lineIs(line, "TOOE")) break;
            if (!plParseNumber(line, 32, &value)) return damaged(f, "not a tool");
        }
    }
    // A record of action lists begins with its "ACLI".
    uint32_t mark = f->Pos;
    // Looks one line ahead: checkActionLists would accept an "ACTI" with no list before it. A file
    // that ends here passes, as one without action lists.
    if (plFileGetLine(f, line) && lineIs(line, "ACTI")) return damaged(f, "action outside a list");
    if (f->Damaged) return false;
    f->Pos = mark;
    return checkActionLists(f);
}

// Lines of a key of the planner texts appended to a list.
void appendKey(List *list, List *lines) {
    for (ListNode *n = LIST_HEAD(lines); n->succ; n = n->succ)
        CreateNode(list, 0, n->name);
    RemoveList(lines);
}

// The closing text of a missing-persons or missing-tools list. all is the
// number of ids in the file, k the number of entries named plus a base of
// 1 (persons) or 2 (tools). Signed: k may pass all when everybody is named.
void appendClosing(List *list, const char *base, int32_t all, int32_t k, int32_t kBase) {
    char key[TXT_KEY_MAX + 1];
    // For persons, 5 in the file with 2 named give k = 3, so the "_2" text is filled in with 2.
    // With 2 in the file and both named, all - k is -1, which as an unsigned number would pass the
    // test for two or more.
    if (k == kBase) {
        snprintf(key, sizeof(key), "%s_3", base);
        appendKey(list, txtGoKey(TXT_PLANNER, key));
    } else if (all - k >= 2) {
        snprintf(key, sizeof(key), "%s_2", base);
        appendKey(list, txtGoKeyAndInsert(TXT_PLANNER, key, all - k));
    } else if (all != k) {
        snprintf(key, sizeof(key), "%s_4", base);
        appendKey(list, txtGoKey(TXT_PLANNER, key));
    }
}

} // namespace

// Judges form only and needs no plan system; whether the ids mean anything to the current game is
// left to LoadSystem and plLoadTools.
uint32_t plCheckPlanFile(PlanFile *file, uint32_t kind) {
    if (!file || file->Writing) return 0;
    file->Pos = 0;
    bool ok = !file->Damaged && checkPlan(file, kind);
    file->Pos = 0;
    return ok ? 1 : 0;
}

// Leaves the record open: LoadSystem expects "TOOB" right after the last pair, so plSaveTools must
// follow. Guards in the system are listed as well, and the loaders skip their ids.
void SaveSystem(PlanFile *file, PlanSystem *sys) {
    if (!file || !sys) return;
    plFilePutLine(file, "SYS ");
    for (ListNode *n = LIST_HEAD(sys->Handlers); n->succ; n = n->succ) {
        plFilePutLine(file, "HAND");
        plFilePutNumber(file, reinterpret_cast<PlanHandler *>(n)->Id);
    }
}

uint32_t SaveHandler(PlanFile *file, PlanSystem *sys, uint32_t id) {
    PlanHandler *h = FindHandler(sys, id);
    if (!file || !h) return 0;
    plFilePutLine(file, "ACLI");
    plFilePutNumber(file, id);
    for (ListNode *n = LIST_HEAD(h->Actions); n->succ; n = n->succ) {
        PlanAction *a = reinterpret_cast<PlanAction *>(n);
        plFilePutLine(file, "ACTI");
        plFilePutNumber(file, a->Type);
        plFilePutNumber(file, a->Duration);
        // A type outside the table is written without data instead of reading past the table's
        // end.
        switch (a->Type < PLAN_ACTION_TYPES ? plActionDataSize[a->Type] : 0) {
        case 2:
        case 4:
            plFilePutNumber(file, a->Data1);
            break;
        case 8:
            // Data2 goes first because getAction reads the pair in that order.
            plFilePutNumber(file, a->Data2);
            plFilePutNumber(file, a->Data1);
            break;
        default:
            break;
        }
    }
    return 1;
}

List *LoadSystem(PlanFile *file, PlanSystem *sys) {
    if (!file || file->Writing) return nullptr;
    char line[PLAN_LINE_MAX];
    file->Pos = 0;
    if (!plFileGetLine(file, line) || !lineIs(line, "SYS ")) {
        damaged(file, "not a plan");
        return nullptr;
    }
    // Begins with the heading lines, is filled while reading, and is thrown away when nobody turns
    // out to be missing.
    List *list = txtGoKey(TXT_PLANNER, "SYSTEM_GUYS_MISSING_1");
    int32_t counted = 0, known = 0;
    bool missing = false;
    void *player = dbGetObject(DB_NIKO);
    for (;;) {
        if (!plFileGetLine(file, line)) {
            damaged(file, "record cut off");
            break;
        }
        if (!lineIs(line, "HAND")) {
            // "TOOB" is consumed here, so plLoadTools finds the first tool id as its next line.
            if (!lineIs(line, "TOOB")) damaged(file, "no tool list");
            break;
        }
        uint32_t id;
        if (!getNumber(file, 32, &id)) break;
        // Guards come with the building, never with the team.
        void *person = dbGetObject(id);
        if (dbIf<GuardRecord>(person)) continue;
        // Counts persons who are present too, so the closing text is reckoned from the whole team
        // of the plan.
        counted++;
        if (FindHandler(sys, id)) continue;
        missing = true;
        // A missing person the player does not know is not named and shows only in the closing
        // text.
        if (person && AskP(player, REL_KNOWS, person, NO_PARAMETER, 0)) {
            known++;
            dbAddObjectNode(list, id, OLF_NORMAL);
        }
    }
    if (file->Damaged || !missing) {
        RemoveList(list);
        return nullptr;
    }
    appendClosing(list, "SYSTEM_GUYS_MISSING", counted, known + 1, 1);
    return list;
}

uint32_t LoadHandler(PlanFile *file, PlanSystem *sys, uint32_t id) {
    if (!file || file->Writing || !sys) return 0;
    PlanHandler *h = FindHandler(sys, id);
    if (!h) return 0;

    char line[PLAN_LINE_MAX];
    file->Pos = 0;
    for (bool found = false; !found;) {
        // A person without a record gives 0 with Damaged unset; plReadPlan uses that to tell a
        // newcomer from a broken file.
        if (!plFileGetLine(file, line)) return 0;
        if (!lineIs(line, "ACLI")) continue;
        uint32_t nr;
        if (!getNumber(file, 32, &nr)) return 0;
        found = nr == id;
    }

    // InitAction and GoFirstAction get the system without a handler, so his must be the active
    // one. It stays active after a failure too, which is why plReadPlan puts the earlier one back.
    sys->ActivHandler = h;
    // Taken before the first action is added, so that a record failing halfway can be removed as a
    // whole.
    PlanHandlerMark mark = plMarkHandler(h);
    for (;;) {
        // The next "ACLI", a blank line or the end of the file closes the record; a bad line also
        // lands here and is caught by the Damaged test below.
        if (!plFileGetLine(file, line) || !lineIs(line, "ACTI")) break;
        ReadAction a;
        if (!getAction(file, &a)) break;
        if (!InitAction(sys, a.type, a.data1, a.data2, a.duration)) {
            damaged(file, "more actions than the plan memory holds");
            break;
        }
    }
    if (file->Damaged) {
        plRestoreHandler(h, mark);
        return 0;
    }
    GoFirstAction(sys);
    return 1;
}

void plSaveTools(PlanFile *file) {
    if (!file) return;
    plFilePutLine(file, "TOOB");
    // The attributes must be set before AskAll, whose callback BuildObjectList collects the tools
    // into this list.
    List *tools = SetObjectListAttr(OLF_PRIVATE_LIST, Object_Tool);
    AskAll(dbGetObject(DB_NIKO), REL_HAS, BuildObjectList);
    for (ListNode *n = LIST_HEAD(tools); n->succ; n = n->succ)
        plFilePutNumber(file, reinterpret_cast<ObjectListNode *>(n)->nr);
    RemoveList(tools);
    // The global must not go on pointing at the list just removed.
    ObjectListPrivate = nullptr;
    plFilePutLine(file, "TOOE");
}

// Reads from the current position, so it has to follow LoadSystem directly with no rewind between.
List *plLoadTools(PlanFile *file) {
    if (!file || file->Writing || file->Damaged) return nullptr;
    List *list = txtGoKey(TXT_PLANNER, "SYSTEM_TOOLS_MISSING_1");
    void *player = dbGetObject(DB_NIKO);
    void *seller = dbGetObject(DB_TOOL_SELLER);
    int32_t counted = 0, buyable = 0;
    bool missing = false;
    char line[PLAN_LINE_MAX];
    for (;;) {
        if (!plFileGetLine(file, line)) {
            damaged(file, "tool list cut off");
            break;
        }
        if (lineIs(line, "TOOE")) break;
        uint32_t id;
        if (!plParseNumber(line, 32, &id)) {
            damaged(file, "not a tool");
            break;
        }
        // Owned tools are counted as well, before the test that skips them.
        counted++;
        void *tool = dbGetObject(id);
        if (tool && AskP(player, REL_HAS, tool, NO_PARAMETER, 0)) continue;
        missing = true;
        // Only a tool the shop sells is worth naming.
        if (tool && seller && AskP(seller, REL_HAS, tool, NO_PARAMETER, 0)) {
            buyable++;
            dbAddObjectNode(list, id, OLF_NORMAL);
        }
    }
    if (file->Damaged || !missing) {
        RemoveList(list);
        return nullptr;
    }
    // The base is 2 here: 5 tools with 1 named give k = 3, so the "_2" text is filled in with 2.
    appendClosing(list, "SYSTEM_TOOLS_MISSING", counted, buyable + 2, 2);
    return list;
}

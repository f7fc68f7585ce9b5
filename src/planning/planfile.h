// Plan files and guard files: text records, one value a line, each line
// ended by CR LF.
//
//   "SYS "                   plan files only
//   "HAND", id               one pair per handler of the system
//   "TOOB", ids, "TOOE"      the player's tools when the plan was made
//   "ACLI", id               the action list of one person, then per action
//   "ACTI", type, duration   and its data lines: a direction, one id, or
//                            data2 before data1 for use, take and drop
//
// A guard file holds the "ACLI" records of a building's guards only.
//
// A file is read whole into memory and walked through a bounded line
// reader; a written file is kept in memory and committed in one step when
// it is closed. Whatever a reader meets that the game never writes (a bad
// first line, a cut record, a line that is not a number where one stands,
// an action type the plan system does not know) marks the file damaged:
// the reader stops, keeps nothing of the record it was reading, and the
// caller tells the player.
#pragma once

#include <cstdint>

#include "base/disk.h"
#include "base/list.h"
#include "planning/system.h"

// The longest line a record has, and the largest file taken: far above
// what the plan memory can hold, so only a file that is no plan is refused.
constexpr uint32_t PLAN_LINE_MAX = 64;
constexpr uint32_t PLAN_FILE_MAX = 1u << 20;

struct PlanFile {
    char Path[DSK_PATH_MAX]; // "" for a file in memory
    uint8_t Writing;
    uint8_t Damaged;
    uint8_t *Data; // read: the file's bytes (C heap); written: the bytes so far (memory pool)
    uint32_t Size;
    uint32_t Capacity;
    uint32_t Pos; // read position
};

// Opens path for reading ("r", "rb": the whole file is read; a missing file
// is fatal, an oversized one is marked damaged) or writing ("wb").
PlanFile *plFileOpen(const char *path, const char *mode);
// A file to read from bytes at hand.
PlanFile *plFileFromBytes(const void *data, uint32_t size);
struct AtomicSave;
// Closes the file; a file opened for writing is written under its name
// through the atomic writer (staged into save when one is given, else
// committed on its own). false when that failed: the earlier file stands.
bool plFileClose(PlanFile *file, AtomicSave *save = nullptr);
// Closes without committing what was written.
void plFileDiscard(PlanFile *file);

void plFileRewind(PlanFile *file);
// The next line into a buffer of PLAN_LINE_MAX bytes; 0 at the end of the
// file and at a line no record has (too long, control characters, cut off
// before its line end), which also marks the file damaged.
uint32_t plFileGetLine(PlanFile *file, char *line);
void plFilePutBytes(PlanFile *file, const void *bytes, uint32_t n);
void plFilePutLine(PlanFile *file, const char *line);
void plFilePutNumber(PlanFile *file, uint32_t value);

// A decimal of the given width (16 or 32 bits) alone on its line: unsigned,
// or signed as the Windows program writes them ("-1" is 0xFFFF or
// 0xFFFFFFFF). 0 for anything else and for a value outside the width.
uint32_t plParseNumber(const char *line, uint32_t bits, uint32_t *value);

enum PlanFileKind : uint32_t {
    PLAN_FILE_PLAN = 1,   // .pln: system, tools, action lists
    PLAN_FILE_GUARDS = 2, // .gua: action lists only
};
// Walks every record of the file: 1 when it is whole and well formed, else
// 0 and the file is marked damaged. Leaves the file at its start.
uint32_t plCheckPlanFile(PlanFile *file, uint32_t kind);

// Records of a plan system.
void SaveSystem(PlanFile *file, PlanSystem *sys);
// 1 when the handler of person id was written.
uint32_t SaveHandler(PlanFile *file, PlanSystem *sys, uint32_t id);
// Reads "SYS " and the "HAND" records up to the tool list; returns the
// lines telling the player which persons of the plan are missing from the
// system, or none (nobody missing, or the file damaged).
List *LoadSystem(PlanFile *file, PlanSystem *sys);
// Appends the actions of the "ACLI" record of person id, wherever it stands
// in the file, to his handler and puts it at its start: 1; 0 when there is
// no handler or no record for him, or the record is damaged (then nothing
// of it is kept) or more than the plan memory holds.
uint32_t LoadHandler(PlanFile *file, PlanSystem *sys, uint32_t id);

// The tool list: what the player owns now, and on loading (reading on
// after LoadSystem) the lines naming the tools of the plan he lacks, or none.
void plSaveTools(PlanFile *file);
List *plLoadTools(PlanFile *file);

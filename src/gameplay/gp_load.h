// Whole games in the four save slots of "datadisk", the game's requester
// (continue, quit, save, load) and the status line of the menu area.
#pragma once

#include <cstdint>

struct AtomicSave;
struct List;

constexpr uint32_t GP_SLOTS = 4;

// Asks for a slot and saves the game into it; false when nothing was saved.
bool hxSaveTheBrak();
// Asks for a slot and loads the game in it; true when a game was loaded,
// and then the scene to go to is in SceneArgs.NextSceneId.
bool hxLoadTheBrak();
// The requester of a cancelled place menu; every caller passes 0.
void ShowTheBrakRequester(uint32_t type);
void PrintStatus(const char *text);

// The pieces, for the tests and the start menu.
// Saves the game into the slot and its new title into games (the list of
// games.lst, when given): the five files and the list commit as one step.
bool gpSaveSlot(uint32_t slot, List *games);
// Whether the slot's five files would load into a game: read through the
// loaders' own dry runs before anything of the running game is let go.
// false, with a level-1 message naming the file and the fault, when not.
bool gpCheckSlot(uint32_t slot);
// Loads the slot after checking it; false when it was refused, and then the
// running game is as it was. A slot that passes its check loads.
bool gpLoadSlot(uint32_t slot);
void gpFinishLoad(bool loaded);
bool gpWriteStoryState(const char *path, AtomicSave *save = nullptr);
bool gpReadStoryState(const char *path);
// The reader's dry run: true when gpReadStoryState would return true.
bool gpCheckStoryState(const char *path);
// Finishes or discards an interrupted save in datadisk (at start-up, and
// before each load and save).
void gpRecoverSaves();
// The title a game saved now in the slot gets.
void gpSlotTitle(uint32_t slot, char *out, uint32_t size);
// The name of one of a slot's files ("hxmain" N ".dat" and the others).
void gpSlotFileName(uint32_t slot, uint32_t file, char *out, uint32_t size);
constexpr uint32_t GP_SLOT_FILES = 5;

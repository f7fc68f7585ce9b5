// Whole games in the four save slots of "datadisk", the game's requester
// (continue, quit, save, load) and the status line of the menu area.
#pragma once

#include <cstdint>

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
bool gpSaveSlot(uint32_t slot);
bool gpLoadSlot(uint32_t slot);
void gpFinishLoad(bool loaded);
bool gpWriteStoryState(const char *path);
bool gpReadStoryState(const char *path);
// The title a game saved now in the slot gets.
void gpSlotTitle(uint32_t slot, char *out, uint32_t size);
// The name of one of a slot's files ("hxmain" N ".dat" and the others).
void gpSlotFileName(uint32_t slot, uint32_t file, char *out, uint32_t size);
constexpr uint32_t GP_SLOT_FILES = 5;

// The frame around a game: the start menu (new game, load, quit), the
// outer loop that runs one story after the other, and the trainer grants.
#pragma once

#include <cstdint>

enum : uint8_t {
    STARTUP_NOTHING = 0, // nothing chosen; ask again
    STARTUP_READY = 1,   // a new or loaded game is ready
    STARTUP_QUIT = 2,
};

uint8_t StartupMenu();
void MainLoop();
// Everything a trainer (-tf) hands the player before a story.
void hxTrainerGrants();

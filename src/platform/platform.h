// The thin layer between the game and the machine. Everything below the game
// that would talk to SDL goes through these calls; there are two
// implementations, chosen at link time: platform_sdl (the real one, used by
// derbrak) and platform_test (virtual clock, scripted input, recorded output).
#pragma once

#include <cstdint>

// Process level.
bool platInit();            // bring up the library with no subsystem
void platQuit();            // shut everything down; safe to call twice
const char *platGetError(); // the last error text of the library

// Clock.
uint32_t platGetTicks();     // milliseconds since platInit
void platDelay(uint32_t ms); // sleep (the test clock only advances)

// The random source of every game rule. Our own generator, so that both
// programs draw the same sequence from the same seed on every machine.
#pragma once

#include <cstdint>

void rndInit(); // seeds from DERBRAK_SEED when set, else from the current time in seconds
void rndDone();
void rndSetSeed(uint32_t seed);                  // tests and replays
uint32_t rndNext();                              // 0 .. 0x7FFFFFFF
uint32_t CalcRandomNr(uint32_t lo, uint32_t hi); // lo <= n < hi; lo when hi <= lo

// Tests can script the draws: while a source is set, rndNext returns its values.
void rndSetSource(uint32_t (*source)());

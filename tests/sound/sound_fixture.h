// Shared pieces of the sound tests: a register-write recorder in place of
// the chip, and a builder of small music modules.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "sound/hsc.h"
#include "sound/ym3812.h"

typedef std::pair<int, int> RegWrite; // register, value

struct ChipRecorder {
    std::vector<RegWrite> writes;
    int latched = -1;
    int inits = 0, resets = 0, shutdowns = 0, renders = 0;
    bool failInit = false;
    bool passThrough = false; // also feed the real emulator
};
ChipRecorder &chipRecorder();
void chipRecorderInstall(bool passThrough = false);
void chipRecorderRemove();

// Takes the writes recorded so far.
std::vector<RegWrite> takeWrites();

struct ModuleBuilder {
    uint8_t instruments[HSC_INSTRUMENTS][HSC_INSTRUMENT_SIZE] = {};
    uint8_t order[HSC_ORDER_SIZE];
    std::vector<std::array<uint8_t, HSC_PATTERN_SIZE>> patterns;

    explicit ModuleBuilder(int patternCount = 1);
    void cell(int pattern, int row, int ch, uint8_t note, uint8_t effect = 0);
    std::vector<uint8_t> bytes() const;
};

// Loads a module with the recorder in place and clears the start-up writes.
void loadModule(const std::vector<uint8_t> &bytes);
// One call of the refill with no music buffer: exactly one sequencer tick.
void tick(int count = 1);

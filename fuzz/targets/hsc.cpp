// Music: an HSC module loaded and played for a few hundred sequencer ticks.
// The chip is a stand-in that takes the register writes: the player's own
// reading of the module is what is fuzzed, not the emulator.
#include "fuzz.h"
#include "sound/hsc.h"
#include "sound/sound.h"
#include "sound/ym3812.h"

namespace {

int quietInit(int, int, int) {
    return 0;
}
void quietWrite(int, int, int) {}
void quietUpdate(int, int16_t *buffer, int length) {
    for (int i = 0; i < length; i++)
        buffer[i] = 0;
}
void quietReset(int) {}
void quietShutdown() {}
const YM3812Driver quietChip = {quietInit, quietWrite, quietUpdate, quietReset, quietShutdown};

} // namespace

static void setUp() {
    ym3812SetDriver(&quietChip);
    hscInit();
}

static void run(const uint8_t *data, size_t size) {
    if (!hscLoadModule(data, uint32_t(size))) fuzzFail("the music player was not ready");
    for (int tick = 0; tick < 400; tick++)
        hscMusicPlayer(0);
}

static void reset() {
    hscReset();
}

const FuzzTarget fuzzTarget = {{"sounds/*.bk"}, nullptr, setUp, run, reset};

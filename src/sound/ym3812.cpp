// The only file that sees the emulator's header. Its own YM3812UpdateOne
// takes a chip pointer, so the header stays inside this file.
#include "sound/ym3812.h"

extern "C" {
#include <adplug/fmopl.h>
}

namespace {

// Forwards the player's chip calls through a replaceable table of functions, whose default entries
// drive emulated chips held in a small array. Init must succeed before writes, resets or rendering
// reach an emulated chip; shutdown frees the chips and allows another init.
constexpr int YM_MAX_CHIPS = 2;
FM_OPL *ymChips[YM_MAX_CHIPS];
int ymChipCount;

int emuInit(int num, int clock, int rate) {
    // A nonzero count refuses a second init, which would overwrite the pointers to live chips.
    if (num < 1 || num > YM_MAX_CHIPS || ymChipCount) return -1;
    for (int i = 0; i < num; i++) {
        ymChips[i] = OPLCreate(OPL_TYPE_YM3812, clock, rate);
        if (!ymChips[i]) {
            // If chip 1 fails, chip 0 is destroyed; the count is still 0, so init can be retried.
            for (int j = 0; j < i; j++)
                OPLDestroy(ymChips[j]), ymChips[j] = nullptr;
            return -1;
        }
    }
    ymChipCount = num;
    return 0;
}

FM_OPL *emuChip(int chip) {
    // After init with num 1, chip 1 yields null and its writes are dropped.
    return chip >= 0 && chip < ymChipCount ? ymChips[chip] : nullptr;
}

void emuWrite(int chip, int port, int value) {
    if (FM_OPL *opl = emuChip(chip)) OPLWrite(opl, port, value);
}

void emuUpdate(int chip, int16_t *buffer, int length) {
    if (FM_OPL *opl = emuChip(chip)) {
        // The pointer argument selects the library's overload, not the int version below.
        YM3812UpdateOne(opl, buffer, length);
    } else {
        // Without a chip the block is silence, not stale samples.
        for (int i = 0; i < length; i++)
            buffer[i] = 0;
    }
}

void emuReset(int chip) {
    if (FM_OPL *opl = emuChip(chip)) OPLResetChip(opl);
}

void emuShutdown() {
    for (int i = 0; i < ymChipCount; i++) {
        OPLDestroy(ymChips[i]);
        ymChips[i] = nullptr;
    }
    ymChipCount = 0;
}

const YM3812Driver ymEmulator = {emuInit, emuWrite, emuUpdate, emuReset, emuShutdown};
const YM3812Driver *ymDriver = &ymEmulator;

} // namespace

const YM3812Driver &ym3812Emulator() {
    return ymEmulator;
}

const YM3812Driver *ym3812SetDriver(const YM3812Driver *driver) {
    const YM3812Driver *old = ymDriver;
    // Swapping neither shuts down the old driver nor initialises the new one.
    ymDriver = driver ? driver : &ymEmulator;
    return old;
}

int YM3812Init(int num, int clock, int rate) {
    return ymDriver->init(num, clock, rate);
}
void YM3812Write(int chip, int port, int value) {
    ymDriver->write(chip, port, value);
}
void YM3812UpdateOne(int chip, int16_t *buffer, int length) {
    ymDriver->update(chip, buffer, length);
}
void YM3812ResetChip(int chip) {
    ymDriver->reset(chip);
}
void YM3812Shutdown() {
    ymDriver->shutdown();
}

/*
 * Stands in for the sound chip's driver, notes what is written to it, and builds music modules in
 * memory. A test installs the recorder, loads a module, ticks the player and takes the writes. The
 * driver callbacks and the loader share one recorder, which can also pass each call on to the real
 * emulator.
 */
#include "sound_fixture.h"

#include <cstring>

#include "sound/sound.h"

namespace {
ChipRecorder recorder;

int recInit(int num, int clock, int rate) {
    recorder.inits++;
    // A failing init is still counted, but never reaches the emulator.
    if (recorder.failInit) return -1;
    return recorder.passThrough ? ym3812Emulator().init(num, clock, rate) : 0;
}
void recWrite(int chip, int port, int value) {
    // An even port latches the register, an odd one writes to it: 0x20 then 5 is kept as {0x20,
    // 5}.
    if (port & 1) {
        recorder.writes.push_back({recorder.latched, value});
    } else {
        recorder.latched = value;
    }
    if (recorder.passThrough) ym3812Emulator().write(chip, port, value);
}
void recUpdate(int chip, int16_t *buffer, int length) {
    recorder.renders++;
    if (recorder.passThrough) {
        ym3812Emulator().update(chip, buffer, length);
    } else {
        for (int i = 0; i < length; i++)
            buffer[i] = int16_t(i);
    }
}
void recReset(int chip) {
    recorder.resets++;
    if (recorder.passThrough) ym3812Emulator().reset(chip);
}
void recShutdown() {
    recorder.shutdowns++;
    if (recorder.passThrough) ym3812Emulator().shutdown();
}
const YM3812Driver recDriver = {recInit, recWrite, recUpdate, recReset, recShutdown};
} // namespace

ChipRecorder &chipRecorder() {
    return recorder;
}

void chipRecorderInstall(bool passThrough) {
    // Clears counts, writes and latch; the flag must be set after this.
    recorder = ChipRecorder();
    recorder.passThrough = passThrough;
    ym3812SetDriver(&recDriver);
}

void chipRecorderRemove() {
    ym3812SetDriver(nullptr);
}

std::vector<RegWrite> takeWrites() {
    // The swap empties the recorder, so the next call returns only later writes.
    std::vector<RegWrite> w;
    w.swap(recorder.writes);
    return w;
}

ModuleBuilder::ModuleBuilder(int patternCount) : patterns(patternCount) {
    memset(order, 0xFF, sizeof(order));
    order[0] = 0;
    for (auto &p : patterns)
        p.fill(0);
}

void ModuleBuilder::cell(int pattern, int row, int ch, uint8_t note, uint8_t effect) {
    // Nine channels of two bytes make a row: row 2, channel 3 lands on bytes 42 and 43.
    patterns[pattern][18 * row + 2 * ch] = note;
    patterns[pattern][18 * row + 2 * ch + 1] = effect;
}

std::vector<uint8_t> ModuleBuilder::bytes() const {
    std::vector<uint8_t> out;
    for (const auto &inst : instruments)
        out.insert(out.end(), inst, inst + HSC_INSTRUMENT_SIZE);
    out.insert(out.end(), order, order + HSC_ORDER_SIZE);
    for (const auto &p : patterns)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

void loadModule(const std::vector<uint8_t> &bytes) {
    hscLoadModule(bytes.data(), uint32_t(bytes.size()));
    recorder.writes.clear();
}

void tick(int count) {
    SoundBuffer *saved = FXBase.musicBuffer;
    FXBase.musicBuffer = nullptr;
    for (int i = 0; i < count; i++)
        hscMusicPlayer(1);
    FXBase.musicBuffer = saved;
}

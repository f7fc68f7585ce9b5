// The music player: HSC tracker modules for the 9-channel FM chip, one
// sequencer tick per rendered block of 1211 samples.
#pragma once

#include <cstdint>

constexpr int HSC_CHANNELS = 9;
constexpr int HSC_INSTRUMENTS = 128;
constexpr int HSC_INSTRUMENT_SIZE = 12;
constexpr int HSC_ORDER_SIZE = 51;
constexpr int HSC_MAX_PATTERNS = 50;
constexpr int HSC_ROWS = 64;
constexpr int HSC_PATTERN_SIZE = HSC_ROWS * HSC_CHANNELS * 2; // 1152
constexpr uint32_t HSC_HEADER_SIZE = HSC_INSTRUMENTS * HSC_INSTRUMENT_SIZE + HSC_ORDER_SIZE;
constexpr int HSC_BLOCK_SAMPLES = 1211;
constexpr int HSC_CHIP_CLOCK = 3579545;

// The game thread calls hscInit, hscDone, hscReset and hscLoadModule under
// the audio lock, since the callback may already run; hscMusicPlayer runs
// inside the callback.
void hscInit();
void hscDone();
bool hscIsReady();
void hscWriteOPL(uint8_t reg, uint8_t value);
void hscSetVolume(int channel, uint8_t carrier, uint8_t modulator);
void hscSetInstrument(int channel, int instrument);
void hscSetNote(int channel, int mode);
void hscReset();
// Starts a module from its file image (the caller keeps the bytes); 0 when
// the chip is not ready.
int hscLoadModule(const uint8_t *file, uint32_t length);
void hscMusicPlayer(uint32_t wanted);

// A look at the player for tests and tools.
struct HscState {
    bool musicOn;
    int orderPosition, row, speed, tickCounter, patternCount;
    bool fadeActive;
    int fadeCount;
    int channelInstrument[HSC_CHANNELS];
    int channelFNumber[HSC_CHANNELS];
    int channelBlock[HSC_CHANNELS];
    bool channelKeyedOff[HSC_CHANNELS];
};
HscState hscGetState();

// The HSC module player. The game thread starts and stops the chip, loads
// and resets under the audio lock; the audio thread ticks the sequencer and
// renders from the callback, which runs under that lock.
#include "sound/hsc.h"

#include <atomic>
#include <cstring>
#include <thread>

#include "base/byteview.h"
#include "sound/sound.h"
#include "sound/ym3812.h"

namespace {

// Operator register offsets of the nine channels.
constexpr uint8_t hscModulatorOp[HSC_CHANNELS] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
constexpr uint8_t hscCarrierOp[HSC_CHANNELS] = {3, 4, 5, 11, 12, 13, 19, 20, 21};
constexpr int hscFNumbers[12] = {363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647, 686};
constexpr int HSC_NOTE_KEYOFF = 127;
constexpr int HSC_NOTE_INSTRUMENT = 128;
constexpr int HSC_ORDER_END = 0xFF;
constexpr int HSC_ORDER_JUMP = 0x80;
constexpr int HSC_EFFECTS = HSC_ROWS * HSC_CHANNELS; // offset of the effect runs

int32_t hscChipReady;
std::atomic<uint8_t> hscMusicOn;
// A second guard besides the lock; taken and checked in one step.
std::atomic<uint8_t> hscBusy;
uint8_t hscInstruments[HSC_INSTRUMENTS][HSC_INSTRUMENT_SIZE];
uint8_t hscOrderList[HSC_ORDER_SIZE];
// Each pattern: 9 runs of 64 notes, then 9 runs of 64 effects. Patterns the
// module does not store stay empty, so an order entry naming one plays rests.
uint8_t hscPatterns[HSC_MAX_PATTERNS][HSC_PATTERN_SIZE];
int hscPatternCount;
int32_t hscChannelInstrument[HSC_CHANNELS];
int32_t hscChannelFNumber[HSC_CHANNELS];
int32_t hscChannelBlock[HSC_CHANNELS];
uint8_t hscChannelKeyedOff[HSC_CHANNELS];
int32_t hscOrderPosition, hscRow, hscSpeed, hscTickCounter;
uint8_t hscFadeActive;
int32_t hscFadeCount;
int16_t hscRenderBlock[HSC_BLOCK_SAMPLES];

bool hscTryBusy() {
    return hscBusy.exchange(1, std::memory_order_acquire) == 0;
}
void hscTakeBusy() {
    while (!hscTryBusy())
        std::this_thread::yield();
}
void hscFreeBusy() {
    hscBusy.store(0, std::memory_order_release);
}

// Music off and the chip silent; the caller holds the busy flag.
void hscStop() {
    hscMusicOn = 0;
    YM3812ResetChip(0);
}

// The multiplications by 1.31 are done in double and truncated.
int hscSlide(int amount) {
    return int(amount * 1.31);
}

// The registers hold a 10-bit F-number and a 3-bit block; a note or slide
// that leaves them is held at their limits instead of spilling into the
// neighbouring bits (the key-on bit among them).
void hscClampPitch(int ch) {
    if (hscChannelFNumber[ch] < 0) hscChannelFNumber[ch] = 0;
    if (hscChannelFNumber[ch] > 1023) hscChannelFNumber[ch] = 1023;
    if (hscChannelBlock[ch] > 7) hscChannelBlock[ch] = 7;
}

const uint8_t *hscInstrumentOf(int ch) {
    return hscInstruments[hscChannelInstrument[ch]];
}

void hscRestartChip() {
    hscWriteOPL(0x01, 0x20);
    hscWriteOPL(0x08, 0x40);
    for (int ch = 0; ch < HSC_CHANNELS; ch++) {
        hscWriteOPL(uint8_t(0xB0 + ch), 0);
        hscWriteOPL(uint8_t(0xA0 + ch), 0);
        hscSetInstrument(ch, ch);
        hscChannelFNumber[ch] = 0;
        hscChannelBlock[ch] = 0;
        hscChannelKeyedOff[ch] = 0;
    }
}

void hscPlayRow() {
    int p = hscOrderList[hscOrderPosition];
    // Jumps and the end mark never stand at the current position of a
    // well-formed song; a stray one plays as an empty pattern.
    static const uint8_t hscEmptyPattern[HSC_PATTERN_SIZE] = {};
    const uint8_t *pattern = p < hscPatternCount ? hscPatterns[p] : hscEmptyPattern;

    if (hscFadeActive) {
        int n = ++hscFadeCount;
        if (n == 32) {
            hscFadeActive = 0;
        } else {
            for (int ch = 0; ch < HSC_CHANNELS; ch++)
                hscSetVolume(ch, uint8_t(64 - 2 * n), uint8_t(64 - 2 * n));
        }
    }

    bool brk = false;
    for (int ch = 0; ch < HSC_CHANNELS; ch++) {
        int n = pattern[ch * HSC_ROWS + hscRow];
        int e = pattern[HSC_EFFECTS + ch * HSC_ROWS + hscRow];
        if (n == HSC_NOTE_KEYOFF) {
            hscSetNote(ch, 1);
        } else if (n == HSC_NOTE_INSTRUMENT) {
            // Only 128 instruments exist; a larger number changes nothing.
            if (e < HSC_INSTRUMENTS) hscSetInstrument(ch, e);
        } else if (n != 0) {
            hscChannelBlock[ch] = (n - 1) / 12;
            int f = hscFNumbers[(n - 1) % 12];
            if (e >= 0x10 && e <= 0x1F) f += hscSlide(e - 0x10);
            if (e >= 0x20 && e <= 0x2F) f -= hscSlide(e - 0x20);
            int detune = hscInstrumentOf(ch)[11];
            if (detune > 15) f += hscSlide(detune >> 4);
            hscChannelFNumber[ch] = f;
            hscClampPitch(ch);
            hscSetNote(ch, 0);
        }
        if (e == 0) continue;
        if (e == 0x01) {
            if (n != HSC_NOTE_INSTRUMENT) brk = true;
        } else if (e == 0x03) {
            if (n != HSC_NOTE_INSTRUMENT) {
                hscFadeActive = 1;
                hscFadeCount = 0;
                for (int c = 0; c < HSC_CHANNELS; c++)
                    hscSetVolume(c, 63, 63);
            }
        } else if (e >= 0x10 && e <= 0x1F) {
            if (n == 0) {
                hscChannelFNumber[ch] += hscSlide(e - 0x10);
                hscClampPitch(ch);
                hscSetNote(ch, 2);
            }
        } else if (e >= 0x20 && e <= 0x2F) {
            if (n == 0) {
                hscChannelFNumber[ch] -= hscSlide(e - 0x20);
                hscClampPitch(ch);
                hscSetNote(ch, 2);
            }
        } else if (e >= 0xA0 && e <= 0xAF) {
            hscSetVolume(ch, uint8_t((e - 0xA0) * 4), 255);
        } else if (e >= 0xB0 && e <= 0xBF) {
            hscSetVolume(ch, 255, uint8_t((e - 0xB0) * 4));
        } else if (e >= 0xC0 && e <= 0xCF) {
            hscSetVolume(ch, uint8_t((e - 0xC0) * 4), uint8_t((e - 0xC0) * 4));
        } else if (e >= 0xF0) {
            hscSpeed = e - 0xEF;
        }
    }

    if (brk || hscRow == HSC_ROWS - 1) {
        hscRow = 0;
        hscOrderPosition++;
        // Past the list's last entry counts as its end, and so does a jump
        // that leads outside it.
        int entry =
            hscOrderPosition < HSC_ORDER_SIZE ? hscOrderList[hscOrderPosition] : HSC_ORDER_END;
        if (entry >= HSC_ORDER_JUMP) {
            int target = entry - HSC_ORDER_JUMP;
            hscOrderPosition = entry == HSC_ORDER_END || target >= HSC_ORDER_SIZE ? 0 : target;
            hscRestartChip();
            hscTickCounter = 1;
            hscSpeed = 2;
        }
    } else {
        hscRow++;
    }
}

} // namespace

void hscInit() {
    if (hscChipReady) return; // one chip; a second start would lose the first
    hscChipReady = YM3812Init(1, HSC_CHIP_CLOCK, SND_FREQUENCY) == 0 ? 1 : 0;
}

void hscDone() {
    if (!hscChipReady) return;
    hscMusicOn = 0;
    YM3812Shutdown();
    hscChipReady = 0;
}

bool hscIsReady() {
    return hscChipReady != 0;
}

void hscWriteOPL(uint8_t reg, uint8_t value) {
    YM3812Write(0, 0x88, reg);
    YM3812Write(0, 0x89, value);
}

void hscSetVolume(int ch, uint8_t carrier, uint8_t modulator) {
    const uint8_t *inst = hscInstrumentOf(ch);
    if (carrier != 255) hscWriteOPL(uint8_t(0x40 + hscCarrierOp[ch]), carrier | (inst[2] & 0xC0));
    // The modulator is heard only with the additive connection.
    if (modulator != 255 && (carrier == 255 || (inst[8] & 1)))
        hscWriteOPL(uint8_t(0x40 + hscModulatorOp[ch]), modulator | (inst[3] & 0xC0));
}

void hscSetInstrument(int ch, int instrument) {
    hscChannelInstrument[ch] = instrument;
    hscSetVolume(ch, 63, 63);
    const uint8_t *b = hscInstruments[instrument];
    uint8_t c = hscCarrierOp[ch], m = hscModulatorOp[ch];
    hscWriteOPL(uint8_t(0x20 + c), b[0]);
    hscWriteOPL(uint8_t(0x20 + m), b[1]);
    hscWriteOPL(uint8_t(0x40 + c), b[2]);
    hscWriteOPL(uint8_t(0x40 + m), b[3]);
    hscWriteOPL(uint8_t(0x60 + c), b[4]);
    hscWriteOPL(uint8_t(0x60 + m), b[5]);
    hscWriteOPL(uint8_t(0x80 + c), b[6]);
    hscWriteOPL(uint8_t(0x80 + m), b[7]);
    hscWriteOPL(uint8_t(0xC0 + ch), b[8]);
    hscWriteOPL(uint8_t(0xE0 + c), b[9]);
    hscWriteOPL(uint8_t(0xE0 + m), b[10]);
}

void hscSetNote(int ch, int mode) {
    int f = hscChannelFNumber[ch];
    uint8_t high = uint8_t((hscChannelBlock[ch] << 2) | (f >> 8));
    switch (mode) {
    case 0:
        hscWriteOPL(uint8_t(0xB0 + ch), 0);
        hscWriteOPL(uint8_t(0xA0 + ch), uint8_t(f & 0xFF));
        hscWriteOPL(uint8_t(0xB0 + ch), high | 0x20);
        hscChannelKeyedOff[ch] = 0;
        break;
    case 1:
        hscWriteOPL(uint8_t(0xB0 + ch), high);
        hscChannelKeyedOff[ch] = 1;
        break;
    default:
        hscWriteOPL(uint8_t(0xA0 + ch), uint8_t(f & 0xFF));
        hscWriteOPL(uint8_t(0xB0 + ch), hscChannelKeyedOff[ch] ? high : high | 0x20);
        break;
    }
}

void hscReset() {
    if (!hscChipReady) return;
    hscTakeBusy();
    hscStop();
    hscFreeBusy();
}

int hscLoadModule(const uint8_t *file, uint32_t length) {
    if (!hscChipReady) return 0;
    hscTakeBusy();
    hscStop();

    // A short module is read as far as its bytes go; the rest stays zero.
    ByteView view(file, length);
    view.read(hscInstruments, sizeof(hscInstruments));
    view.read(hscOrderList, sizeof(hscOrderList));
    uint32_t stored = length > HSC_HEADER_SIZE ? (length - HSC_HEADER_SIZE) / HSC_PATTERN_SIZE : 0;
    hscPatternCount = stored < HSC_MAX_PATTERNS ? int(stored) : HSC_MAX_PATTERNS;
    memset(hscPatterns, 0, sizeof(hscPatterns));
    for (int p = 0; p < hscPatternCount; p++) {
        ByteView pat = view.sub(HSC_PATTERN_SIZE);
        for (int row = 0; row < HSC_ROWS; row++) {
            for (int ch = 0; ch < HSC_CHANNELS; ch++) {
                hscPatterns[p][ch * HSC_ROWS + row] = pat.u8();
                hscPatterns[p][HSC_EFFECTS + ch * HSC_ROWS + row] = pat.u8();
            }
        }
    }

    hscRestartChip();
    hscSpeed = 2;
    hscMusicOn = 1;
    hscRow = 0;
    hscOrderPosition = 0;
    hscTickCounter = 1;
    hscFreeBusy();
    return 1;
}

void hscMusicPlayer(uint32_t wanted) {
    if (!hscChipReady) return;
    SoundBuffer *music = FXBase.musicBuffer;
    if (music && sndLenBuffer(music) >= wanted) return;
    if (hscMusicOn && hscTryBusy()) {
        if (hscTickCounter < hscSpeed) {
            hscTickCounter++;
        } else {
            hscTickCounter = 1;
            hscPlayRow();
        }
        hscFreeBusy();
    }
    // Rendered also while the music is off, so that stopped notes die away.
    YM3812UpdateOne(0, hscRenderBlock, HSC_BLOCK_SAMPLES);
    if (music) {
        uint8_t bytes[HSC_BLOCK_SAMPLES * 2];
        for (int i = 0; i < HSC_BLOCK_SAMPLES; i++) {
            bytes[2 * i] = uint8_t(uint16_t(hscRenderBlock[i]) & 0xFF);
            bytes[2 * i + 1] = uint8_t(uint16_t(hscRenderBlock[i]) >> 8);
        }
        sndInsertBuffer(music, bytes, sizeof(bytes));
    }
}

HscState hscGetState() {
    HscState s{};
    s.musicOn = hscMusicOn != 0;
    s.orderPosition = hscOrderPosition;
    s.row = hscRow;
    s.speed = hscSpeed;
    s.tickCounter = hscTickCounter;
    s.patternCount = hscPatternCount;
    s.fadeActive = hscFadeActive != 0;
    s.fadeCount = hscFadeCount;
    for (int ch = 0; ch < HSC_CHANNELS; ch++) {
        s.channelInstrument[ch] = hscChannelInstrument[ch];
        s.channelFNumber[ch] = hscChannelFNumber[ch];
        s.channelBlock[ch] = hscChannelBlock[ch];
        s.channelKeyedOff[ch] = hscChannelKeyedOff[ch] != 0;
    }
    return s;
}

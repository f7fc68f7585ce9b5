// Sound output of the game: one mono stream of signed 16-bit samples at
// 22050 Hz, fed by the music player and at most one sound effect, each
// through its own ring buffer, mixed on the audio thread.
#pragma once

#include <cstdint>

constexpr int SND_FREQUENCY = 22050;
constexpr int SND_CALLBACK_SAMPLES = 1024;
constexpr uint32_t SND_BUFFER_SIZE = 0x10000;
constexpr uint32_t SND_NAME_MAX = 512;

// A byte ring buffer with one writer and one reader side.
struct SoundBuffer {
    uint8_t *data; // size bytes, cleared
    uint32_t size;
    uint32_t written; // bytes written since the last reset (runs on)
    uint32_t read;    // bytes read since the last reset
};

struct AudioState {
    uint16_t audioAvailable; // 1 after the device opened
    SoundBuffer *fxBuffer;
    SoundBuffer *musicBuffer;
};
extern AudioState FXBase;

SoundBuffer *sndCreateBuffer(uint32_t size);
void sndFreeBuffer(SoundBuffer *buffer);
void sndResetBuffer(SoundBuffer *buffer);
uint32_t sndLenBuffer(const SoundBuffer *buffer);
uint32_t sndInsertBuffer(SoundBuffer *buffer, const void *source, uint32_t n);
uint32_t sndRemoveBuffer(SoundBuffer *buffer, void *destination, uint32_t n);

void InitAudio();
void RemoveAudio();
void sndMixCallback(void *user, uint8_t *out, int len);

void sndInitFX();
void sndDoneFX(void *unused = nullptr);
void sndPrepareFX(const char *name);
void sndPlayFX();

void sndInit();
void sndDone();
void sndPlaySound(const char *name, uint32_t unused = 0);
void sndStopSound(uint8_t unused = 0);
char *sndGetCurrSoundName();
void sndFading(int16_t unused = 0);

// The effect loader's conversion of a whole VOC file image into samples at
// 22050 Hz; at most max samples are written, the full count is returned.
// Fatal on a file of the wrong kind; what names the file in messages.
uint32_t sndConvertVOC(const uint8_t *file, uint32_t length, const char *what, int16_t *out,
                       uint32_t max);
// Whether the game side thinks an effect is playing (tests).
bool sndFXPlaying();
// Told of every effect prepared and every tune started, with or without a
// device (tests listen to a game that runs silent); NULL: nobody listens.
enum SndHeard : uint8_t { SND_HEARD_FX, SND_HEARD_TUNE };
typedef void (*SndListener)(SndHeard what, const char *name);
void sndSetListener(SndListener listener);

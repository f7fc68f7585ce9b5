// Audio output and sound effects: the device, the two ring buffers and
// their mix, the effect loader and the sound API the game calls.
#include "sound/sound.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/base.h"
#include "base/byteview.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "platform/platform.h"
#include "platform/platform_audio.h"
#include "sound/hsc.h"

AudioState FXBase;

namespace {

// Read by the audio thread on every sample.
std::atomic<uint8_t> sndFXPlayingFlag;
char currSoundName[SND_NAME_MAX];
SndListener listener;

constexpr char VOC_SIGNATURE[] = "Creative Voice File\x1A";
constexpr uint32_t VOC_SIGNATURE_SIZE = 20;
constexpr uint32_t VOC_BLOCK_HEADER = 6; // type, 24-bit length, time constant, compression

int16_t sndTakeSample(SoundBuffer *buffer) {
    uint8_t b[2] = {0, 0};
    sndRemoveBuffer(buffer, b, 2);
    return int16_t(uint16_t(b[0] | b[1] << 8));
}

} // namespace

SoundBuffer *sndCreateBuffer(uint32_t size) {
    SoundBuffer *buffer = static_cast<SoundBuffer *>(HXAllocMem(sizeof(SoundBuffer), 1));
    buffer->data = static_cast<uint8_t *>(HXAllocMem(size, 1));
    buffer->size = size;
    buffer->written = buffer->read = 0;
    return buffer;
}

void sndFreeBuffer(SoundBuffer *buffer) {
    if (!buffer) return;
    HXFreeMem(buffer->data, buffer->size);
    HXFreeMem(buffer, sizeof(SoundBuffer));
}

void sndResetBuffer(SoundBuffer *buffer) {
    buffer->written = buffer->read = 0;
}

uint32_t sndLenBuffer(const SoundBuffer *buffer) {
    return buffer->written - buffer->read;
}

uint32_t sndInsertBuffer(SoundBuffer *buffer, const void *source, uint32_t n) {
    uint32_t space = buffer->size - sndLenBuffer(buffer);
    if (n > space) n = space;
    if (n == 0) return 0; // an empty effect has no bytes to copy from
    uint32_t at = buffer->written % buffer->size;
    uint32_t first = n < buffer->size - at ? n : buffer->size - at;
    const uint8_t *src = static_cast<const uint8_t *>(source);
    memcpy(buffer->data + at, src, first);
    memcpy(buffer->data, src + first, n - first);
    buffer->written += n;
    return n;
}

uint32_t sndRemoveBuffer(SoundBuffer *buffer, void *destination, uint32_t n) {
    uint32_t waiting = sndLenBuffer(buffer);
    if (n > waiting) n = waiting;
    if (n == 0) return 0;
    uint32_t at = buffer->read % buffer->size;
    uint32_t first = n < buffer->size - at ? n : buffer->size - at;
    uint8_t *dst = static_cast<uint8_t *>(destination);
    memcpy(dst, buffer->data + at, first);
    memcpy(dst + first, buffer->data, n - first);
    buffer->read += n;
    return n;
}

void InitAudio() {
    if (!platAudioInit()) {
        DebugMsg(1, ModuleSnd, "SDL_InitSubSystem: %s", platGetError());
        FXBase.audioAvailable = 0;
        return;
    }
    FXBase.audioAvailable = 1;
    // The buffers exist before the device does: its thread starts with the
    // open and reads them without the game thread taking the lock again.
    FXBase.fxBuffer = sndCreateBuffer(SND_BUFFER_SIZE);
    FXBase.musicBuffer = sndCreateBuffer(SND_BUFFER_SIZE);
    if (platAudioOpen(SND_FREQUENCY, SND_CALLBACK_SAMPLES, sndMixCallback, nullptr)) {
        platAudioPause(false);
    } else {
        DebugMsg(1, ModuleSnd, "SDL_OpenAudio: %s", platGetError());
        FXBase.audioAvailable = 0;
        sndFreeBuffer(FXBase.fxBuffer);
        sndFreeBuffer(FXBase.musicBuffer);
        FXBase.fxBuffer = FXBase.musicBuffer = nullptr;
    }
}

void RemoveAudio() {
    // The device goes first, so the callback no longer reads the buffers.
    platAudioClose();
    platAudioQuit();
    FXBase.audioAvailable = 0;
    // Freed here (not left allocated) so that a clean exit owes no memory.
    sndFreeBuffer(FXBase.fxBuffer);
    sndFreeBuffer(FXBase.musicBuffer);
    FXBase.fxBuffer = FXBase.musicBuffer = nullptr;
}

void sndMixCallback(void *user, uint8_t *out, int len) {
    hscMusicPlayer(uint32_t(len));
    SoundBuffer *fx = FXBase.fxBuffer, *music = FXBase.musicBuffer;
    for (int i = 0; i + 1 < len; i += 2) {
        int16_t f = 0, m = 0;
        if (sndFXPlayingFlag && fx) f = sndTakeSample(fx);
        if (music) m = sndTakeSample(music);
        float v =
            float(setup.sfxVolume * f) / 255.0f + float(setup.musicVolume * m) / 255.0f + 0.5f;
        int32_t s = int32_t(v);
        // Both sources loud at once: held at the limits rather than wrapped.
        if (s > 32767) s = 32767;
        if (s < -32768) s = -32768;
        out[i] = uint8_t(uint16_t(s) & 0xFF);
        out[i + 1] = uint8_t(uint16_t(s) >> 8);
    }
}

void sndInitFX() {
    platAudioLock();
    sndFXPlayingFlag = 0;
    platAudioUnlock();
}

void sndDoneFX(void *) {
    platAudioLock();
    sndFXPlayingFlag = 0;
    platAudioUnlock();
}

bool sndFXPlaying() {
    return sndFXPlayingFlag != 0;
}

uint32_t sndConvertVOC(const uint8_t *file, uint32_t length, const char *what, int16_t *out,
                       uint32_t max) {
    ByteView view(file, length);
    char signature[VOC_SIGNATURE_SIZE];
    if (!view.read(signature, VOC_SIGNATURE_SIZE) ||
        memcmp(signature, VOC_SIGNATURE, VOC_SIGNATURE_SIZE) != 0)
        DebugMsg(0, ModuleSnd, "Not a VOC file: %s", what);
    uint32_t offset = view.u16le();
    // A block header that does not lie inside the file is no VOC data either.
    if (!view.ok() || uint64_t(offset) + VOC_BLOCK_HEADER > length)
        DebugMsg(0, ModuleSnd, "Not a VOC file: %s", what);
    view.seek(offset);
    uint8_t type = view.u8();
    if (type != 1) DebugMsg(0, ModuleSnd, "Unknown VOC block-type: %d", int(type));
    uint32_t blockLength = view.u8();
    blockLength |= uint32_t(view.u8()) << 8;
    blockLength |= uint32_t(view.u8()) << 16;
    uint8_t timeConstant = view.u8();
    uint8_t compression = view.u8();
    // The samples are read only as far as the file goes; a block length
    // below 2 holds none.
    uint32_t n = blockLength >= 2 ? blockLength - 2 : 0;
    if (n > view.remaining()) n = uint32_t(view.remaining());
    DebugMsg(2, ModuleSnd, "block-offset: %d, num-samples: %d", int(offset), int(n));
    uint32_t rate = 1000000 / (256 - timeConstant);
    DebugMsg(2, ModuleSnd, "sample-rate: %d Hz, compression-type: %d", int(rate), int(compression));
    if (compression != 0)
        DebugMsg(0, ModuleSnd, "Unknown VOC compression-type: %d", int(compression));
    if (n == 0) return 0;

    const uint8_t *samples = view.here();
    float frate = float(rate);
    float fn = float(n);
    uint32_t count = uint32_t(float(std::ceil(double((float(SND_FREQUENCY) / frate) * fn))));
    float step = frate / ((frate * float(count)) / fn);
    // Only what the effect buffer keeps is converted.
    uint32_t todo = count < max ? count : max;
    for (uint32_t i = 0; i < todo; i++) {
        float p = step * float(i);
        float fl = std::floor(p);
        uint32_t k = uint32_t(fl);
        if (k > n - 1) k = n - 1;
        uint32_t k1 = k + 1 < n - 1 ? k + 1 : n - 1;
        float s0 = float(samples[k]), s1 = float(samples[k1]);
        float v = (s0 + (s1 - s0) * (p - fl)) * 255.0f - 32768.0f + 0.5f;
        out[i] = int16_t(int32_t(v));
    }
    return count;
}

void sndSetListener(SndListener l) {
    listener = l;
}

void sndPrepareFX(const char *name) {
    if (listener) listener(SND_HEARD_FX, name);
    sndDoneFX();
    if (!FXBase.audioAvailable) return;
    char path[DSK_PATH_MAX];
    dskBuildPathName(0, "samples", name, path);
    uint32_t length = 0;
    uint8_t *file = static_cast<uint8_t *>(dskLoadSized(path, &length));
    constexpr uint32_t maxSamples = SND_BUFFER_SIZE / 2;
    std::vector<int16_t, HXAllocator<int16_t>> samples(maxSamples);
    uint32_t count = sndConvertVOC(file, length, path, samples.data(), maxSamples);
    if (count > maxSamples) count = maxSamples;
    std::vector<uint8_t, HXAllocator<uint8_t>> bytes(count * 2);
    for (uint32_t i = 0; i < count; i++) {
        bytes[2 * i] = uint8_t(uint16_t(samples[i]) & 0xFF);
        bytes[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
    }
    sndResetBuffer(FXBase.fxBuffer);
    sndInsertBuffer(FXBase.fxBuffer, bytes.data(), uint32_t(bytes.size()));
    free(file);
}

void sndPlayFX() {
    platAudioLock();
    sndFXPlayingFlag = 1;
    platAudioUnlock();
}

void sndInit() {
    currSoundName[0] = 0;
    // The device is open and its callback may already ask for music.
    platAudioLock();
    hscInit();
    platAudioUnlock();
}

void sndDone() {
    platAudioLock();
    hscDone();
    platAudioUnlock();
}

void sndPlaySound(const char *name, uint32_t) {
    if (strcmp(name, currSoundName) == 0) return;
    snprintf(currSoundName, sizeof(currSoundName), "%s", name);
    if (listener) listener(SND_HEARD_TUNE, name);
    if (!FXBase.audioAvailable || !hscIsReady()) return;
    char path[DSK_PATH_MAX];
    dskBuildPathName(0, "sounds", name, path);
    // Read before the lock: a missing module then ends the program while the
    // audio thread can still finish its callback.
    uint32_t length = 0;
    uint8_t *file = static_cast<uint8_t *>(dskLoadSized(path, &length));
    platAudioLock();
    hscLoadModule(file, length);
    platAudioUnlock();
    free(file);
}

void sndStopSound(uint8_t) {
    if (!FXBase.audioAvailable) return;
    platAudioLock();
    hscReset();
    platAudioUnlock();
}

char *sndGetCurrSoundName() {
    return currSoundName;
}

void sndFading(int16_t) {}

// Sound effects: a VOC file prepared and played into the effect buffer.
#include "fuzz.h"
#include "sound/sound.h"

static void setUp() {
    FXBase.audioAvailable = 1;
    FXBase.fxBuffer = sndCreateBuffer(SND_BUFFER_SIZE);
    sndInitFX();
}

static void run(const uint8_t *data, size_t size) {
    fuzzWrite("samples/fuzz.voc", data, size);
    sndPrepareFX("fuzz.voc");
    sndPlayFX();
    uint8_t out[4096];
    for (int i = 0; i < 4; i++)
        sndMixCallback(nullptr, out, sizeof(out));
}

static void reset() {
    sndDoneFX();
    sndResetBuffer(FXBase.fxBuffer);
}

const FuzzTarget fuzzTarget = {{"samples/*.voc"}, nullptr, setUp, run, reset};

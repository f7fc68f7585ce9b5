// One minute of music: the sequencer, the chip emulator and the mix, pulled
// through the audio callback as the audio thread would pull it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/disk.h"
#include "platform/test/platform_test_audio.h"
#include "sound/hsc.h"
#include "sound/sound.h"

static void BM_OneMinuteOfMusic(benchmark::State &state) {
    hxDefaultSettings();
    dskSetRootPath(DERBRAK_WORLD_DIR);
    InitAudio();
    sndInit();
    sndInitFX();
    sndPrepareFX("church.voc");
    constexpr int callbacks = 60 * SND_FREQUENCY / SND_CALLBACK_SAMPLES;
    std::vector<uint8_t> out(SND_CALLBACK_SAMPLES * 2);
    for (auto _ : state) {
        // A fresh start each time; the effect rings over the first seconds.
        sndPlaySound(state.iterations() % 2 ? "title.bk" : "street1.bk");
        sndPlayFX();
        for (int i = 0; i < callbacks; i++)
            testAudioPull(out.data(), int(out.size()));
        benchmark::DoNotOptimize(out.data());
        sndStopSound();
    }
    double seconds = 60.0 * double(state.iterations());
    state.counters["x_realtime"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsRate); // music seconds per second
    sndDoneFX();
    sndDone();
    RemoveAudio();
}
BENCHMARK(BM_OneMinuteOfMusic)->Unit(benchmark::kMillisecond);

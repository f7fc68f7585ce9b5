// Costs of the screen: a full-screen presentation in each graphics mode,
// decoding a 320 x 200 ILBM, and showing a whole picture. Runs on SDL's
// dummy video driver, so the conversion and scaling are real and the
// display itself costs nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "base/base.h"
#include "base/disk.h"
#include "gfx/gfx.h"
#include "gfx/iff.h"
#include "ilbm_writer.h"
#include "platform/platform.h"

namespace {

struct Screen_ {
    explicit Screen_(int mode) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        platInit();
        hxDefaultSettings();
        setup.debugLevel = 0;
        setup.fullscreen = 0;
        setup.gfxMode = mode;
        dskSetRootPath(DERBRAK_WORLD_DIR);
        gfxInit();
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                Screen->pixels[y * Screen->pitch + x] = uint8_t(x ^ y);
    }
    ~Screen_() {
        gfxDone();
        platQuit();
    }
};

void BM_PresentFullScreen(benchmark::State &state) {
    Screen_ screen(int(state.range(0)));
    for (auto _ : state)
        gfxUpdateScreenRect(0, 0, 320, 240);
    state.SetLabel(state.range(0) == 0 ? "normal" : state.range(0) == 1 ? "2x" : "linear2x");
}
BENCHMARK(BM_PresentFullScreen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

std::vector<uint8_t> samplePicture() {
    IlbmPicture p;
    p.width = 320;
    p.height = 200;
    uint32_t seed = 1;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            seed = seed * 1103515245u + 12345u;
            // Bands of colour with some noise, like a drawn picture.
            p.pixels.push_back(
                uint8_t((y / 8) * 8 + ((seed >> 16) % 5 == 0 ? (seed >> 20) % 8 : 0)));
        }
    p.palette.assign(768, 128);
    return ilbmWrite(p, 8, true);
}

void BM_DecodeIlbm320x200(benchmark::State &state) {
    std::vector<uint8_t> file = samplePicture();
    std::vector<uint8_t> out(320 * 240);
    for (auto _ : state) {
        gfxDecodeILBMBody(file.data(), uint32_t(file.size()), out.data(), uint32_t(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DecodeIlbm320x200)->Unit(benchmark::kMicrosecond);

// Picture 1 of the sample world: the whole 320 x 140 backdrop, read from disk.
void BM_ShowPictureFromDisk(benchmark::State &state) {
    Screen_ screen(1);
    for (auto _ : state)
        gfxShow(1, 0x21, 0, -1, -1);
}
BENCHMARK(BM_ShowPictureFromDisk)->Unit(benchmark::kMicrosecond);

// The same picture from a resident collection.
void BM_ShowPictureResident(benchmark::State &state) {
    Screen_ screen(1);
    gfxCollToMem(1, &AnimRPInMem);
    for (auto _ : state)
        gfxShow(1, 0x21, 0, -1, -1);
}
BENCHMARK(BM_ShowPictureResident)->Unit(benchmark::kMicrosecond);

} // namespace

// Costs of the burglary view: building a whole area into the landscape
// buffer, one scroll step with its presentation, and one tick of eight
// livings that test their next step and are animated and shown.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine_session.h"
#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "gfx/bob.h"
#include "gfx/gfx.h"
#include "landscap/hardware.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "platform/platform.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"

namespace {

struct Building {
    explicit Building(uint32_t building) {
        testEngineUp(DERBRAK_WORLD_DIR);
        testLoadNewGame(DERBRAK_WORLD_DIR);
        lsInitLandScape(building, 0, 0);
        forget();
    }
    ~Building() {
        lsDoneLandScape();
        testEngineDown();
    }
    // The test platform keeps every presented rectangle; a long run drops them.
    static void forget() {
        testVideoClearPresented();
        testVideoClearColorChanges();
    }
};

void BM_BuildScrollWindow(benchmark::State &state) {
    Building b(uint32_t(state.range(0)));
    for (auto _ : state) {
        lsBuildScrollWindow();
        Building::forget();
    }
    state.SetLabel(state.range(0) == 509001 ? "dark shop with a spot" : "lit museum hall");
}
BENCHMARK(BM_BuildScrollWindow)->Arg(509001)->Arg(509002)->Unit(benchmark::kMicrosecond);

void BM_ScrollStep(benchmark::State &state) {
    Building b(509002);
    int16_t step = 2;
    for (auto _ : state) {
        if (ls->WindowX >= 318) step = -2;
        if (ls->WindowX <= 1) step = 2;
        lsScrollCorrectData(step, 0);
        lsDoScroll(); // moves the view port and presents the window
        Building::forget();
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

void BM_LivingsTick(benchmark::State &state) {
    Building b(509002);
    const char *names[8] = {"Person_1", "Person_2", "Person_3", "Person_4",
                            "Police_5", "Police_6", "Police_7", "Police_8"};
    lsSetVisibleWindow(200, 130);
    for (int i = 0; i < 8; i++) {
        livSetPos(names[i], uint16_t(60 + 30 * i), uint16_t(100 + (i % 2) * 30));
        livLivesInArea(names[i], lsGetActivAreaID());
        livAnimate(names[i], LIV_RIGHT, 2, 0);
    }
    for (auto _ : state) {
        for (const char *n : names) {
            // A figure that cannot go on turns round.
            if (!livCanWalk(n)) {
                bool right = livFind(n)->Action == LIV_RIGHT;
                livAnimate(n, right ? LIV_LEFT : LIV_RIGHT, right ? -2 : 2, 0);
            } else if (livFind(n)->Action == LIV_STAND) {
                livAnimate(n, LIV_RIGHT, 2, 0);
            }
        }
        livDoAnims(1, 1);
        Building::forget();
    }
}
BENCHMARK(BM_LivingsTick)->Unit(benchmark::kMicrosecond);

} // namespace

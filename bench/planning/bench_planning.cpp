// Costs of a plan of four burglars in the museum, each over thirty minutes
// of plan time (5400 units) with the three guards on their rounds: winding
// it to its end and back (what every save's look at the car and every load
// does), and saving and loading it through the player's choice of a slot,
// the files committed through the atomic writer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine_session.h"
#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "gfx/bob.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "planning/plans.h"
#include "planning/prepare.h"
#include "planning/sync.h"
#include "platform/platform.h"
#include "platform/platform_events.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"

namespace {

constexpr uint32_t MUSEUM = 509002, HALL = 508031, BAGS = 9701;
constexpr uint32_t PLAN_UNITS = 5400;

struct Museum {
    std::string root;
    uint32_t length = 0, actions = 0;

    Museum() {
        char tmpl[] = "/tmp/derbrak-bench-XXXXXX";
        root = mkdtemp(tmpl);
        testCopyWorld(root, {"texts", "data", "datadisk", "pictures"});
        testEngineUp(root);
        testLoadNewGame(root);
        void *niko = dbGetObject(9801);
        for (uint32_t p = 9801; p <= 9804; p++)
            SetP(niko, REL_TEAM, dbGetObject(p), 0);
        plInit();
        plPrepareSys(0, MUSEUM, PLAN_PREP_ALL);
        plPrepareGfx(MUSEUM, 1, PLAN_GFX_LANDSCAPE | PLAN_GFX_PLACE | PLAN_GFX_BACKGROUND);
        plPrepareRel();
        plPrepareData();
        plan();
        forget();
    }
    ~Museum() {
        plUnprepareRel();
        plUnprepareGfx();
        plUnprepareSys();
        plDone();
        testEngineDown();
        std::filesystem::remove_all(root);
    }
    static void forget() {
        testVideoClearPresented();
        testVideoClearColorChanges();
    }

    // Each burglar walks about the hall, switches its alarm or power, takes
    // loot from his case into his bag and back into the case, and the
    // fourth goes up to the gallery and down again, until his plan is
    // thirty minutes long.
    void plan() {
        static const uint32_t cases[4][2] = {
            {320062, 508911}, {320063, 508912}, {320064, 508913}, {320062, 508911}};
        for (uint32_t p = 0; p < 4; p++) {
            SetActivHandler(plSys, plPersonId(p));
            uint32_t sw = p % 2 ? 320069 : 320068, bag = BAGS + p;
            auto add = [&](uint16_t type, uint32_t d1, uint32_t d2, uint32_t units) {
                if (InitAction(plSys, type, d1, d2, units)) actions++;
            };
            uint32_t round = 0;
            while (GetMaxTimer(plSys) < PLAN_UNITS) {
                add(ACTION_GO, 2, 0, 40);
                add(ACTION_WAIT, 0, 0, 30);
                add(ACTION_GO, 1, 0, 40);
                add(ACTION_USE, sw, 9501, 20);
                if (p == 3 && round % 4 == 0) {
                    // Only one of the first three cases' burglars takes from
                    // each case; the fourth climbs the stairs instead.
                    add(ACTION_USE, 320061, HALL, 15);
                    add(ACTION_USE, 330058, 508032, 15);
                } else if (p < 3) {
                    add(ACTION_TAKE, cases[p][0], cases[p][1], 20);
                    add(ACTION_DROP, bag, cases[p][1], 15);
                    add(ACTION_TAKE, bag, cases[p][1], 15);
                    add(ACTION_DROP, cases[p][0], cases[p][1], 15);
                }
                add(ACTION_GO, 8, 0, 30);
                add(ACTION_GO, 4, 0, 30);
                round++;
            }
            length = std::max(length, GetMaxTimer(plSys));
            GoFirstAction(plSys);
        }
        SetActivHandler(plSys, plPersonId(0));
    }
};

void BM_WindToTheEndAndBack(benchmark::State &state) {
    Museum m;
    for (auto _ : state) {
        plSync(PLAN_SYNC_POSE, m.length, m.length, 1);
        plSync(PLAN_SYNC_POSE, 0, m.length, 0);
        Museum::forget();
    }
    state.counters["actions"] = m.actions;
    state.counters["units"] = m.length;
    state.counters["plan_memory"] = plGetPlanMemory();
}
BENCHMARK(BM_WindToTheEndAndBack)->Unit(benchmark::kMillisecond);

void BM_SavePlan(benchmark::State &state) {
    Museum m;
    for (auto _ : state) {
        testEvPushKey(PlatKeyReturn); // the first slot
        if (!plSave(MUSEUM)) state.SkipWithError("not saved");
        Museum::forget();
    }
    state.counters["bytes"] = double(std::filesystem::file_size(m.root + "/datadisk/Museum1.pln"));
}
BENCHMARK(BM_SavePlan)->Unit(benchmark::kMillisecond);

// Choosing the slot, reading the file, rewinding the plan there is to the
// start and winding the loaded one on to the current person's end.
void BM_LoadPlan(benchmark::State &state) {
    Museum m;
    testEvPushKey(PlatKeyReturn);
    plSave(MUSEUM);
    for (auto _ : state) {
        testEvPushKey(PlatKeyReturn);
        if (!plLoad(MUSEUM)) state.SkipWithError("not loaded");
        Museum::forget();
    }
}
BENCHMARK(BM_LoadPlan)->Unit(benchmark::kMillisecond);

} // namespace

// Costs of a plan of four burglars in the museum, each over thirty minutes
// of plan time (5400 units) with the three guards on their rounds: winding
// it to its end and back (what every save's look at the car and every load
// does), and saving and loading it through the player's choice of a slot,
// the files committed through the atomic writer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "engine_session.h"
#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/datasearch.h"
#include "gameplay/gp_bubble.h"
#include "gfx/bob.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "planning/player.h"
#include "planning/plans.h"
#include "planning/prepare.h"
#include "planning/status.h"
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

    // A fourth guard, when given, walks the hall too; the player's
    // preparation of the building (mode 2) in place of the planner's, and
    // the plan of a play instead of the planner's plan.
    explicit Museum(uint32_t extraGuard = 0, uint32_t gfxMode = 1, bool play = false) {
        char tmpl[] = "/tmp/derbrak-bench-XXXXXX";
        root = mkdtemp(tmpl);
        testCopyWorld(root, {"texts", "data", "datadisk", "pictures"});
        testEngineUp(root);
        testLoadNewGame(root);
        void *niko = dbGetObject(9801);
        for (uint32_t p = 9801; p <= 9804; p++)
            SetP(niko, REL_TEAM, dbGetObject(p), 0);
        if (extraGuard)
            SetP(dbGetObject(MUSEUM), REL_BUILDING_GUARDS, dbGetObject(extraGuard), HALL);
        plInit();
        // The guard file knows only the museum's own three: with a fourth
        // every round is given by hand.
        plPrepareSys(0, MUSEUM, extraGuard ? PLAN_PREP_ALL & ~PLAN_PREP_ROUTES : PLAN_PREP_ALL);
        if (extraGuard) rounds(extraGuard);
        plPrepareGfx(MUSEUM, uint8_t(gfxMode),
                     PLAN_GFX_LANDSCAPE | PLAN_GFX_PLACE | PLAN_GFX_BACKGROUND);
        plPrepareRel();
        plPrepareData();
        if (play)
            pavementPlan();
        else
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
    // The rounds of the museum's guard file, and the hall's round for the
    // extra guard, half a minute behind the hall guard.
    static void rounds(uint32_t extraGuard) {
        struct Step {
            uint16_t type;
            uint32_t d1;
            uint32_t units;
        };
        const Step hall[] = {{ACTION_GO, 2, 70},  {ACTION_WAIT, 0, 4},        {ACTION_GO, 4, 36},
                             {ACTION_GO, 1, 70},  {ACTION_WAIT, 0, 4},        {ACTION_GO, 8, 36},
                             {ACTION_WAIT, 0, 8}, {ACTION_CONTROL, 320070, 3}};
        const Step gallery[] = {{ACTION_GO, 1, 100},         {ACTION_WAIT, 0, 6},
                                {ACTION_GO, 4, 40},          {ACTION_GO, 2, 100},
                                {ACTION_CONTROL, 330061, 3}, {ACTION_GO, 8, 40},
                                {ACTION_WAIT, 0, 6}};
        const Step archive[] = {{ACTION_GO, 2, 60}, {ACTION_WAIT, 0, 5},
                                {ACTION_GO, 4, 30}, {ACTION_GO, 1, 60},
                                {ACTION_GO, 8, 30}, {ACTION_CONTROL, 340064, 4}};
        auto give = [](uint32_t guard, const Step *steps, size_t n, uint32_t lead) {
            SetActivHandler(plSys, guard);
            if (lead) InitAction(plSys, ACTION_WAIT, 0, 0, lead);
            for (size_t i = 0; i < n; i++)
                InitAction(plSys, steps[i].type, steps[i].d1, 0, steps[i].units);
            GoFirstAction(plSys);
        };
        give(509022, hall, std::size(hall), 0);
        give(509023, gallery, std::size(gallery), 0);
        give(509024, archive, std::size(archive), 0);
        give(extraGuard, hall, std::size(hall), 90);
    }
    static void forget() {
        testVideoClearPresented();
        testVideoClearColorChanges();
    }

    // A plan that plays without a hitch: the planner's plan above is never
    // checked against the floor, and its first step runs into a wall (from
    // the start points only the way up into the hall is free). Each burglar
    // steps up into the hall's entrance, and then up and back down again,
    // with pauses between, for thirty minutes.
    void pavementPlan() {
        for (uint32_t p = 0; p < 4; p++) {
            SetActivHandler(plSys, plPersonId(p));
            if (InitAction(plSys, ACTION_GO, 4, 0, 4)) actions++;
            // Long legs and waits: the plan memory holds a few hundred actions.
            static const struct {
                uint16_t type;
                uint32_t d1, units;
            } leg[] = {
                {ACTION_GO, 4, 3}, {ACTION_WAIT, 0, 40}, {ACTION_GO, 8, 3}, {ACTION_WAIT, 0, 40}};
            bool room = true;
            while (room && GetMaxTimer(plSys) < PLAN_UNITS)
                for (const auto &l : leg)
                    if (!(room = InitAction(plSys, l.type, l.d1, 0, l.units) != nullptr))
                        break;
                    else
                        actions++;
            length = std::max(length, GetMaxTimer(plSys));
            GoFirstAction(plSys);
        }
        SetActivHandler(plSys, plPersonId(0));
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

// One tick of a play: four burglars on the plan above and four guards (the
// museum's three and the jeweller's watchman in the hall) on their rounds,
// with everything the tick draws (the livings, the spotlights, the scroll)
// into the test platform's screen. A play that ends (the plan over, or the
// gang surrounded) is set up anew outside the timing. What the team says
// waits out its time on the test clock; those ticks are counted apart.
uint64_t benchSaid = 0;
// What the team says is clicked away at once, as a player would: a tick
// costs the bubble's drawing, not the reading.
void answerAtOnce() {
    if (IHandler.waitTicks == PLAN_SAY_TICKS && !testEvPending()) {
        benchSaid++;
        testEvPushKey(PlatKeyReturn);
    }
}

void BM_PlayerTick(benchmark::State &state) {
    constexpr uint32_t WATCHMAN = 509021;
    std::optional<Museum> m;
    auto start = [&] {
        m.reset();
        m.emplace(WATCHMAN, 2, true);
        plPlayerStart(MUSEUM, 0, nullptr);
    };
    start();
    if (PersonsNr != 8) state.SkipWithError("not four burglars and four guards");
    benchSaid = 0;
    inpSetAnimator(answerAtOnce);
    uint64_t ticks = 0, plays = 1;
    for (auto _ : state) {
        if (plPlayState.AllOut) {
            state.PauseTiming();
            SetMenuTimeOutFunc(nullptr);
            start();
            plays++;
            state.ResumeTiming();
        }
        plPlayerTick();
        ticks++;
        if ((ticks & 1023) == 0) Museum::forget();
    }
    SetMenuTimeOutFunc(nullptr);
    inpSetAnimator(nullptr);
    m.reset();
    state.counters["said"] = double(benchSaid);
    state.counters["plays"] = double(plays);
    state.counters["ticks_per_play"] = double(ticks) / double(plays);
}
BENCHMARK(BM_PlayerTick)->Unit(benchmark::kMicrosecond);

} // namespace

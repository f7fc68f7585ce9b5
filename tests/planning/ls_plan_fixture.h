// Plans on a loaded building: the test platform, a copy of the sample world
// (plans and slot masks are written into its datadisk), a new game's
// objects and relations, the plan system, and a team prepared on one of the
// two sample buildings as the planner prepares it. Every test gives back
// all memory and all plan memory.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_session.h"
#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/datahooks.h"
#include "data/datasearch.h"
#include "gameplay/gp.h"
#include "gameplay/gp_bubble.h"
#include "gfx/bob.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "landscap/raster.h"
#include "landscap/spot.h"
#include "planning/guards.h"
#include "planning/plans.h"
#include "planning/prepare.h"
#include "planning/status.h"
#include "planning/support.h"
#include "planning/sync.h"
#include "planning/system.h"
#include "platform/platform.h"
#include "platform/platform_events.h"
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"
#include "testutil.h"

// The sample world's buildings and what the tests use of them.
enum : uint32_t {
    SHOP = 509001, // Brandt Jewellers, one floor
    MUSEUM = 509002,
    SHOP_FLOOR = 508016,
    HALL = 508031,
    GALLERY = 508032,
    ARCHIVE = 508033,
    WATCHMAN = 509021,
    HALL_GUARD = 509022,
    GALLERY_GUARD = 509023,
    ARCHIVE_GUARD = 509024,
    P_NIKO = 9801,
    P_HARRY = 9802,
    P_MABEL = 9803,
    P_OTTO = 9804,
    P_SID = 9805,
    BARE_HANDS = 9501, // a use also opens
    LOCK_PICK = 9502,
    HAND_DRILL = 9503, // a use only unlocks
};

class PlanLsTest : public testing::Test {
  protected:
    void SetUp() override {
        testCopyWorld(dir.path(), {"texts", "data", "datadisk", "pictures", "plans"});
        before = testEngineUp(dir.path());
        ASSERT_EQ(plGetPlanMemory(), 0u);
        lsResetRasterWiring();
        lsRegister();
        memset(&Search, 0, sizeof(Search));
        ASSERT_EQ(testLoadNewGame(dir.path()), "");
        plInit();
        current = this;
        inpSetAnimator(&PlanLsTest::probe);
    }
    void TearDown() override {
        inpSetAnimator(nullptr);
        current = nullptr;
        release();
        plDone();
        EXPECT_EQ(plGetPlanMemory(), 0u);
        lsDoneLandScape();
        testEngineDown();
        testEvReset();
        EXPECT_EQ(memGetAllocatedMem(), before);
    }

    // The team of the job (relation 8 of the player) and the planner's
    // preparation of the building for it.
    // The planner prepares its graphics in mode 1, the player in mode 2.
    void prepare(uint32_t building, std::vector<uint32_t> team, uint8_t gfxMode = 1) {
        void *niko = dbGetObject(P_NIKO);
        for (uint32_t p : team)
            SetP(niko, REL_TEAM, dbGetObject(p), 0);
        ASSERT_EQ(plPrepareSys(0, building, PLAN_PREP_ALL), 1u);
        plPrepareGfx(building, gfxMode, PLAN_GFX_LANDSCAPE | PLAN_GFX_PLACE | PLAN_GFX_BACKGROUND);
        plPrepareRel();
        plPrepareData();
        prepared = true;
    }
    void release() {
        if (!prepared) return;
        plUnprepareRel();
        plUnprepareGfx();
        plUnprepareSys();
        prepared = false;
    }
    static const char *name(uint32_t person) { return Planing_Name[person]; }
    static uint16_t px(uint32_t person) { return livGetXPos(name(person)); }
    static uint16_t py(uint32_t person) { return livGetYPos(name(person)); }
    static PlanHandler *handler(uint32_t person) { return FindHandler(plSys, plPersonId(person)); }
    // Appends actions to a person's plan and leaves it at its start.
    struct A {
        uint16_t type;
        uint32_t d1, d2;
        uint32_t duration;
    };
    static void plan(uint32_t person, std::initializer_list<A> actions) {
        SetActivHandler(plSys, plPersonId(person));
        for (const A &a : actions)
            ASSERT_NE(InitAction(plSys, a.type, a.d1, a.d2, a.duration), nullptr);
        GoFirstAction(plSys);
        SetActivHandler(plSys, plPersonId(CurrentPerson));
    }
    static uint32_t lengthOf(uint32_t person) {
        SetActivHandler(plSys, plPersonId(person));
        uint32_t l = GetMaxTimer(plSys);
        SetActivHandler(plSys, plPersonId(CurrentPerson));
        return l;
    }
    static LSObject *object(uint32_t nr) { return dbGet<LSObject>(nr); }
    static uint32_t carries(uint32_t person, uint32_t loot) {
        return GetP(dbGetObject(plPersonId(person)), REL_PLAN_CARRIES, dbGetObject(loot));
    }
    static uint32_t holds(uint32_t container, uint32_t loot, uint32_t area) {
        RelationId rel = dbGet<LSArea>(area)->ObjectBase + REL_AREA_HAS_LOOT;
        return GetP(dbGetObject(container), rel, dbGetObject(loot));
    }

    // Keys handed to the game one at a time while it waits (QUIT: the
    // window is closed); a wait that would never end is cancelled after a
    // while.
    static constexpr int QUIT = -1;
    void keys(std::initializer_list<int> k) { script.insert(script.end(), k.begin(), k.end()); }
    static void probe() {
        PlanLsTest *t = current;
        if (!t) return;
        t->frames++;
        t->sinceKey++;
        if (t->frames > 20000) {
            testEvPushMouseButton(3);
            return;
        }
        if (testEvPending() || t->script.empty() || t->sinceKey < 2) return;
        if (t->script.front() == QUIT)
            testEvPushQuit();
        else
            testEvPushKey(t->script.front());
        t->script.pop_front();
        t->sinceKey = 0;
    }
    static inline PlanLsTest *current = nullptr;
    std::deque<int> script;
    uint32_t frames = 0, sinceKey = 0;

    TempDir dir;
    int32_t before = 0;
    bool prepared = false;
};

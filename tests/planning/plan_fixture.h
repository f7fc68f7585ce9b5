// Plan tests: a scratch data root with the sample world's texts, an empty
// object store with a small team, tools and a guarded building, and a plan
// system. Every test must give back all memory and all plan memory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "planning/planfile.h"
#include "planning/system.h"
#include "testutil.h"

// Lines of a list (entry names), for comparing whole lists at once.
inline std::vector<std::string> linesOf(List *list) {
    // The walk stops at the node without a successor, which is the list's end marker and no entry.
    // A null list gives no lines, and an entry without a name gives an empty string, so positions
    // in the result still match the list.
    std::vector<std::string> out;
    if (!list) return out;
    for (ListNode *n = LIST_HEAD(list); n->succ; n = n->succ)
        out.push_back(n->name ? n->name : "");
    return out;
}

// A handler's actions as (type, duration, data1, data2).
struct Act {
    // The order of the fields matters: actionsOf and the tests fill them by position.
    uint16_t type, duration;
    uint32_t data1, data2;
    bool operator==(const Act &o) const {
        return type == o.type && duration == o.duration && data1 == o.data1 && data2 == o.data2;
    }
};
inline std::ostream &operator<<(std::ostream &os, const Act &a) {
    return os << "{" << a.type << "," << a.duration << "," << a.data1 << "," << a.data2 << "}";
}
inline std::vector<Act> actionsOf(PlanHandler *h) {
    std::vector<Act> out;
    if (!h) return out;
    for (ListNode *n = LIST_HEAD(h->Actions); n->succ; n = n->succ) {
        // The cast relies on the list node being the first part of a PlanAction.
        auto *a = reinterpret_cast<PlanAction *>(n);
        out.push_back({a->Type, a->Duration, a->Data1, a->Data2});
    }
    return out;
}

// Only the plan system: memory and plan memory must come back.
class PlanSystemTest : public testing::Test {
  protected:
    void SetUp() override {
        setup.debugLevel = 0;
        errSetShutdownHook(nullptr);
        // Measured before InitSystem, so the plan system's own memory has to come back as well.
        memBefore = memGetAllocatedMem();
        ASSERT_EQ(plGetPlanMemory(), 0u);
        sys = InitSystem();
        ASSERT_NE(sys, nullptr);
    }
    void TearDown() override {
        CloseSystem(sys);
        EXPECT_EQ(plGetPlanMemory(), 0u);
        doneWorld();
        EXPECT_EQ(memGetAllocatedMem(), memBefore);
    }
    // Lets a derived fixture free its world after the plan system is closed and before TearDown
    // compares the memory.
    virtual void doneWorld() {}
    PlanSystem *sys = nullptr;
    int32_t memBefore = 0;
};

// Objects of the small world.
enum : uint32_t {
    // BAG, LOOT and SAFE are only numbers: PlanWorldTest creates no objects for them, while it
    // does create the rest.
    NIKO = 9801,
    ANN = 9802,
    BOB = 9803,
    CID = 9804,
    SELLER = 9824,
    CROWBAR = 9502,
    DRILL = 9503,
    TORCH = 9504,
    SAW = 9505,
    BAG = 9701,
    LOOT = 9601,
    SAFE = 501010,
    BUILDING = 509001,
    AREA = 509011,
    GUARD1 = 509021,
    GUARD2 = 509022,
};

class PlanWorldTest : public PlanSystemTest {
  protected:
    void SetUp() override {
        hxDefaultSettings();
        setup.debugLevel = 0;
        errSetShutdownHook(nullptr);
        std::filesystem::create_directories(dir / "datadisk");
        std::filesystem::create_directories(dir / "data");
        std::filesystem::copy(std::string(DERBRAK_WORLD_DIR) + "/texts", dir / "texts");
        dskSetRootPath(dir.path().c_str());
        hxAllocStdBuffers();
        // Called after the standard buffers are allocated, so they are not part of the measured
        // memory. Texts and objects come later and must be freed by doneWorld.
        PlanSystemTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be looked up here before going on.
        if (HasFatalFailure()) return;
        txtInit('e');
        dbInit();
        person(NIKO, "Niko");
        person(ANN, "Ann");
        person(BOB, "Bob");
        person(CID, "Cid");
        person(SELLER, "Seller");
        for (auto [nr, name] : std::vector<std::pair<uint32_t, const char *>>{
                 {CROWBAR, "Crowbar"}, {DRILL, "Drill"}, {TORCH, "Torch"}, {SAW, "Saw"}})
            dbCreateObject(nr, Object_Tool, sizeof(ToolRecord), name, 0);
        dbCreateObject(BUILDING, Object_Building, sizeof(BuildingRecord), "Brandt Jewellers", 0);
        dbCreateObject(AREA, Object_LSArea, sizeof(LSArea), "Brandt1", 0);
        dbCreateObject(GUARD1, Object_Guard, sizeof(GuardRecord), "Guard", 0);
        dbCreateObject(GUARD2, Object_Guard, sizeof(GuardRecord), "Guard", 0);
        // The relations have to exist before set can store a pair in one of them.
        for (RelationId id : {REL_HAS, REL_KNOWS, REL_BUILDING_START_AREA, REL_BUILDING_GUARDS})
            AddRelation(id);
        set(BUILDING, REL_BUILDING_START_AREA, AREA, 0);
    }
    void doneWorld() override {
        // Relations go first because their pairs point at objects that dbDone gives up.
        RemRelations(0, 0);
        dbDone();
        txtDone();
    }
    void person(uint32_t nr, const char *name) {
        dbCreateObject(nr, Object_Person, sizeof(PersonRecord), name, 0);
    }
    void set(uint32_t left, RelationId id, uint32_t right, uint32_t parameter = 0) {
        ASSERT_TRUE(SetP(dbGetObject(left), id, dbGetObject(right), parameter));
    }
    std::vector<std::string> key(const char *k) {
        // The strings are copied out before the list is removed, so the result stays valid and the
        // test has nothing to free.
        List *l = txtGoKey(TXT_PLANNER, k);
        std::vector<std::string> out = linesOf(l);
        RemoveList(l);
        return out;
    }
    // A person list of the given object numbers, as the plan keeps it.
    List *persons(std::initializer_list<uint32_t> nrs) {
        // The caller owns the list and has to remove it or hand it on, otherwise the memory check
        // in TearDown fails.
        List *l = CreateList();
        for (uint32_t nr : nrs)
            dbAddObjectNode(l, nr, OLF_NORMAL);
        return l;
    }
    // The size is passed along, so the content may hold zero bytes.
    PlanFile *bytes(const std::string &s) { return plFileFromBytes(s.data(), uint32_t(s.size())); }

    TempDir dir;
};

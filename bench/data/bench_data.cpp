// The object store and the relations at the size of a large game:
// 10 000 objects and 50 000 relation pairs (50 tables of 1 000 pairs).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/base.h"
#include "base/error.h"
#include "data/dataappl.h"

namespace {

constexpr uint32_t OBJECTS = 10000;
constexpr uint32_t TABLES = 50;
constexpr uint32_t PAIRS_PER_TABLE = 1000;

struct Store {
    std::string dir, dat, rel;
    Store() {
        hxDefaultSettings();
        setup.debugLevel = 0;
        errSetShutdownHook(nullptr);
        char tmpl[] = "/tmp/derbrak-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        dat = dir + "/big.dat";
        rel = dir + "/big.rel";
        dbInit();
        dbSetLoadObjectsMode(0);
        const ObjectTypeId types[] = {Object_Person,   Object_Car,  Object_Tool,    Object_Item,
                                      Object_LSObject, Object_Loot, Object_Location};
        for (uint32_t n = 1; n <= OBJECTS; n++) {
            ObjectTypeId t = types[n % 7];
            dbCreateObject(n, t, dbMemSizeOfType(t), nullptr, n);
        }
        for (uint32_t t = 1; t <= TABLES; t++) {
            AddRelation(t);
            for (uint32_t i = 0; i < PAIRS_PER_TABLE; i++)
                SetP(dbGetObject(1 + (i * 7) % OBJECTS), t, dbGetObject(1 + (i * 13 + t) % OBJECTS),
                     i);
        }
        dbSaveAllObjects(dat.c_str(), 0, 0);
        SaveRelations(rel.c_str(), 0, 0);
    }
    ~Store() {
        RemRelations(0, 0);
        dbDone();
        unlink(dat.c_str());
        unlink(rel.c_str());
        rmdir(dir.c_str());
    }
};

Store &store() {
    static Store s;
    return s;
}

void BM_LoadObjects(benchmark::State &state) {
    Store &s = store();
    for (auto _ : state) {
        state.PauseTiming();
        RemRelations(0, 0);
        dbDeleteAllObjects(0, 0);
        state.ResumeTiming();
        dbLoadAllObjects(s.dat.c_str());
    }
    LoadRelations(s.rel.c_str());
}
BENCHMARK(BM_LoadObjects)->Unit(benchmark::kMillisecond);

void BM_SaveObjects(benchmark::State &state) {
    Store &s = store();
    std::string out = s.dir + "/save.dat";
    for (auto _ : state)
        dbSaveAllObjects(out.c_str(), 0, 0);
    unlink(out.c_str());
}
BENCHMARK(BM_SaveObjects)->Unit(benchmark::kMillisecond);

void BM_LoadRelations(benchmark::State &state) {
    Store &s = store();
    for (auto _ : state) {
        state.PauseTiming();
        RemRelations(0, 0);
        state.ResumeTiming();
        LoadRelations(s.rel.c_str());
    }
}
BENCHMARK(BM_LoadRelations)->Unit(benchmark::kMillisecond);

void BM_SaveRelations(benchmark::State &state) {
    Store &s = store();
    std::string out = s.dir + "/save.rel";
    for (auto _ : state)
        SaveRelations(out.c_str(), 0, 0);
    unlink(out.c_str());
}
BENCHMARK(BM_SaveRelations)->Unit(benchmark::kMillisecond);

struct Probe {
    void *left;
    RelationId id;
    void *right;
};

// Pairs that exist, spread over tables and positions; the keys are looked
// up beforehand, so only the relation walk is timed.
void BM_GetP(benchmark::State &state) {
    store();
    std::vector<Probe> probes;
    for (uint32_t i = 0; i < 4096; i++) {
        uint32_t t = 1 + i % TABLES, k = (i * 31) % PAIRS_PER_TABLE;
        probes.push_back(
            {dbGetObject(1 + (k * 7) % OBJECTS), t, dbGetObject(1 + (k * 13 + t) % OBJECTS)});
    }
    uint32_t i = 0;
    for (auto _ : state) {
        const Probe &p = probes[i++ & 4095];
        benchmark::DoNotOptimize(GetP(p.left, p.id, p.right));
    }
}
BENCHMARK(BM_GetP);

// The common existence test for a pair that is there, and for one that is
// missing (object 10000 is never a left key): a walk over the whole table.
void BM_AskP(benchmark::State &state) {
    store();
    bool missing = state.range(0);
    std::vector<Probe> probes;
    for (uint32_t i = 0; i < 4096; i++) {
        uint32_t t = 1 + i % TABLES, k = (i * 31) % PAIRS_PER_TABLE;
        probes.push_back({dbGetObject(missing ? OBJECTS : 1 + (k * 7) % OBJECTS), t,
                          dbGetObject(1 + (k * 13 + t) % OBJECTS)});
    }
    uint32_t i = 0;
    for (auto _ : state) {
        const Probe &p = probes[i++ & 4095];
        benchmark::DoNotOptimize(AskP(p.left, p.id, p.right, NO_PARAMETER, 0));
    }
}
BENCHMARK(BM_AskP)->Arg(0)->Arg(1);

void BM_GetObject(benchmark::State &state) {
    store();
    uint32_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(dbGetObject(1 + (i++ * 7919) % OBJECTS));
}
BENCHMARK(BM_GetObject);

} // namespace

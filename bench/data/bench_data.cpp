// The object store and the relations at the size of a large game:
// 10 000 objects and 50 000 relation pairs (50 tables of 1 000 pairs).
#include <benchmark/benchmark.h>

#include <cstdio>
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

// Files of many table headers, in the two shapes a hand-made or merged file
// takes: a table that comes back between many others (each with one pair),
// and one large table whose header is repeated with nothing behind it. The
// load should grow with the file, not with the headers met before. The
// pairs use few objects, so that finding their keys stays a small part.
std::string manyTablesFile(uint32_t headers, bool repeated) {
    std::string text = "RELF\r\n";
    auto pair = [&](uint32_t i) {
        text += std::to_string(1 + i % 100) + "\r\n" + std::to_string(1 + i / 100) + "\r\n" +
                std::to_string(i) + "\r\n";
    };
    if (repeated) {
        text += "RTAB\r\n4\r\n";
        for (uint32_t i = 0; i < headers; i++)
            pair(i);
        for (uint32_t i = 0; i < headers; i++)
            text += "RTAB\r\n4\r\n";
    } else {
        for (uint32_t i = 0; i < headers; i++) {
            text += "RTAB\r\n" + std::to_string(i % 2 ? 1000 + i : 4) + "\r\n";
            pair(i);
        }
    }
    return text;
}

void loadManyTables(benchmark::State &state, bool repeated) {
    Store &s = store();
    std::string text = manyTablesFile(uint32_t(state.range(0)), repeated);
    std::string path = s.dir + "/many.rel";
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    for (auto _ : state) {
        state.PauseTiming();
        RemRelations(0, 0);
        state.ResumeTiming();
        LoadRelations(path.c_str());
    }
    state.SetComplexityN(int64_t(text.size()));
    state.counters["KB"] = double(text.size()) / 1024;
    // The store as the other cases expect it.
    RemRelations(0, 0);
    LoadRelations(s.rel.c_str());
    unlink(path.c_str());
}

void BM_LoadRelationsManyTables(benchmark::State &state) {
    loadManyTables(state, false);
}
BENCHMARK(BM_LoadRelationsManyTables)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_LoadRelationsRepeatedHeader(benchmark::State &state) {
    loadManyTables(state, true);
}
BENCHMARK(BM_LoadRelationsRepeatedHeader)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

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

// A building as the burglary loads it: one of the museum's files (an area's
// objects, relations or floor map, the shared relations, the spots, or the
// livings' lists) replaced by the input, the whole landscape built, and
// every area visited for a few frames: livings walking and scrolling the
// window, spots moving, collisions and loudness asked all over the floor.
//
// The first byte of an input picks the file, the rest is the file.
#include <cstring>

#include "fuzz.h"
#include "landscap/hardware.h"
#include "landscap/init.h"
#include "landscap/living.h"
#include "landscap/spot.h"
#include "world.h"

static const char *const files[] = {
    "data/Museum2.dat", "data/Museum2.rel",   "data/Museum.gre",   "data/Museum2.lfd",
    "data/Museum.spo",  "texts/template.lst", "texts/livings.lst",
};
constexpr size_t FILE_COUNT = sizeof(files) / sizeof(files[0]);
static size_t replaced = FILE_COUNT;

static void setUp() {
    fuzzStartScreen(true);
}

static void makeSeeds(const std::string &folder) {
    for (size_t i = 0; i < FILE_COUNT; i++) {
        std::string bytes = char(i) + fuzzReadFile(fuzzWorld() + "/" + files[i]);
        const char *slash = strrchr(files[i], '/');
        fuzzWriteFile(folder + "/" + std::to_string(i) + "-" + (slash + 1), bytes);
    }
}

static void visit(uint32_t area) {
    if (area != ls->ActivAreaId) {
        lsDoneActivArea(ls->ActivAreaId);
        lsInitActivArea(area, LS_NO_POS, LS_NO_POS, nullptr);
    }
    uint16_t k = 0;
    const char *first = nullptr;
    for (ListNode *n = LIST_HEAD(livSys->Livings); n->succ; n = n->succ, k++) {
        if (!first) first = NODE_NAME(n);
        livLivesInArea(NODE_NAME(n), area);
        livSetPos(NODE_NAME(n), uint16_t(60 + 70 * k), uint16_t(40 + 25 * k));
        livAnimate(NODE_NAME(n), uint8_t(k % 4), k % 2 ? 2 : -2, k % 3 ? 1 : -1);
    }
    if (first) lsSetActivLiving(first, LS_NO_POS, LS_NO_POS);
    static const uint8_t ways[] = {LS_RIGHT, LS_DOWN, LS_LEFT, LS_UP, LS_REPEAT};
    for (uint32_t t = 0; t < 10; t++) {
        if (first) lsScrollLandScape(ways[t % 5]);
        livDoAnims(1, 1);
        lsMoveAllSpots(t);
        lsShowAllSpots(t, 3);
    }
    for (uint16_t y = 0; y < LS_HEIGHT; y += 23)
        for (uint16_t x = 0; x < LS_WIDTH; x += 29) {
            lsIsCollision(x, y, uint8_t(1u << (x % 4)));
            lsGetLoudness(x, y);
        }
    RemoveList(lsGetObjectsByList(0, 0, LS_WIDTH, LS_HEIGHT, 1, 1));
}

static void run(const uint8_t *data, size_t size) {
    if (size == 0) return;
    replaced = data[0] % FILE_COUNT;
    fuzzWrite(files[replaced], data + 1, size - 1);
    lsInitLandScape(FUZZ_MUSEUM, 0, 0);
    for (uint32_t i = 0; i < LS_MAX_AREAS; i++)
        if (ls->FloorAreaId[i]) visit(ls->FloorAreaId[i]);
}

static void reset() {
    lsDoneLandScape();
    if (replaced < FILE_COUNT) fuzzCopyWorld(files[replaced]);
    replaced = FILE_COUNT;
    // A damaged file may have left objects or pairs outside the building's
    // ranges, or stopped a load half-way: the store starts again from the world.
    fuzzReloadWorldObjects();
    BobReset();
    lsResetRasterWiring();
    memset(&Search, 0, sizeof(Search));
    fuzzForgetScreen();
}

const FuzzTarget fuzzTarget = {{}, makeSeeds, setUp, run, reset};

// Guard routes as the floor plan reads them: the steps of every guard whose
// record the input holds, then the input as both buildings' guard files and
// every area's routes drawn.
#include <cstdlib>
#include <cstring>

#include "fuzz.h"
#include "landscap/grdroute.h"
#include "world.h"

static GC plan;

static void setUp() {
    fuzzStartScreen(true);
    gfxInitGC(&plan, 0, 0, 320, 140, 0, 255, nullptr);
}

// The ids on the lines after "ACLI", as the reader compares them.
static void eachGuardOf(const uint8_t *data, size_t size, void (*f)(uint32_t id)) {
    std::string text(reinterpret_cast<const char *>(data), size);
    uint32_t n = 0;
    for (size_t at = text.find("ACLI"); at != std::string::npos && n < 8;
         at = text.find("ACLI", at + 4), n++) {
        size_t line = text.find('\n', at);
        if (line == std::string::npos) break;
        f(uint32_t(strtoul(text.c_str() + line + 1, nullptr, 10)));
    }
}

static const uint8_t *input;
static size_t inputSize;

static void readRoute(uint32_t id) {
    List *steps = CreateList();
    grdReadRoute(input, inputSize, id, steps);
    RemoveList(steps);
}

static void drawAreas(uint32_t building) {
    List *areas = SetObjectListAttr(OLF_PRIVATE_LIST, Object_LSArea);
    AskAll(dbGetObject(building), REL_BUILDING_AREAS, BuildObjectList);
    for (ListNode *n = LIST_HEAD(areas); n->succ; n = n->succ)
        grdDraw(&plan, building, reinterpret_cast<ObjectListNode *>(n)->nr);
    RemoveList(areas);
}

static void run(const uint8_t *data, size_t size) {
    input = data;
    inputSize = size;
    eachGuardOf(data, size, readRoute);
    fuzzWrite("data/Brandt.gua", data, size);
    fuzzWrite("data/Museum.gua", data, size);
    drawAreas(FUZZ_SHOP);
    drawAreas(FUZZ_MUSEUM);
}

const FuzzTarget fuzzTarget = {{"data/*.gua"}, nullptr, setUp, run, fuzzForgetScreen};

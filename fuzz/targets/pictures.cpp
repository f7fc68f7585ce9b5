// Pictures: an ILBM file read as a collection into the scratch port.
#include "base/disk.h"
#include "fuzz.h"
#include "gfx/gfx.h"
#include "gfx/iff.h"

static void setUp() {
    fuzzCopyWorld("texts");
    fuzzCopyWorld("pictures");
    gfxInit();
}

static void run(const uint8_t *data, size_t size) {
    std::string path = fuzzWrite("pictures/fuzz.ilbm", data, size);
    uint16_t width = 0, height = 0;
    iffGetSize(data, uint32_t(size), &width, &height);
    gfxLoadILBM(path.c_str());
    // And through a port as the game keeps a resident collection.
    gfxScratchToMem(&AddRPInMem);
}

const FuzzTarget fuzzTarget = {{"pictures/*.ilbm"}, nullptr, setUp, run, nullptr};

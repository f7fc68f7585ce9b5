// The slot mask of a building's plans: the mask read from the bytes of a
// .pll file, and written and read back when it is one.
#include <filesystem>

#include "fuzz.h"
#include "planning/plans.h"

static void setUp() {
    std::filesystem::create_directories(fuzzRoot() + "/datadisk");
}

// The masks the game writes: none, one slot, some, all.
static void makeSeeds(const std::string &folder) {
    for (uint32_t mask : {0u, 1u, 10u, 15u}) {
        std::string stem = "mask" + std::to_string(mask);
        if (!plWriteSlotMask(stem.c_str(), mask)) fuzzFail("cannot write the mask %u", mask);
        std::string written = fuzzReadFile(fuzzRoot() + "/datadisk/" + stem + ".pll");
        fuzzWriteFile(folder + "/" + stem + ".pll", written);
    }
}

static void run(const uint8_t *data, size_t size) {
    uint32_t mask = 77;
    if (!plParseSlotMask(data, uint32_t(size > 0xFFFF ? 0xFFFF : size), &mask)) return;
    if (mask >> PLAN_SLOTS) fuzzFail("a mask of slots there are not: %u", mask);
    if (!plWriteSlotMask("fuzz", mask)) fuzzFail("the mask could not be written");
    uint32_t again = 77;
    if (!plReadSlotMask("fuzz", &again) || again != mask)
        fuzzFail("the mask %u read back as %u", mask, again);
}

const FuzzTarget fuzzTarget = {{}, makeSeeds, setUp, run, nullptr};

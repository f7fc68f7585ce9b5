#include "base/random.h"

#include <cstdlib>
#include <ctime>

// A 32-bit xorshift generator: small, fast and the same everywhere.
static uint32_t rndState = 0x2545F491u;
static uint32_t (*rndSource)();

void rndSetSeed(uint32_t seed) {
    rndState = seed ? seed : 0x2545F491u;
}

void rndInit() {
    // A replay, or a run compared with another, asks for its seed.
    const char *seed = getenv("DERBRAK_SEED");
    rndSetSeed(seed && *seed ? uint32_t(strtoul(seed, nullptr, 10)) : uint32_t(time(nullptr)));
}

void rndDone() {}

void rndSetSource(uint32_t (*source)()) {
    rndSource = source;
}

uint32_t rndNext() {
    if (rndSource) return rndSource();
    uint32_t x = rndState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rndState = x;
    return x >> 1;
}

uint32_t CalcRandomNr(uint32_t lo, uint32_t hi) {
    if (hi <= lo) return lo; // no caller should ask this; never divide by zero
    return lo + rndNext() % (hi - lo);
}

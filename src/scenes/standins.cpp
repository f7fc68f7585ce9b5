// STAND-INS, see standins.h.
#include "scenes/standins.h"

uint32_t hxIsDeadlock() {
    return 0;
}

void SetCarColors(uint32_t) {}

void livSetAllInvisible() {}

void lsSetDarkness(uint8_t) {}

uint32_t lsGetActivAreaID() {
    return 0;
}

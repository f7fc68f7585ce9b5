// STAND-INS, see standins.h.
#include "scenes/standins.h"

uint32_t hxIsDeadlock() {
    return 0;
}

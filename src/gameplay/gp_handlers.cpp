#include "gameplay/gp_handlers.h"

static GpHandlers gpStandIns() {
    GpHandlers h{};
    gpStandInStory(h);
    return h;
}

GpHandlers gpHandlers = gpStandIns();

void gpResetHandlers() {
    gpHandlers = gpStandIns();
}

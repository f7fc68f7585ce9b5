/*
 * Holds the one shared handler table, which starts with all slots null.
 */
#include "gameplay/gp_handlers.h"

GpHandlers gpHandlers{};

void gpResetHandlers() {
    gpHandlers = GpHandlers{};
}

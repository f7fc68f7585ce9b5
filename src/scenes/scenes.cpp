#include "scenes/scenes.h"

#include "gameplay/gp_handlers.h"

void scRegister() {}

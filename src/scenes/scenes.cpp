#include "scenes/scenes.h"

#include "gameplay/gp_handlers.h"
#include "scenes/escape.h"
#include "scenes/police.h"

void scRegister() {
    escRegister();
    polRegister();
}

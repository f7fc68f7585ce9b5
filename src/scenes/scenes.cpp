#include "scenes/scenes.h"

#include "gameplay/gp_handlers.h"
#include "scenes/cars.h"
#include "scenes/dealer.h"
#include "scenes/escape.h"
#include "scenes/outcome.h"
#include "scenes/police.h"

void scRegister() {
    scRegisterCars();
    scRegisterDealer();
    escRegister();
    polRegister();
    outRegister();
}

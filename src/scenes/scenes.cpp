#include "scenes/scenes.h"

#include "gameplay/gp_handlers.h"
#include "scenes/cars.h"
#include "scenes/dealer.h"

void scRegister() {
    scRegisterCars();
    scRegisterDealer();
}

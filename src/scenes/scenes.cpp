/*
 * Runs the register function of each scene module once, which together fill gameplay's table of
 * upward calls; a module not called here leaves its slots unfilled.
 */
#include "scenes/scenes.h"

#include "gameplay/gp_handlers.h"
#include "scenes/cars.h"
#include "scenes/chapters.h"
#include "scenes/dealer.h"
#include "scenes/escape.h"
#include "scenes/inside.h"
#include "scenes/outcome.h"
#include "scenes/places.h"
#include "scenes/police.h"
#include "scenes/story.h"
#include "scenes/tools.h"

void scRegister() {
    scRegisterCars();
    scRegisterDealer();
    escRegister();
    scRegisterInside();
    polRegister();
    scPlacesRegister();
    scToolsRegister();
    storyRegister();
    outRegister();
    chaptersRegister();
}

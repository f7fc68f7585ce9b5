#include "scenes/scenes.h"

#include "scenes/places.h"
#include "scenes/tools.h"

void scRegister() {
    scPlacesRegister();
    scToolsRegister();
}

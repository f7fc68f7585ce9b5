#include "platform/platform.h"

#include <SDL.h>

#include "platform/sdl/sdl_signal.h"

bool platInit() {
    platSdlCatchSignals();
    return SDL_Init(0) == 0;
}

void platQuit() {
    SDL_Quit();
    platSdlReleaseSignals();
}

const char *platGetError() {
    return SDL_GetError();
}

uint32_t platGetTicks() {
    return SDL_GetTicks();
}

void platDelay(uint32_t ms) {
    SDL_Delay(ms);
}

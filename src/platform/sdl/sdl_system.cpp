#include "platform/platform.h"

#include <SDL.h>
#include <cstdlib>

#include "platform/sdl/sdl_quit.h"
#include "platform/sdl/sdl_signal.h"

// DERBRAK_QUIT_AFTER_FRAME=n: from the n-th frame wait on (every wait of the
// game sleeps here once), the event queue reports a quit, as the window's
// close button would. A run on a dummy video driver ends by it.
static uint32_t framesWaited, quitFrameTaken;
static const uint32_t quitAfterFrame = [] {
    const char *n = getenv("DERBRAK_QUIT_AFTER_FRAME");
    return n ? uint32_t(strtoul(n, nullptr, 10)) : 0u;
}();

bool sdlTakeQuitRequest() {
    // Once a frame, so that a loop that empties the queue still ends.
    if (!quitAfterFrame || framesWaited < quitAfterFrame || quitFrameTaken == framesWaited)
        return false;
    quitFrameTaken = framesWaited;
    return true;
}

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
    framesWaited++;
}

/*
 * Turns SDL's input events into the platform's own and remembers whether the program was asked to
 * end. Polling and peeking look first for a waiting signal, reported as a quit event, and then at
 * SDL's queue, both translating through mapEvent. The quit flag platSdlQuitAsked is set by
 * platPollEvent and platQuitRequested, and this code never clears it. One joystick handle is held
 * at a time.
 */
#include "platform/platform.h"
#include "platform/platform_events.h"

#include <SDL.h>

#include "platform/sdl/sdl_signal.h"
#include "platform/sdl/sdl_quit.h"

static SDL_Joystick *joystick;
static bool joystickStarted;

static int mapKey(SDLKey sym) {
    switch (sym) {
    case SDLK_BACKSPACE:
        return PlatKeyBackspace;
    case SDLK_TAB:
        return PlatKeyTab;
    case SDLK_RETURN:
        return PlatKeyReturn;
    case SDLK_ESCAPE:
        return PlatKeyEscape;
    case SDLK_SPACE:
        return PlatKeySpace;
    case SDLK_UP:
        return PlatKeyUp;
    case SDLK_DOWN:
        return PlatKeyDown;
    case SDLK_LEFT:
        return PlatKeyLeft;
    case SDLK_RIGHT:
        return PlatKeyRight;
    case SDLK_KP_ENTER:
        return PlatKeyKpEnter;
    default:
        break;
    }
    // Needs the function keys to be consecutive in both enums: SDLK_F3 is 2 past SDLK_F1 and so
    // becomes PlatKeyF3.
    if (sym >= SDLK_F1 && sym <= SDLK_F15) return PlatKeyF1 + (sym - SDLK_F1);
    // SDL numbers these keys by their ASCII codes, and shift does not change the symbol, so
    // letters arrive in lower case.
    if (sym > 32 && sym < 127) return sym;
    return PlatKeyOther;
}

static void mapEvent(const SDL_Event &e, PlatEvent *event) {
    *event = PlatEvent{};
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event->type = e.type == SDL_KEYDOWN ? PlatEvKeyDown : PlatEvKeyUp;
        event->key = mapKey(e.key.keysym.sym);
        break;
    case SDL_MOUSEMOTION:
        event->type = PlatEvMouseMotion;
        event->x = e.motion.x;
        event->y = e.motion.y;
        event->xrel = e.motion.xrel;
        event->yrel = e.motion.yrel;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event->type = e.type == SDL_MOUSEBUTTONDOWN ? PlatEvMouseDown : PlatEvMouseUp;
        event->button = e.button.button;
        event->x = e.button.x;
        event->y = e.button.y;
        break;
    case SDL_JOYAXISMOTION:
        event->type = PlatEvJoyAxis;
        event->axis = e.jaxis.axis;
        event->value = e.jaxis.value;
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        event->type = e.type == SDL_JOYBUTTONDOWN ? PlatEvJoyButtonDown : PlatEvJoyButtonUp;
        event->button = e.jbutton.button;
        break;
    case SDL_QUIT:
        event->type = PlatEvQuit;
        break;
    default:
        event->type = PlatEvOther;
        break;
    }
}

bool platPollEvent(PlatEvent *event) {
    // A signal that arrived comes first, as the quit event it stands for.
    if (platSdlTakeSignal()) {
        *event = PlatEvent{};
        event->type = PlatEvQuit;
        platSdlQuitAsked = true;
        return true;
    }
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return false;
    mapEvent(e, event);
    if (event->type == PlatEvQuit) platSdlQuitAsked = true;
    return true;
}

// Takes neither the signal nor the event and leaves the quit flag alone, so platPollEvent still
// delivers it. SDL_PeepEvents gathers no new input itself.
bool platPeekEvent(PlatEvent *event) {
    if (platSdlSignalWaiting()) {
        *event = PlatEvent{};
        event->type = PlatEvQuit;
        return true;
    }
    SDL_Event e;
    if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) <= 0) return false;
    mapEvent(e, event);
    return true;
}

bool platQuitRequested() {
    if (platSdlTakeSignal() || sdlTakeQuitRequest()) platSdlQuitAsked = true;
    // Queued events are searched only while video runs and no quit is known yet. The pump brings
    // new events into the queue first, and the quit mask leaves keys and mouse events for
    // platPollEvent.
    if (!platSdlQuitAsked && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_PumpEvents();
        SDL_Event e;
        if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUITMASK) > 0) platSdlQuitAsked = true;
    }
    return platSdlQuitAsked;
}

void platPumpEvents() {
    SDL_PumpEvents();
}

// Keeps just the three main buttons, so wheel bits in SDL's state do not reach the caller.
uint8_t platGetMouseState(int *x, int *y) {
    Uint8 b = SDL_GetMouseState(x, y);
    uint8_t bits = 0;
    if (b & SDL_BUTTON(1)) bits |= 1;
    if (b & SDL_BUTTON(2)) bits |= 2;
    if (b & SDL_BUTTON(3)) bits |= 4;
    return bits;
}

void platEnableKeyRepeat(int delay, int interval) {
    SDL_EnableKeyRepeat(delay, interval);
}

bool platJoystickInit() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    joystickStarted = true;
    return true;
}

void platJoystickQuit() {
    // The subsystem is stopped only if platJoystickInit started it and it still runs, so a
    // repeated call does nothing.
    if (joystickStarted && SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    joystickStarted = false;
}

bool platJoystickWasInit() {
    return SDL_WasInit(SDL_INIT_JOYSTICK) != 0;
}

int platJoystickCount() {
    return SDL_NumJoysticks();
}

// Replaces the stored handle, so a joystick opened earlier should be closed with platJoystickClose
// first.
bool platJoystickOpen(int index) {
    joystick = SDL_JoystickOpen(index);
    return joystick != nullptr;
}

bool platJoystickOpened(int index) {
    return SDL_JoystickOpened(index) != 0;
}

void platJoystickClose() {
    if (joystick) SDL_JoystickClose(joystick);
    // Clearing the handle makes a second close harmless.
    joystick = nullptr;
}

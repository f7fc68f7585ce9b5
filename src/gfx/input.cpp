// Input on the platform's polled events: one event examined per frame.
#include "gfx/input.h"

#include <cstdlib>

#include "base/base.h"
#include "base/error.h"
#include "gfx/gfx.h"
#include "platform/platform.h"
#include "platform/platform_events.h"

// Translates platform events into Inp bits and lets the caller wait for them. inpOpenAllInputDevs
// sets the switches in IHandler and opens the first joystick; inpWaitFor then takes at most one
// event per frame, has examine judge it by those switches and the request, and returns once a bit
// is set. The animator callback runs once a frame both there and in inpDelay, so animation
// continues while the program waits.
InputHandler IHandler;

static InpAnimatorFn animator;

void inpSetAnimator(InpAnimatorFn fn) {
    animator = fn;
}

static void runAnimator() {
    if (animator) animator();
}

void inpOpenAllInputDevs() {
    // The closing step is registered first, so it is in place even when the joystick fails below.
    hxSetDoneStep(DoneInput, inpCloseAllInputDevs);
    inpSetKeyRepeat(42);
    IHandler.escapeOn = 1;
    IHandler.functionKeysOn = 1;
    IHandler.mouseOn = 1;
    IHandler.mouseAvailable = 1;
    IHandler.joystickOpen = 0;
    IHandler.joystick = nullptr;
    // A failure here is only reported: the keyboard and mouse switches are already set and work
    // without a joystick.
    if (!platJoystickInit()) {
        DebugMsg(2, ModuleInput, "SDL_InitSubSystem: %s", platGetError());
        return;
    }
    if (platJoystickCount() >= 1) {
        if (!platJoystickOpen(0)) {
            DebugMsg(2, ModuleInput, "Failed to open Joystick 0");
        } else {
            IHandler.joystickOpen = 1;
        }
    }
}

void inpCloseAllInputDevs() {
    // The device is closed before its subsystem is shut down, and the cleared flag keeps a second
    // call from closing it again.
    if (IHandler.joystickOpen) platJoystickClose();
    IHandler.joystickOpen = 0;
    if (platJoystickWasInit()) platJoystickQuit();
}

void inpSetWaitTicks(uint32_t ticks) {
    IHandler.waitTicks = ticks;
}
void inpTurnESC(uint8_t on) {
    IHandler.escapeOn = on;
}
void inpTurnFunctionKey(uint8_t on) {
    IHandler.functionKeysOn = on;
}
void inpTurnMouse(uint8_t on) {
    IHandler.mouseOn = on;
}

void inpSetKeyRepeat(uint32_t packed) {
    // Only the low byte counts. 42 is not below 32, giving a delay of 750, and its low five bits
    // are 10, giving an interval of 60; a value of 32 would give 750 and 30.
    uint8_t b = uint8_t(packed);
    int delay = b < 32 ? 1000 : 750;
    int interval = (b & 0x1F) ? 60 : 30;
    platEnableKeyRepeat(delay, interval);
    PlatEvent e;
    // Whatever events were waiting in the queue are dropped here.
    while (platPollEvent(&e)) {
    }
}

void inpDelay(int32_t ticks) {
    // No events are taken during the delay, so key presses are left for a later inpWaitFor. Zero
    // or negative ticks return at once.
    for (int32_t i = 0; i < ticks; i++) {
        gfxWaitTOF();
        runAnimator();
    }
}

// A result of 0 means the event is ignored and the wait goes on. Directions are reported only on
// request, while function keys and escape depend on their switches alone.
static uint32_t examine(const PlatEvent &e, uint32_t request) {
    uint32_t result = 0;
    switch (e.type) {
    case PlatEvKeyDown:
        if (e.key == PlatKeyBackspace || e.key == PlatKeyTab ||
            (e.key >= PlatKeyF1 && e.key <= PlatKeyF15)) {
            if (IHandler.functionKeysOn) result |= InpFunctionKey | InpKeyboard;
        } else if (e.key == PlatKeyReturn || e.key == PlatKeySpace || e.key == PlatKeyKpEnter) {
            // A request for InpSelectAlt alone is also answered with InpSelect.
            if (request & (InpSelect | InpSelectAlt)) result |= InpKeyboard | InpSelect;
        } else if (e.key == PlatKeyEscape) {
            if (IHandler.escapeOn) result |= InpKeyboard | InpEscape;
        } else if (e.key == PlatKeyUp) {
            if (request & InpUp) result |= InpKeyboard | InpUp;
        } else if (e.key == PlatKeyDown) {
            if (request & InpDown) result |= InpKeyboard | InpDown;
        } else if (e.key == PlatKeyRight) {
            if (request & InpRight) result |= InpKeyboard | InpRight;
        } else if (e.key == PlatKeyLeft) {
            if (request & InpLeft) result |= InpKeyboard | InpLeft;
        }
        break;
    case PlatEvMouseMotion:
        if (!IHandler.mouseAvailable || !IHandler.mouseOn) break;
        // One motion can set two directions: xrel = -3 with yrel = 2 gives InpLeft and InpDown if
        // both were requested.
        if ((request & InpLeft) && e.xrel < 0) result |= InpPointer | InpLeft;
        if ((request & InpRight) && e.xrel > 0) result |= InpPointer | InpRight;
        if ((request & InpUp) && e.yrel < 0) result |= InpPointer | InpUp;
        if ((request & InpDown) && e.yrel > 0) result |= InpPointer | InpDown;
        break;
    case PlatEvMouseDown:
        if (!IHandler.mouseAvailable || !IHandler.mouseOn) break;
        // Buttons are reported whatever the request, so a caller must expect these bits unasked.
        // Mouse buttons count from 1 here, joystick buttons from 0.
        if (e.button == 1) result |= InpPointer | InpSelect;
        if (e.button == 3) result |= InpPointer | InpRightButton;
        break;
    case PlatEvJoyButtonDown:
        if (!IHandler.joystickOpen) break;
        if (e.button == 0) result |= InpPointer | InpSelect;
        if (e.button == 1) result |= InpPointer | InpRightButton;
        break;
    default:
        break;
    }
    return result;
}

// The window closed or the process told to end: the game ends as its
// requester's quit ends it, with the whole shutdown and nothing saved.
[[noreturn]] static void inpQuit() {
    hxDone();
    exit(0);
}

uint32_t inpWaitFor(uint32_t request) {
    PlatEvent e;
    bool have = platPollEvent(&e);
    // Counting starts at 1, so waitTicks = 5 times out in the fifth frame, and 0 and 1 both in the
    // first. An event examined in that frame adds its bits to InpTimeOut.
    for (uint32_t ticks = 1;; ticks++) {
        if (have && e.type == PlatEvQuit) inpQuit();
        gfxWaitTOF();
        uint32_t result =
            (request & InpTimeOut) && ticks >= IHandler.waitTicks ? uint32_t(InpTimeOut) : 0u;
        if (have) result |= examine(e, request);
        // The animator runs before the result is returned, so the last frame gets its step too.
        runAnimator();
        if (result) return result;
        have = platPollEvent(&e);
    }
}

void inpMousePtrOn() {}
void inpMousePtrOff() {}
void inpClearKbBuffer() {}

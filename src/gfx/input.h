// Input: keyboard, mouse and joystick turned into the game's few abstract
// inputs, and the frame clock of every wait.
#pragma once

#include <cstdint>

enum InputFlags : uint32_t {
    InpUp = 0x0001,
    InpDown = 0x0002,
    InpLeft = 0x0004,
    InpRight = 0x0008,
    InpEscape = 0x0010,
    InpSelect = 0x0020,
    InpSelectAlt = 0x0040,
    InpRightButton = 0x0080,
    InpTimeOut = 0x0800,
    InpKeyboard = 0x1000,
    InpFunctionKey = 0x2000,
    InpPointer = 0x8000,
};

struct InputHandler {
    uint32_t waitTicks;
    uint8_t mouseAvailable;
    uint8_t escapeOn;
    uint8_t functionKeysOn;
    uint8_t mouseOn;
    uint8_t joystickOpen;
    void *joystick;
};
extern InputHandler IHandler;

// Thrown by every wait (inpWaitFor, inpDelay) once the platform reports
// that the player closed the window or the program was told to end. The
// outer loop catches it and ends the game the way the requester's quit
// does; a frame between a wait and the outer loop that holds memory gives it
// back on the way (ListGuard and the like), and nothing is saved.
struct InpQuit {};

// Throws InpQuit when a quit has been asked for; for the stretches of the
// start-up that wait without the input layer (the intro).
void inpCheckQuit();

// The scene animator's step, run after every frame wait; the animation
// module plugs itself in here. NULL: nothing runs.
typedef void (*InpAnimatorFn)();
void inpSetAnimator(InpAnimatorFn fn);

void inpOpenAllInputDevs();
void inpCloseAllInputDevs();
void inpSetWaitTicks(uint32_t ticks);
void inpTurnESC(uint8_t on);
void inpTurnFunctionKey(uint8_t on);
void inpTurnMouse(uint8_t on);
void inpSetKeyRepeat(uint32_t packed);
void inpDelay(int32_t ticks);
uint32_t inpWaitFor(uint32_t request);
void inpMousePtrOn();
void inpMousePtrOff();
void inpClearKbBuffer();

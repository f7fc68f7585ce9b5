// Event part of the platform layer: keyboard, mouse and joystick, polled.
#pragma once

#include <cstdint>

enum PlatEventType : uint8_t {
    PlatEvNone,
    PlatEvKeyDown,
    PlatEvKeyUp,
    PlatEvMouseMotion,
    PlatEvMouseDown,
    PlatEvMouseUp,
    PlatEvJoyAxis,
    PlatEvJoyButtonDown,
    PlatEvJoyButtonUp,
    PlatEvQuit,
    PlatEvOther, // window events and the like
};

// Our own key codes; the SDL layer maps its symbols onto them.
enum PlatKey : int {
    PlatKeyNone = 0,
    PlatKeyBackspace = 8,
    PlatKeyTab = 9,
    PlatKeyReturn = 13,
    PlatKeyEscape = 27,
    PlatKeySpace = 32,
    // Printable characters use their ASCII code (lower case letters).
    PlatKeyUp = 0x100,
    PlatKeyDown,
    PlatKeyLeft,
    PlatKeyRight,
    PlatKeyKpEnter,
    PlatKeyF1,
    PlatKeyF2,
    PlatKeyF3,
    PlatKeyF4,
    PlatKeyF5,
    PlatKeyF6,
    PlatKeyF7,
    PlatKeyF8,
    PlatKeyF9,
    PlatKeyF10,
    PlatKeyF11,
    PlatKeyF12,
    PlatKeyF13,
    PlatKeyF14,
    PlatKeyF15,
    PlatKeyOther,
};

struct PlatEvent {
    PlatEventType type;
    int key;        // PlatKey for key events
    int button;     // mouse button 1 left, 2 middle, 3 right; joystick button from 0
    int x, y;       // mouse position in window pixels
    int xrel, yrel; // mouse motion
    int axis;       // joystick axis
    int value;      // joystick axis value
};

bool platPollEvent(PlatEvent *event); // false when the queue is empty
bool platPeekEvent(PlatEvent *event); // the event platPollEvent would give next, left in the queue
// Whether the player asked to end the program: the window's close button, or
// SIGTERM or SIGINT from outside. Once asked it stays asked until platQuit.
// Quit events are taken out of the queue; every other event stays in order.
bool platQuitRequested();
void platPumpEvents();
uint8_t platGetMouseState(int *x, int *y); // button bits: 1 left, 2 middle, 4 right
void platEnableKeyRepeat(int delay, int interval);

bool platJoystickInit(); // start the joystick subsystem; false with platGetError()
void platJoystickQuit();
bool platJoystickWasInit();
int platJoystickCount();
bool platJoystickOpen(int index);
bool platJoystickOpened(int index);
void platJoystickClose();

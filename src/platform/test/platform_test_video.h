// Controls of the test implementation of the video and event parts of the
// platform layer: in-memory surfaces, a record of every presented rectangle
// and palette change, and a queue of scripted events and mouse positions.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform_events.h"
#include "platform/platform_video.h"

// Video.
struct TestColorChange {
    const PlatSurface *surface;
    int first;
    std::vector<PlatColor> colors;
};

void testVideoReset();                // forget records and failures (not the surfaces)
void testVideoFailInit(bool fail);    // platVideoInit fails
void testVideoFailMode(bool fail);    // platVideoSetMode fails
void testVideoSetPitchPadding(int n); // extra bytes at the end of every row of new surfaces
PlatSurface *testVideoScreen();       // the window's surface, NULL before a mode is set
const std::vector<PlatRect> &testVideoPresented();
void testVideoClearPresented();
const std::vector<TestColorChange> &testVideoColorChanges();
void testVideoClearColorChanges();
// The palette as last set on a surface (256 entries, black where never set).
PlatColor testVideoColor(const PlatSurface *surface, int index);
const char *testVideoCaption();
bool testVideoCursorShown();
int testVideoSurfaceCount(); // live off-screen surfaces

// Events.
void testEvReset(); // empty queue, mouse at (0, 0), no joystick, no repeat, no quit
void testEvPush(const PlatEvent &event);
void testEvPushKey(int key); // a key press (down only)
void testEvPushMotion(int xrel, int yrel);
void testEvPushMouseButton(int button);
void testEvPushJoyButton(int button);
void testEvPushQuit();  // the window's close button
void testEvClearQuit(); // forgets an asked quit, as platQuit does
int testEvPending();
// How often the game has looked at the queue: a wait does at every frame,
// a delay never.
uint32_t testEvPollCount();
void testEvSetMouse(int x, int y, uint8_t buttons);
void testEvKeyRepeat(int *delay, int *interval);
void testEvSetJoysticks(int count, bool openFails, bool initFails);
bool testEvJoystickIsOpen();

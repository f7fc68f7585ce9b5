/*
 * Feeds scripted input to the game: the push functions append to one queue, which the platform
 * calls poll, peek at or search for a quit. A quit event that is taken out sets quitAsked, and
 * that stays set until testEvClearQuit or testEvReset. Mouse, key repeat and joystick state are
 * plain variables, so no call here waits or touches a device.
 */
#include "platform/test/platform_test_video.h"

#include <deque>

namespace {

std::deque<PlatEvent> queue;
int mouseX, mouseY;
uint8_t mouseButtons;
int repeatDelay, repeatInterval;
int joystickCount;
bool joystickOpenFails, joystickInitFails;
bool joystickStarted, joystickOpen;
bool quitAsked;
uint32_t polls;

} // namespace

bool platPollEvent(PlatEvent *event) {
    // Counted before the empty check, so a wait that finds nothing still shows in testEvPollCount.
    // Peeking does not count.
    polls++;
    if (queue.empty()) return false;
    *event = queue.front();
    queue.pop_front();
    if (event->type == PlatEvQuit) quitAsked = true;
    return true;
}

bool platPeekEvent(PlatEvent *event) {
    if (queue.empty()) return false;
    *event = queue.front();
    return true;
}

bool platQuitRequested() {
    // Takes out every quit event, wherever it stands, and keeps the order of the rest: key, quit,
    // motion becomes key, motion. erase returns the element after the removed one, so the iterator
    // moves on only in the other branch.
    for (auto at = queue.begin(); at != queue.end();) {
        if (at->type == PlatEvQuit) {
            quitAsked = true;
            at = queue.erase(at);
        } else {
            ++at;
        }
    }
    return quitAsked;
}

void platPumpEvents() {}

uint8_t platGetMouseState(int *x, int *y) {
    if (x) *x = mouseX;
    if (y) *y = mouseY;
    return mouseButtons;
}

void platEnableKeyRepeat(int delay, int interval) {
    repeatDelay = delay;
    repeatInterval = interval;
}

bool platJoystickInit() {
    if (joystickInitFails) return false;
    joystickStarted = true;
    return true;
}

void platJoystickQuit() {
    joystickStarted = false;
}
bool platJoystickWasInit() {
    return joystickStarted;
}
int platJoystickCount() {
    // Until platJoystickInit has succeeded the game sees no joystick, whatever number the test has
    // set.
    return joystickStarted ? joystickCount : 0;
}

bool platJoystickOpen(int index) {
    if (!joystickStarted || index >= joystickCount || joystickOpenFails) return false;
    joystickOpen = true;
    return true;
}

bool platJoystickOpened(int index) {
    return joystickOpen && index == 0;
}
void platJoystickClose() {
    joystickOpen = false;
}

// The poll count runs on across a reset, so a test has to compare two readings of it.
void testEvReset() {
    queue.clear();
    mouseX = mouseY = 0;
    mouseButtons = 0;
    repeatDelay = repeatInterval = 0;
    joystickCount = 0;
    joystickOpenFails = joystickInitFails = false;
    joystickStarted = joystickOpen = false;
    quitAsked = false;
}

uint32_t testEvPollCount() {
    return polls;
}

void testEvPush(const PlatEvent &event) {
    queue.push_back(event);
}

void testEvPushKey(int key) {
    PlatEvent e{};
    e.type = PlatEvKeyDown;
    e.key = key;
    queue.push_back(e);
}

void testEvPushMotion(int xrel, int yrel) {
    PlatEvent e{};
    e.type = PlatEvMouseMotion;
    e.xrel = xrel;
    e.yrel = yrel;
    queue.push_back(e);
}

void testEvPushMouseButton(int button) {
    PlatEvent e{};
    e.type = PlatEvMouseDown;
    e.button = button;
    queue.push_back(e);
}

void testEvClearQuit() {
    quitAsked = false;
}

void testEvPushQuit() {
    PlatEvent e{};
    e.type = PlatEvQuit;
    queue.push_back(e);
}

void testEvPushJoyButton(int button) {
    PlatEvent e{};
    e.type = PlatEvJoyButtonDown;
    e.button = button;
    queue.push_back(e);
}

int testEvPending() {
    return int(queue.size());
}

void testEvSetMouse(int x, int y, uint8_t buttons) {
    mouseX = x;
    mouseY = y;
    mouseButtons = buttons;
}

void testEvKeyRepeat(int *delay, int *interval) {
    if (delay) *delay = repeatDelay;
    if (interval) *interval = repeatInterval;
}

void testEvSetJoysticks(int count, bool openFails, bool initFails) {
    joystickCount = count;
    joystickOpenFails = openFails;
    joystickInitFails = initFails;
}

bool testEvJoystickIsOpen() {
    return joystickOpen;
}

// Input: the request and result bits on scripted events, time-outs, the
// switches and the devices.
#include "gfx_fixture.h"

#include <vector>

static int animatorRuns;
static void countAnimator() {
    animatorRuns++;
}

class InputTest : public GfxTest {
  protected:
    void SetUp() override {
        GfxTest::SetUp();
        inpOpenAllInputDevs();
        inpSetWaitTicks(0);
        animatorRuns = 0;
        inpSetAnimator(countAnimator);
    }
    void TearDown() override {
        inpSetAnimator(nullptr);
        inpCloseAllInputDevs();
        GfxTest::TearDown();
    }
};

static PlatEvent ev(PlatEventType type, int key = 0, int button = 0, int xrel = 0, int yrel = 0) {
    PlatEvent e{};
    e.type = type;
    e.key = key;
    e.button = button;
    e.xrel = xrel;
    e.yrel = yrel;
    return e;
}

TEST_F(InputTest, EventsGiveTheirBits) {
    struct Case {
        const char *what;
        uint32_t request;
        PlatEvent event;
        uint32_t want; // 0: consumed, the wait goes on
    } cases[] = {
        {"escape", 0x20, ev(PlatEvKeyDown, PlatKeyEscape), 0x1010},
        {"return", 0x20, ev(PlatEvKeyDown, PlatKeyReturn), 0x1020},
        {"space", 0x40, ev(PlatEvKeyDown, PlatKeySpace), 0x1020},
        {"keypad enter", 0x20, ev(PlatEvKeyDown, PlatKeyKpEnter), 0x1020},
        {"return not asked", 0x0F, ev(PlatEvKeyDown, PlatKeyReturn), 0},
        {"arrow not asked", 0x20, ev(PlatEvKeyDown, PlatKeyUp), 0},
        {"up", 0x01, ev(PlatEvKeyDown, PlatKeyUp), 0x1001},
        {"down", 0x02, ev(PlatEvKeyDown, PlatKeyDown), 0x1002},
        {"left", 0x04, ev(PlatEvKeyDown, PlatKeyLeft), 0x1004},
        {"right", 0x08, ev(PlatEvKeyDown, PlatKeyRight), 0x1008},
        {"F5", 0x20, ev(PlatEvKeyDown, PlatKeyF5), 0x3000},
        {"F15", 0x00, ev(PlatEvKeyDown, PlatKeyF15), 0x3000},
        {"backspace", 0x20, ev(PlatEvKeyDown, PlatKeyBackspace), 0x3000},
        {"tab", 0x20, ev(PlatEvKeyDown, PlatKeyTab), 0x3000},
        {"other key", 0xFF, ev(PlatEvKeyDown, 'a'), 0},
        {"key up", 0xFF, ev(PlatEvKeyUp, PlatKeyReturn), 0},
        {"left click", 0x00, ev(PlatEvMouseDown, 0, 1), 0x8020},
        {"right click", 0x00, ev(PlatEvMouseDown, 0, 3), 0x8080},
        {"middle click", 0xFF, ev(PlatEvMouseDown, 0, 2), 0},
        {"button up", 0xFF, ev(PlatEvMouseUp, 0, 1), 0},
        {"motion up left", 0x0F, ev(PlatEvMouseMotion, 0, 0, -3, -1), 0x8005},
        {"motion down right", 0x0F, ev(PlatEvMouseMotion, 0, 0, 2, 5), 0x800A},
        {"motion not asked", 0x20, ev(PlatEvMouseMotion, 0, 0, 2, 5), 0},
        {"joystick button 0", 0x00, ev(PlatEvJoyButtonDown, 0, 0), 0x8020},
        {"joystick button 1", 0x00, ev(PlatEvJoyButtonDown, 0, 1), 0x8080},
        {"joystick axis", 0xFF, ev(PlatEvJoyAxis), 0},
    };
    testEvSetJoysticks(1, false, false);
    inpCloseAllInputDevs();
    inpOpenAllInputDevs();
    ASSERT_TRUE(IHandler.joystickOpen);
    for (const Case &c : cases) {
        testEvPush(c.event);
        testEvPushKey(PlatKeyEscape); // ends a wait that went on
        uint32_t got = inpWaitFor(c.request);
        EXPECT_EQ(got, c.want ? c.want : 0x1010u) << c.what;
        EXPECT_EQ(testEvPending(), c.want ? 1 : 0) << c.what;
        testEvReset();
        testEvSetJoysticks(1, false, false);
        IHandler.joystickOpen = 1;
    }
}

TEST_F(InputTest, SwitchesSilenceTheirInputs) {
    inpTurnESC(0);
    inpTurnFunctionKey(0);
    inpTurnMouse(0);
    testEvPushKey(PlatKeyEscape);
    testEvPushKey(PlatKeyF5);
    testEvPushMouseButton(1);
    testEvPushMotion(5, 5);
    testEvPushJoyButton(0); // no joystick is open
    testEvPushKey(PlatKeyReturn);
    EXPECT_EQ(inpWaitFor(0x2F), 0x1020u);
    EXPECT_EQ(animatorRuns, 6); // one event a frame
}

TEST_F(InputTest, TimeOutAfterExactlyItsTicks) {
    inpSetWaitTicks(140);
    uint32_t delays = testPlatDelayCount();
    EXPECT_EQ(inpWaitFor(0x8B0), 0x800u);
    EXPECT_EQ(animatorRuns, 140);
    EXPECT_EQ(testPlatDelayCount() - delays, 140u); // one frame wait each, on the test clock
    // Wait ticks 0 or 1 end on the first tick; without the request bit no time-out.
    for (uint32_t t : {0u, 1u}) {
        animatorRuns = 0;
        inpSetWaitTicks(t);
        EXPECT_EQ(inpWaitFor(0x800), 0x800u);
        EXPECT_EQ(animatorRuns, 1);
    }
    inpSetWaitTicks(3);
    testEvPush(ev(PlatEvOther));
    testEvPush(ev(PlatEvOther));
    testEvPushKey(PlatKeyReturn); // arrives in the tick of the time-out
    EXPECT_EQ(inpWaitFor(0x820), 0x1820u);
}

TEST_F(InputTest, DelayRunsTheAnimatorEachTick) {
    inpDelay(0);
    inpDelay(-4);
    EXPECT_EQ(animatorRuns, 0);
    testEvPushKey(PlatKeyReturn);
    inpDelay(3);
    EXPECT_EQ(animatorRuns, 3);
    EXPECT_EQ(testEvPending(), 1); // input is not read
}

TEST_F(InputTest, MotionsInARowCountAsOneAndHoldNothingBack) {
    // A second of mouse movement and then Return: the motions go in one frame.
    for (int i = 0; i < 50; i++)
        testEvPushMotion(1, 0);
    testEvPushKey(PlatKeyReturn);
    EXPECT_EQ(inpWaitFor(InpSelect), 0x1020u);
    EXPECT_EQ(animatorRuns, 2);

    // Keys and buttons keep their order between the runs; each run goes by
    // the sum of its distances: 3 - 4 is to the left.
    testEvPushKey(PlatKeyUp);
    testEvPushMotion(3, 0);
    testEvPushMotion(-4, 1);
    testEvPushMouseButton(1);
    testEvPushMotion(0, -2);
    testEvPushMotion(0, -2);
    testEvPushKey(PlatKeyReturn);
    std::vector<uint32_t> got;
    for (int i = 0; i < 5; i++) {
        got.push_back(inpWaitFor(0x2F));
        if (i == 1) {
            EXPECT_EQ(testEvPending(), 4); // the run after the button waits
        }
    }
    EXPECT_EQ(got, (std::vector<uint32_t>{0x1001, 0x8006, 0x8020, 0x8001, 0x1020}));
    EXPECT_EQ(testEvPending(), 0);
}

TEST_F(InputTest, AQuitEndsEveryWaitAndStaysAsked) {
    // In a wait for input, behind a key that is not asked for.
    testEvPushKey('a');
    testEvPushQuit();
    testEvPushKey(PlatKeyEscape); // what a wait blind to the quit would end on
    EXPECT_THROW(inpWaitFor(InpSelect), InpQuit);
    EXPECT_THROW(inpWaitFor(InpSelect | InpTimeOut), InpQuit); // asked once, for good
    EXPECT_THROW(inpDelay(1), InpQuit);
    EXPECT_NO_THROW(inpDelay(0));

    // In a pause: the quit is found behind the keys, which stay queued.
    testEvReset();
    testEvPushKey(PlatKeyReturn);
    testEvPushQuit();
    animatorRuns = 0;
    EXPECT_THROW(inpDelay(5), InpQuit);
    EXPECT_EQ(animatorRuns, 0);
    EXPECT_EQ(testEvPending(), 1);

    // Among the events that a change of key repeat drops.
    testEvReset();
    testEvPushQuit();
    inpSetKeyRepeat(42);
    EXPECT_EQ(testEvPending(), 0);
    EXPECT_THROW(inpCheckQuit(), InpQuit);

    // Without a quit nothing is thrown.
    testEvReset();
    EXPECT_NO_THROW(inpCheckQuit());
    inpSetWaitTicks(2);
    EXPECT_EQ(inpWaitFor(InpTimeOut), 0x800u);
}

TEST_F(InputTest, KeyRepeatAndDevices) {
    int delay = 0, interval = 0;
    testEvKeyRepeat(&delay, &interval);
    EXPECT_EQ(delay, 750);
    EXPECT_EQ(interval, 60);
    testEvPushKey(PlatKeyReturn);
    inpSetKeyRepeat(0);
    testEvKeyRepeat(&delay, &interval);
    EXPECT_EQ(delay, 1000);
    EXPECT_EQ(interval, 30);
    EXPECT_EQ(testEvPending(), 0); // pending events are dropped
    inpSetKeyRepeat(0x120);        // only the low byte counts: 32 gives 750 and 30
    testEvKeyRepeat(&delay, &interval);
    EXPECT_EQ(delay, 750);
    EXPECT_EQ(interval, 30);

    EXPECT_TRUE(IHandler.escapeOn && IHandler.functionKeysOn && IHandler.mouseOn);
    EXPECT_EQ(IHandler.mouseAvailable, 1);
    EXPECT_EQ(IHandler.joystickOpen, 0); // no joystick there
    inpCloseAllInputDevs();
    EXPECT_FALSE(platJoystickWasInit());

    testEvSetJoysticks(1, true, false); // it will not open
    inpOpenAllInputDevs();
    EXPECT_EQ(IHandler.joystickOpen, 0);
    EXPECT_TRUE(platJoystickWasInit());
    inpCloseAllInputDevs();
    testEvSetJoysticks(1, false, true); // the subsystem will not start
    inpOpenAllInputDevs();
    EXPECT_EQ(IHandler.joystickOpen, 0);
    EXPECT_EQ(IHandler.escapeOn, 1);
    inpCloseAllInputDevs();
    testEvSetJoysticks(1, false, false);
    inpOpenAllInputDevs();
    EXPECT_TRUE(testEvJoystickIsOpen());
    inpCloseAllInputDevs();
    EXPECT_FALSE(testEvJoystickIsOpen());
    inpCloseAllInputDevs(); // twice is harmless
}

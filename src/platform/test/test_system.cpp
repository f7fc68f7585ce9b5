/*
 * Simulates the platform's clock for tests: platDelay returns without sleeping and adds its time
 * to the counter that platGetTicks reads.
 */
#include "platform/test/platform_test.h"
#include "platform/test/platform_test_video.h"

static uint32_t testTicks;
static uint32_t testDelays;
static bool testInitDone;
static void (*testDelayHook)(uint32_t ms);

void testPlatSetDelayHook(void (*hook)(uint32_t ms)) {
    testDelayHook = hook;
}

bool platInit() {
    testInitDone = true;
    return true;
}

void platQuit() {
    testInitDone = false;
    testEvClearQuit();
}

const char *platGetError() {
    return "test platform";
}

uint32_t platGetTicks() {
    return testTicks;
}

void platDelay(uint32_t ms) {
    // Runs before the clock and the count move on, so during the first delay the hook still reads
    // a count of 0.
    if (testDelayHook) testDelayHook(ms);
    testTicks += ms;
    testDelays++;
}

void testPlatSetTicks(uint32_t ticks) {
    testTicks = ticks;
}

void testPlatAdvance(uint32_t ms) {
    testTicks += ms;
}

uint32_t testPlatDelayCount() {
    return testDelays;
}

void testPlatResetClock() {
    testTicks = 0;
    testDelays = 0;
}

/*
 * Simulates an audio device without a thread of its own: opening stores the callback, and
 * testAudioPull runs it on the caller's thread. The pull holds the same mutex that platAudioLock
 * takes, which is recursive so that a callback may lock again. Opening needs platAudioInit first
 * and leaves the device paused, so a pull yields nothing until platAudioPause(false).
 */
#include <mutex>

#include "platform/test/platform_test_audio.h"

namespace {
std::recursive_mutex testAudioMutex;
bool testInitDone, testOpen, testPaused = true, testFailInit, testFailOpen;
int testFreq, testSamples, testDepth;
PlatAudioCallback testCallback;
void *testUser;
void (*testLockHook)(int);
} // namespace

bool platAudioInit() {
    if (testFailInit) return false;
    testInitDone = true;
    return true;
}

void platAudioQuit() {
    testInitDone = false;
}

bool platAudioWasInit() {
    return testInitDone;
}

bool platAudioOpen(int freq, int samples, PlatAudioCallback callback, void *user) {
    // A second open is refused until platAudioClose or a reset.
    if (testFailOpen || testOpen || !testInitDone) return false;
    testOpen = true;
    testPaused = true;
    testFreq = freq;
    testSamples = samples;
    testCallback = callback;
    testUser = user;
    return true;
}

void platAudioPause(bool pause) {
    testPaused = pause;
}

void platAudioLock() {
    testAudioMutex.lock();
    // Changed only while the mutex is held. The hook gets 1 for an outer lock and 2 for one nested
    // in it.
    testDepth++;
    if (testLockHook) testLockHook(testDepth);
}

void platAudioUnlock() {
    testDepth--;
    testAudioMutex.unlock();
}

void platAudioClose() {
    std::lock_guard<std::recursive_mutex> guard(testAudioMutex);
    testOpen = false;
    testPaused = true;
    testCallback = nullptr;
}

void testAudioReset() {
    std::lock_guard<std::recursive_mutex> guard(testAudioMutex);
    testInitDone = testOpen = testFailInit = testFailOpen = false;
    testPaused = true;
    testFreq = testSamples = 0;
    testCallback = nullptr;
    testUser = nullptr;
    testLockHook = nullptr;
}

void testAudioFailInit(bool fail) {
    testFailInit = fail;
}
void testAudioFailOpen(bool fail) {
    testFailOpen = fail;
}
bool testAudioIsOpen() {
    return testOpen;
}
bool testAudioIsPaused() {
    return testPaused;
}
int testAudioFreq() {
    return testFreq;
}
int testAudioSamples() {
    return testSamples;
}
int testAudioLockDepth() {
    return testDepth;
}
void testAudioOnLock(void (*hook)(int depth)) {
    testLockHook = hook;
}

bool testAudioPull(uint8_t *out, int len) {
    // Takes the mutex directly, so neither testDepth nor the lock hook notices a pull.
    std::lock_guard<std::recursive_mutex> guard(testAudioMutex);
    if (!testOpen || testPaused || !testCallback) return false;
    testCallback(testUser, out, len);
    return true;
}

// Controls of the test audio device. Nothing runs on its own: a test pulls
// the callback by hand, as the audio thread would, under the device's lock.
#pragma once

#include <cstdint>

#include "platform/platform_audio.h"

void testAudioReset();             // closed, not started, no failures set
void testAudioFailInit(bool fail); // platAudioInit reports failure
void testAudioFailOpen(bool fail); // platAudioOpen reports failure
bool testAudioIsOpen();
bool testAudioIsPaused();
int testAudioFreq();
int testAudioSamples();
int testAudioLockDepth(); // > 0 while the game side holds the lock
// Runs the callback once for len bytes, under the lock; false when no
// device is open or it is paused (the output is then left untouched).
bool testAudioPull(uint8_t *out, int len);
// Lets a test see whether the lock is held at the moment some code runs.
void testAudioOnLock(void (*hook)(int depth));

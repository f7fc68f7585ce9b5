// Controls of the test implementation of the platform layer. The clock is
// virtual: platDelay advances it instead of sleeping, so timed waits run at
// full speed and can be counted.
#pragma once

#include "platform/platform.h"

void testPlatSetTicks(uint32_t ticks);
void testPlatAdvance(uint32_t ms); // time passing outside any delay
uint32_t testPlatDelayCount();     // platDelay calls since the last reset
void testPlatResetClock();
// Called at the start of every platDelay (NULL: none), e.g. to act on the n-th wait.
void testPlatSetDelayHook(void (*hook)(uint32_t ms));

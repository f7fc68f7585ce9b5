// The end-to-end tests run the whole program on the test platform and watch
// it from its first frame wait after start-up: by then every module is up
// (the object store exists), the intro is over and the outer loop waits for
// the player. The program itself knows nothing of it.
#pragma once

#include "data/dataappl.h"
#include "platform/test/platform_test.h"

namespace gameStart {
inline void (*pending)() = nullptr;
inline void onDelay(uint32_t) {
    if (!pending || !objHash[0]) return;
    void (*fn)() = pending;
    pending = nullptr;
    fn();
}
} // namespace gameStart

// Calls fn once, at the first frame wait of the game after its modules are
// up; nullptr takes back a call that has not happened.
inline void testOnGameStarted(void (*fn)()) {
    gameStart::pending = fn;
    testPlatSetDelayHook(fn ? gameStart::onDelay : nullptr);
}

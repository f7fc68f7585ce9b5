// A quit request of the environment, for runs that have no window to close.
#pragma once

// True once per frame wait from the frame DERBRAK_QUIT_AFTER_FRAME names on.
bool sdlTakeQuitRequest();

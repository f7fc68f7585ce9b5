// gfx_window_show [2x|linear2x]: opens the game's screen through SDL on the
// sample world, draws the sample screen and keeps it up for about five
// seconds, or until a key or a click.
#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "base/disk.h"
#include "gfx/input.h"
#include "platform/platform.h"
#include "sample_screen.h"

int main(int argc, char **argv) {
    hxDefaultSettings();
    setup.debugLevel = 0;
    if (argc > 1)
        setup.gfxMode = strcmp(argv[1], "2x") == 0 ? 1 : strcmp(argv[1], "linear2x") == 0 ? 2 : 0;
    const char *root = getenv("DERBRAK_ROOTDIR");
    dskSetRootPath(root ? root : DERBRAK_WORLD_DIR);
    if (!platInit()) return 1;
    gfxInit();
    gfxSetCaption("Zar Brak!");
    inpOpenAllInputDevs();
    gfxCollToMem(GFX_COLL_STD0, &StdRP0InMem);
    gfxCollToMem(GFX_COLL_STD1, &StdRP1InMem);
    showSampleScreen();
    inpSetWaitTicks(250);
    inpWaitFor(InpTimeOut | InpSelect | InpEscape | InpRightButton);
    inpCloseAllInputDevs();
    gfxDone();
    platQuit();
    return 0;
}

// derbrak: the Linux program. Reads the command line, brings the modules up
// in their fixed order, runs the game and shuts down.
#include <cstdio>
#include <cstdlib>

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/random.h"
#include "base/text.h"
#include "platform/platform.h"

int main(int argc, char **argv) {
    int status = hxParseOptions(argc, argv);
    if (status >= 0) return status;

    errSetShutdownHook(hxDone);
    hxSetDoneStep(DoneRnd, rndDone);

    // 1. random numbers, keyboard buffer
    rndInit();

    // 2. data root
    const char *root = getenv("DERBRAK_ROOTDIR");
    dskSetRootPath(root ? root : ".");

    // 3. the platform with no subsystem; each module opens what it needs
    if (!platInit()) DebugMsg(0, ModuleBase, "Could not start: %s", platGetError());

    // 4. the log
    if (setup.debugLevel < 2)
        pcErrOpen(1, nullptr);
    else
        pcErrOpen(2, "debug.txt");

    // 5. audio

    // 6. work buffers
    hxAllocStdBuffers();

    // 7. screen and window caption

    // 8. music and sound effects

    // 9. intro

    // 10. input devices

    // 11. texts in the detected language, edition
    txtInit(DetectLanguage());
    hxDetectEdition();
    DebugMsg(2, ModuleBase, "Detected Version: Zar Brak! %s %s", setup.addOn ? "Arvenpak" : "",
             setup.cdEdition ? "CD-ROM" : "");

    // 12. animations, object database, plan system

    // 13. standard pictures
    CurrentBackground = 21;

    // 14. the outer game loop (not there yet)

    hxDone();
    return 0;
}

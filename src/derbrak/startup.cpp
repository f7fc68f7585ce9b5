// The start-up of derbrak: reads the command line, brings the modules up in
// their fixed order, runs the game and shuts down. The program's main only
// calls it, so the tests can run the whole game on the test platform.
#include <cstdio>
#include <cstdlib>

#include "base/base.h"
#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/random.h"
#include "base/text.h"
#include "data/dataappl.h"
#include "data/datahooks.h"
#include "derbrak/startup.h"
#include "gameplay/gp_bubble.h"
#include "gameplay/gp_dialog.h"
#include "gameplay/gp_main.h"
#include "gameplay/gp_handlers.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "gfx/intro.h"
#include "landscap/init.h"
#include "platform/platform.h"
#include "sound/sound.h"

void (*hxBeforeMainLoop)();

int hxMain(int argc, char **argv) {
    int status = hxParseOptions(argc, argv);
    if (status >= 0) return status;

    errSetShutdownHook(hxDone);
    hxSetDoneStep(DoneRnd, rndDone);

    // 1. random numbers, keyboard buffer
    rndInit();
    inpClearKbBuffer();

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
    hxSetDoneStep(DoneFX, [] { sndDoneFX(); });
    hxSetDoneStep(DoneMusic, sndDone);
    hxSetDoneStep(DoneAudio, RemoveAudio);
    InitAudio();

    // 6. work buffers
    hxAllocStdBuffers();

    // 7. screen and window caption
    gfxInit();
    gfxSetCaption("Zar Brak!");

    // 8. music and sound effects
    sndInit();
    if (!(GamePlayMode & PlayModeNoFX)) sndInitFX();

    // 9. intro
    // With DERBRAK_INTRO_MS the title tune alone stands in for the intro,
    // for that many milliseconds (the sound tests use it).
    if (const char *introMs = getenv("DERBRAK_INTRO_MS")) {
        sndPlaySound("title.bk");
        platDelay(uint32_t(atoi(introMs)));
    } else {
        ShowIntro();
    }

    // 10. input devices
    inpOpenAllInputDevs();

    // 11. texts in the detected language, edition
    txtInit(DetectLanguage());
    hxDetectEdition();
    DebugMsg(2, ModuleBase, "Detected Version: Zar Brak! %s %s", setup.addOn ? "Arvenpak" : "",
             setup.cdEdition ? "CD-ROM" : "");

    // 12. animations, object database, plan system
    hxSetDoneStep(DoneAnim, CloseAnimHandler);
    InitAnimHandler();
    dbInit();
    // The rules speak through the scene animation and the bubbles.
    hxRuleHooks.StopAnim = StopAnim;
    hxRuleHooks.SetBubbleType = SetBubbleType;
    hxRuleHooks.Say = Say;
    lsRegister();
    hxSetDoneStep(DonePlan, [] { gpHandlers.plDone(); });
    gpHandlers.plInit();

    // 13. standard pictures
    gfxCollToMem(128, &StdRP0InMem);
    gfxCollToMem(129, &StdRP1InMem);
    CurrentBackground = 21;

    // 14. the outer game loop
    if (hxBeforeMainLoop) hxBeforeMainLoop();
    MainLoop();

    hxDone();
    return 0;
}

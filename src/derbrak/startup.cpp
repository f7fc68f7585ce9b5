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
#include "gameplay/gp_load.h"
#include "gfx/anim.h"
#include "gfx/gfx.h"
#include "gfx/input.h"
#include "gfx/intro.h"
#include "landscap/init.h"
#include "planning/prepare.h"
#include "scenes/scenes.h"
#include "platform/platform.h"
#include "sound/sound.h"

int hxMain(int argc, char **argv) {
    int status = hxParseOptions(argc, argv);
    if (status >= 0) return status;

    errSetShutdownHook(hxDone);
    // The layers above the adventure engine plug their handlers in.
    plRegister();
    scRegister();
    hxSetDoneStep(DoneRnd, rndDone);

    // 1. random numbers, keyboard buffer
    rndInit();
    inpClearKbBuffer();

    // 2. data root
    dskSetRootPath(hxRootPath(getenv("DERBRAK_ROOTDIR")));

    // 3. the platform with no subsystem; each module opens what it needs
    if (!platInit()) DebugMsg(0, ModuleBase, "Could not start: %s", platGetError());

    // 4. the log
    if (setup.debugLevel < 2)
        pcErrOpen(1, nullptr);
    else
        pcErrOpen(2, "debug.txt");
    // A save that a crash or a kill interrupted is finished or undone.
    gpRecoverSaves();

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
    // A quit asked for meanwhile ends the program here.
    try {
        if (const char *introMs = getenv("DERBRAK_INTRO_MS")) {
            sndPlaySound("title.bk");
            platDelay(uint32_t(atoi(introMs)));
        } else {
            ShowIntro();
        }
        inpCheckQuit();
    } catch (const InpQuit &) {
        hxDone();
        return 0;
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
    gfxCollToMem(GFX_COLL_STD0, &StdRP0InMem);
    gfxCollToMem(GFX_COLL_STD1, &StdRP1InMem);
    CurrentBackground = GP_PICT_MENU_BAR;

    // 14. the outer game loop
    MainLoop();

    hxDone();
    return 0;
}

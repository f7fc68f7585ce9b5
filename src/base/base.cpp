/*
 * Holds the program's global settings and play mode, fills them from the command line, owns the
 * two shared work buffers, and takes the program down in a fixed order. Option parsing starts from
 * the defaults and then lets flags override them; edition detection later writes two more fields
 * of the same settings. Other modules register their cleanup as numbered steps, which the shutdown
 * runs before it frees the buffers, reports leaked pool memory and closes the error log and the
 * platform.
 */
#include "base/base.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/disk.h"
#include "base/error.h"
#include "base/memory.h"
#include "base/text.h"
#include "platform/platform.h"

Settings setup;
uint32_t GamePlayMode;
uint8_t *StdBuffer1;
uint8_t *StdBuffer0;
uint16_t CurrentBackground;
uint32_t CDRomInstalled;

const uint8_t hxPermanentColors[7][3] = {
    {116, 224, 142}, {224, 224, 224}, {55, 12, 32}, {128, 29, 75},
    {170, 170, 170}, {104, 104, 104}, {0, 0, 0},
};

void hxDefaultSettings() {
    // Fields not set below fall back to their values in a fresh Settings, so nothing of an earlier
    // parse survives.
    setup = Settings{};
    setup.fullscreen = 1;
    setup.sfxVolume = 255;
    setup.musicVolume = 255;
    setup.debugLevel = 1;
    // The play mode lies outside Settings and the -t letters are OR-ed into it, so it needs its
    // own reset.
    GamePlayMode = 0;
}

void hxPrintUsage() {
    puts("Zar Brak! - SDL Port\n"
         "A crime adventure with a burglary planner, for Linux on SDL 1.2.\n");
    puts("Syntax:\n"
         "\tderbrak [-h] [-d[<num>]] [-f] [-m<num>] [-s<num>]\n"
         "Flags:\n"
         "\t-d[<num>]  - enable debug output (debug level [1])\n"
         "\t-f         - fullscreen mode\n"
         "\t-g<mode>   - graphics mode (normal,2x,linear2x)\n"
         "\t-h         - show help\n"
         "\t-m<num>    - set music volume to <num> (0-255)\n"
         "\t-s<num>    - set sfx volume to <num> (0-255)\n"
         "\t-t         - trainer\n");
}

// Text without a leading number counts as 0: "300" gives 255, "-5" and "" give 0.
static int32_t hxClampVolume(const char *value) {
    int v = atoi(value);
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// Returns -1 when the program should go on, otherwise an exit code: 0 after -h, 1 after an unknown
// flag. Arguments without a leading dash are skipped, and a value must be joined to its letter, as
// in "-m128".
int hxParseOptions(int argc, char **argv) {
    hxDefaultSettings();
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (arg[0] != '-') continue;
        const char *value = arg + 2;
        switch (arg[1]) {
        case 'd': {
            int level = atoi(value);
            setup.debugLevel = level > 0 ? uint32_t(level) : 0;
            break;
        }
        case 'f':
            setup.fullscreen = 1;
            break;
        case 'g':
            if (strcmp(value, "2x") == 0)
                setup.gfxMode = 1;
            else if (strcmp(value, "linear2x") == 0)
                setup.gfxMode = 2;
            break;
        case 'h':
            hxPrintUsage();
            return 0;
        case 'm':
            setup.musicVolume = hxClampVolume(value);
            break;
        case 's':
            setup.sfxVolume = hxClampVolume(value);
            break;
        case 't':
            // Letters combine in one argument: "-tfx" sets the trainer and no-effects bits.
            // Unknown letters are ignored.
            for (const char *c = value; *c; c++) {
                switch (*c) {
                case 'd':
                    GamePlayMode |= PlayModeDemo | PlayModeSkipStory;
                    break;
                case 's':
                    GamePlayMode |= PlayModeSkipStory;
                    break;
                case 'f':
                    GamePlayMode |= PlayModeTrainer;
                    break;
                case 'l':
                    GamePlayMode |= PlayModeDesign;
                    break;
                case 'g':
                    GamePlayMode |= PlayModeGuardEdit;
                    break;
                case 'x':
                    GamePlayMode |= PlayModeNoFX;
                    break;
                case 'c':
                    GamePlayMode |= PlayModeNoCollision;
                    break;
                default:
                    break;
                }
            }
            break;
        default:
            hxPrintUsage();
            return 1;
        }
    }
    return -1;
}

const char *hxRootPath(const char *value) {
    // An empty value would put every path at the top of the file system.
    return value && *value ? value : ".";
}

// The first letter whose file is found wins, so with both "e" and "f" present the result is 'e'.
// Returns 0 when none is found.
char DetectLanguage() {
    DebugMsg(2, ModuleBase, "Detecting Language...");
    for (char letter : {'d', 'e', 'f', 's'}) {
        char name[32], path[DSK_PATH_MAX];
        snprintf(name, sizeof(name), "hxmaine%c.txt", letter);
        if (dskBuildPathName(0, "texts", name, path)) {
            DebugMsg(2, ModuleBase, "Detected Language: '%c'", letter);
            return letter;
        }
    }
    DebugMsg(0, ModuleBase, "Could not detect language!");
    return 0;
}

void hxDetectEdition() {
    static const struct {
        const char *key;
        uint8_t addOn, cd;
    } editions[] = {
        {"BITTE_WARTEN_PC_CD_ROM_ARVEN", 1, 1},
        {"BITTE_WARTEN_PC_ARVEN", 1, 0},
        {"BITTE_WARTEN_PC_CD_ROM", 0, 1},
        {"BITTE_WARTEN_PC", 0, 0},
    };
    // Rows are tried from the top and the first key present decides; without a match both fields
    // keep their values.
    for (const auto &e : editions) {
        if (txtKeyExists(TXT_STATUS, e.key)) {
            setup.addOn = e.addOn;
            setup.cdEdition = e.cd;
            return;
        }
    }
}

void hxAllocStdBuffers() {
    if (!StdBuffer1) StdBuffer1 = static_cast<uint8_t *>(HXAllocMem(STD_BUFFER1_SIZE, 1));
    if (!StdBuffer0) StdBuffer0 = static_cast<uint8_t *>(HXAllocMem(STD_BUFFER0_SIZE, 1));
}

void ClearStdBuffer(void *buffer) {
    // The pointer tells which size applies; other pointers are ignored. The null test matters
    // before allocation, when a null argument would equal the unset buffer.
    if (buffer && buffer == StdBuffer0) memset(StdBuffer0, 0, STD_BUFFER0_SIZE);
    if (buffer && buffer == StdBuffer1) memset(StdBuffer1, 0, STD_BUFFER1_SIZE);
}

// Indexed by DoneStep, so cleanup follows the enum's order, not the order of registration.
// Registering a step again replaces its function.
static void (*hxDoneSteps[DoneStepCount])();
static bool hxDoneFlag;

void hxSetDoneStep(DoneStep step, void (*done)()) {
    if (step < DoneStepCount) hxDoneSteps[step] = done;
}

void hxResetDone() {
    hxDoneFlag = false;
    for (auto &step : hxDoneSteps)
        step = nullptr;
}

void hxDone() {
    if (hxDoneFlag) return;
    // Set before the steps run, so a step that ends up calling hxDone again returns at once.
    hxDoneFlag = true;
    for (auto step : hxDoneSteps)
        if (step) step();
    if (setup.cdAudio && CDRomInstalled) {
        CDROM_StopAudioTrack();
        CDROM_UnInstall();
    }
    HXFreeMem(StdBuffer1, STD_BUFFER1_SIZE);
    HXFreeMem(StdBuffer0, STD_BUFFER0_SIZE);
    StdBuffer1 = StdBuffer0 = nullptr;
    // Both buffers are freed by now, so whatever is still counted was left by someone else.
    if (int32_t dirty = memGetAllocatedMem())
        DebugMsg(2, ModuleBase, "Attention: dirty mem: %ld bytes!!!", long(dirty));
    else
        DebugMsg(2, ModuleBase, "all mem returned to pool");
    // Closed only after the last message above.
    pcErrClose();
    platQuit();
}

// The CD calls are stubs: installing reports 1 and the others do nothing.
uint32_t CDROM_Install() {
    return 1;
}
void CDROM_UnInstall() {}
void CDROM_WaitForMedia() {}
void CDROM_PlayAudioSequence(uint8_t, uint32_t, uint32_t) {}
void CDROM_StopAudioTrack() {}

// Start-up pieces of the program: the settings from the command line, the
// play-mode bits, the shared work buffers, language and edition detection,
// and the shutdown with its fixed order of done steps.
#pragma once

#include <cstdint>

struct Settings {
    uint8_t fullscreen;  // -f; also the default
    uint8_t addOn;       // add-on edition, set by edition detection
    uint8_t cdEdition;   // CD edition, set by edition detection
    int32_t sfxVolume;   // -s, 0..255
    int32_t musicVolume; // -m, 0..255
    uint32_t debugLevel; // -d
    uint8_t cdAudio;     // never set in derbrak
    int32_t gfxMode;     // -g: 0 normal, 1 "2x", 2 "linear2x"
};
extern Settings setup;

enum PlayModeFlags : uint32_t {
    PlayModeSkipStory = 0x0001,
    PlayModeDemo = 0x0004,
    PlayModeDesign = 0x0008,
    PlayModeGuardEdit = 0x0010,
    PlayModeTrainer = 0x0080,
    PlayModeNoFX = 0x0800,
    PlayModeNoCollision = 0x1000,
};
extern uint32_t GamePlayMode;

constexpr uint32_t STD_BUFFER1_SIZE = 0xF400;
constexpr uint32_t STD_BUFFER0_SIZE = 44800;
extern uint8_t *StdBuffer1;
extern uint8_t *StdBuffer0;
extern uint16_t CurrentBackground;
extern uint32_t CDRomInstalled;

// Scene ids that end the scene loop.
constexpr uint32_t SCENE_RESTART_ID = 0x2B40000;
constexpr uint32_t SCENE_QUIT_ID = 0x3C0000;

// Command line. hxParseOptions fills setup and GamePlayMode from argv;
// it returns -1 to go on, or the exit status (0 after -h, 1 after an
// unknown option) once the banner and usage are printed.
void hxDefaultSettings();
int hxParseOptions(int argc, char **argv);
void hxPrintUsage();

// The data root from the value of DERBRAK_ROOTDIR: unset or empty is the
// current folder.
const char *hxRootPath(const char *value);

char DetectLanguage();
void hxDetectEdition();

void hxAllocStdBuffers();
void ClearStdBuffer(void *buffer);

// The fixed colours 248..254 as 8-bit components (r, g, b for each).
extern const uint8_t hxPermanentColors[7][3];

// Shutdown. Each module plugs its done function into its slot; hxDone
// calls them in slot order, at most once per program run.
enum DoneStep : uint32_t {
    DonePlan,
    DoneFX,
    DoneMusic,
    DoneAudio,
    DoneDb,
    DoneAnim,
    DoneTxt,
    DoneInput,
    DoneGfx,
    DoneRnd,
    DoneStepCount,
};
void hxSetDoneStep(DoneStep step, void (*done)());
void hxDone();
// Clears the done flag and the steps again (tests that start the program twice).
void hxResetDone();

// CD audio: derbrak has none; these keep the callers' shape.
uint32_t CDROM_Install();
void CDROM_UnInstall();
void CDROM_WaitForMedia();
void CDROM_PlayAudioSequence(uint8_t track, uint32_t startFrame, uint32_t endFrame);
void CDROM_StopAudioTrack();

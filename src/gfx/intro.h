// The intro: five IFF ANIM files of the intropix folder, each a first
// picture followed by byte vertical deltas (method 5), played double
// buffered with paced frame waits, fades between the files, the church
// bell at fixed frames and the title music from a fixed frame on.
#pragma once

#include <cstdint>

struct IntroFile {
    const char *name;
    uint16_t frames;     // frames shown
    uint16_t frameWaits; // gfxWaitTOF calls per frame
};

// The files in playing order.
constexpr uint32_t INTRO_FILE_COUNT = 5;
extern const IntroFile IntroFiles[INTRO_FILE_COUNT];

// (file, frame) after which "church.voc" starts.
struct IntroSync {
    int32_t file, frame;
};
constexpr uint32_t INTRO_SYNC_COUNT = 6;
// (Not called sync: that is a C library function.)
extern const IntroSync introSync[INTRO_SYNC_COUNT];

constexpr int32_t INTRO_MUSIC_FILE = 1;
constexpr int32_t INTRO_MUSIC_FRAME = 62;

// The work area that holds one file image (behind its 8-byte header).
constexpr uint32_t INTRO_XMS_SIZE = 0xCC800;
constexpr uint32_t INTRO_ROW_BYTES = 320;
constexpr uint32_t INTRO_COLUMNS = 40; // of 8 pixels each

// Applies the data of one DLTA chunk to a picture of rows of 320 pixels.
// Plane offsets or operations that run past the data end that plane;
// rows at or past the given count are not written.
void animApplyDLTA(const uint8_t *data, uint32_t size, uint8_t *pixels, uint32_t rows);

// The file image the next gfxDecodeDLTA reads from, and its read position.
void introSetImage(const uint8_t *image, uint32_t size, uint32_t position);
uint32_t introReadPosition();
// Finds the form at the read position, moves past it and applies its DLTA
// to the pixels (length bytes, rows of 320). False when no further form
// is in the image: the file's data have ended.
bool gfxDecodeDLTA(uint8_t *pixels, uint32_t length);

void ShowIntro();

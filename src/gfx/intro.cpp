// The intro player and its ANIM delta decoder. Every byte of a file image
// is read through a bounded view: a short or damaged file plays as far as
// its data go, nothing is read or written outside a buffer.
#include "gfx/intro.h"

#include <cstdlib>
#include <cstring>

#include "base/base.h"
#include "base/byteview.h"
#include "base/disk.h"
#include "base/error.h"
#include "gfx/gfx.h"
#include "gfx/iff.h"
#include "platform/platform_events.h"
#include "sound/sound.h"

const IntroFile IntroFiles[INTRO_FILE_COUNT] = {
    {"an1_1.anm", 9, 60},   {"an2_4.anm", 67, 17},  {"an3_11.anm", 196, 7},
    {"an4_11.anm", 500, 7}, {"an5_11.anm", 180, 7},
};

const IntroSync introSync[INTRO_SYNC_COUNT] = {
    {0, 1}, {0, 5}, {1, 2}, {1, 27}, {1, 39}, {1, 53},
};

namespace {

const uint8_t *introImage;
uint32_t introSize;
uint32_t introPos;

// Offset of the first match of id in [from, end); -1 when none.
int64_t findId(const uint8_t *image, uint64_t from, uint64_t end, const char *id) {
    for (uint64_t i = from; i + 4 <= end; i++)
        if (memcmp(image + i, id, 4) == 0) return int64_t(i);
    return -1;
}

} // namespace

void animApplyDLTA(const uint8_t *data, uint32_t size, uint8_t *pixels, uint32_t rows) {
    if (!data || !pixels) return;
    ByteView offsets(data, size);
    for (uint32_t plane = 0; plane < 8; plane++) {
        uint32_t offset = offsets.u32be();
        if (!offsets.ok()) return;
        if (offset == 0) continue; // plane unchanged
        if (offset >= size) continue;
        ByteView ops(data + offset, size - offset);
        const uint8_t bit = uint8_t(1u << plane);
        for (uint32_t column = 0; column < INTRO_COLUMNS && ops.ok(); column++) {
            uint8_t *base = pixels + column * 8;
            auto put = [&](uint32_t row, uint8_t value) {
                if (row < rows) gfxPlaneToChunky(base + row * INTRO_ROW_BYTES, value, bit);
            };
            uint32_t count = ops.u8();
            uint32_t row = 0;
            for (uint32_t i = 0; i < count && ops.ok(); i++) {
                uint8_t op = ops.u8();
                if (!ops.ok()) break;
                if (op == 0) { // same: one value into n rows
                    uint32_t n = ops.u8();
                    uint8_t value = ops.u8();
                    if (!ops.ok()) break;
                    for (uint32_t k = 0; k < n; k++)
                        put(row++, value);
                } else if (op & 0x80) { // unique: n values, one a row
                    uint32_t n = op & 0x7F;
                    for (uint32_t k = 0; k < n; k++) {
                        uint8_t value = ops.u8();
                        if (!ops.ok()) break;
                        put(row++, value);
                    }
                } else { // skip
                    row += op;
                }
            }
        }
    }
}

void introSetImage(const uint8_t *image, uint32_t size, uint32_t position) {
    introImage = image;
    introSize = image ? size : 0;
    introPos = position;
}

uint32_t introReadPosition() {
    return introPos;
}

bool gfxDecodeDLTA(uint8_t *pixels, uint32_t length) {
    uint64_t at = introPos;
    if (!introImage || at + 8 > introSize) return false;
    ByteView header(introImage, introSize);
    header.seek(size_t(at) + 4);
    uint64_t formLength = header.u32be();
    uint64_t content = at + 8;
    // The next form follows without a pad byte; a form that claims more
    // than the image holds ends with the image.
    uint64_t end = content + formLength;
    if (end > introSize) end = introSize;
    introPos = uint32_t(end);

    int64_t match = findId(introImage, content, end, "DLTA");
    if (match < 0) return true;
    ByteView chunk(introImage, size_t(end));
    chunk.seek(size_t(match) + 4);
    uint64_t chunkLength = chunk.u32be();
    uint64_t data = uint64_t(match) + 8;
    if (data > end) return true;
    uint64_t dataSize = end - data;
    if (chunkLength < dataSize) dataSize = chunkLength;
    animApplyDLTA(introImage + data, uint32_t(dataSize), pixels, length / INTRO_ROW_BYTES);
    return true;
}

namespace {

// True when the player asked to end the intro; other events are dropped.
bool introAborted() {
    PlatEvent ev;
    bool abort = false;
    while (platPollEvent(&ev)) {
        switch (ev.type) {
        case PlatEvKeyDown:
        case PlatEvMouseDown:
        case PlatEvJoyButtonDown:
        case PlatEvQuit:
            abort = true;
            break;
        default:
            break;
        }
        if (abort) break;
    }
    return abort;
}

// Reads a file behind its 8-byte header into the work area; the number of
// bytes kept is the form's length cut to the work area and to the file.
uint32_t introLoad(const char *path, uint8_t *work) {
    uint32_t fileLength = dskFileLength(path);
    DiskFile *file = dskOpen(path, "rb");
    uint32_t kept = 0;
    if (fileLength >= 8) {
        uint8_t header[8];
        dskRead(file, header, 8);
        ByteView v(header, 8);
        v.skip(4); // form id
        uint32_t length = v.u32be();
        kept = length;
        if (kept > INTRO_XMS_SIZE) kept = INTRO_XMS_SIZE;
        if (kept > fileLength - 8) kept = fileLength - 8;
        if (kept) dskRead(file, work, kept);
    }
    dskClose(file);
    return kept;
}

} // namespace

void ShowIntro() {
    uint8_t *work = static_cast<uint8_t *>(malloc(INTRO_XMS_SIZE));
    if (!work) ErrorMsg(ErrNoMemory, ModuleGfx, 1);
    MemRastPort ports[2] = {};
    gfxInitMemRastPort(&ports[0], SCREEN_WIDTH, SCREEN_HEIGHT);
    gfxInitMemRastPort(&ports[1], SCREEN_WIDTH, SCREEN_HEIGHT);
    GC gc;
    gfxInitGC(&gc, 0, 0, 320, 200, 0, 255, nullptr);
    gfxSetColorRange(0, 255);
    Palette black;
    memset(black, 0, sizeof(black));
    const uint32_t portBytes = uint32_t(SCREEN_WIDTH) * SCREEN_HEIGHT;

    bool aborted = false;
    for (uint32_t i = 0; i < INTRO_FILE_COUNT && !aborted; i++) {
        char path[DSK_PATH_MAX];
        if (!dskBuildPathName(0, "intropix", IntroFiles[i].name, path)) continue;
        uint32_t size = introLoad(path, work);
        // Too short to hold the header of its first picture: nothing to play.
        if (size < 12) continue;

        gfxChangeColors(nullptr, 20, GFX_FADE_OUT, black);
        gfxClearArea(nullptr);

        // The first picture: the ILBM form at image offset 4.
        ByteView v(work, size);
        v.seek(8);
        uint64_t firstLength = v.u32be();
        uint64_t ilbmSize = firstLength + 8;
        if (ilbmSize > size - 4) ilbmSize = size - 4;
        const uint8_t *ilbm = work + 4;
        gfxReadCMAP(ilbm, uint32_t(ilbmSize), ScratchRP.palette);
        gfxDecodeILBMBody(ilbm, uint32_t(ilbmSize), ScratchRP.pixels, portBytes);
        gfxScratchToMem(&ports[0]);
        gfxScratchToMem(&ports[1]);
        uint64_t firstDelta = 12 + firstLength;
        introSetImage(work, size, firstDelta > size ? size : uint32_t(firstDelta));

        for (int32_t j = 0; j < IntroFiles[i].frames; j++) {
            if (introAborted()) {
                gfxChangeColors(nullptr, 1, GFX_FADE_OUT, nullptr);
                aborted = true;
                break;
            }
            MemRastPort *shown = &ports[j & 1];
            gfxScreenFreeze();
            gfxBlit(&gc, shown, 0, 0, 0, 0, 320, 240, 0);
            if (j == 0) gfxChangeColors(nullptr, 20, GFX_FADE_IN, ScratchRP.palette);
            gfxScreenThaw(&gc, 0, 0, 320, 240);
            for (uint32_t w = 0; w < IntroFiles[i].frameWaits; w++)
                gfxWaitTOF();

            // Each delta turns the picture two frames old into the next one.
            bool more = gfxDecodeDLTA(ports[(j + 1) & 1].pixels, portBytes);

            for (const IntroSync &cue : introSync) {
                if (cue.file == int32_t(i) && cue.frame == j) {
                    sndPrepareFX("church.voc");
                    sndPlayFX();
                }
            }
            if (int32_t(i) == INTRO_MUSIC_FILE && j == INTRO_MUSIC_FRAME) sndPlaySound("title.bk");
            if (!more) break; // the file's data end here
        }
        if (!aborted) gfxChangeColors(nullptr, 1, GFX_FADE_OUT, nullptr);
    }

    gfxClearArea(nullptr);
    if (setup.cdAudio) CDROM_StopAudioTrack();
    introSetImage(nullptr, 0, 0);
    gfxDoneMemRastPort(&ports[0]);
    gfxDoneMemRastPort(&ports[1]);
    free(work);
}

// IFF ILBM decoding. The whole file image is read through one bounded view,
// so a short or damaged file is decoded as far as its bytes go.
#include "gfx/iff.h"

#include <cstdlib>
#include <cstring>

#include "base/byteview.h"
#include "base/disk.h"
#include "gfx/gfx.h"

constexpr uint32_t ILBM_MAX_ROWS = 192; // taller pictures keep only their first 192 rows

static bool isIlbm(const uint8_t *image, uint32_t size) {
    return image && size >= 12 && memcmp(image + 8, "ILBM", 4) == 0;
}

// Offset of the first match of the four characters at or after from; -1 when none.
static int64_t findChunk(const uint8_t *image, uint32_t size, uint32_t from, const char *id) {
    if (!image || size < 4) return -1;
    for (uint32_t i = from; i + 4 <= size; i++)
        if (memcmp(image + i, id, 4) == 0) return i;
    return -1;
}

bool iffGetSize(const uint8_t *image, uint32_t size, uint16_t *width, uint16_t *height) {
    if (!isIlbm(image, size)) return false;
    ByteView v(image, size);
    v.seek(20);
    uint16_t w = v.u16be(), h = v.u16be();
    if (!v.ok()) return false;
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

bool gfxReadCMAP(const uint8_t *image, uint32_t size, uint8_t *palette) {
    int64_t at = findChunk(image, size, 0, "CMAP");
    if (at < 0) return false;
    ByteView v(image, size);
    v.seek(size_t(at) + 4);
    uint32_t length = v.u32be();
    uint32_t count = length < 768 ? length : 768;
    if (count > v.remaining()) count = uint32_t(v.remaining());
    memset(palette, 0, 768);
    v.read(palette, count);
    return true;
}

namespace {

struct PlaneRowWriter {
    uint8_t *dest;
    uint32_t length, stride;
    uint32_t rowStart; // offset of the row in dest
    uint8_t bit;

    void put(uint32_t byteIndex, uint8_t value) {
        if (!value) return;
        uint32_t x0 = byteIndex * 8;
        for (uint32_t k = 0; k < 8; k++) {
            uint32_t x = x0 + k;
            if (x >= stride) return;
            uint32_t at = rowStart + x;
            if (at >= length) return;
            if (value & (0x80 >> k)) dest[at] |= bit;
        }
    }
};

} // namespace

uint32_t iffDecodeBody(const uint8_t *image, uint32_t size, uint8_t *dest, uint32_t length,
                       uint32_t stride) {
    if (!dest) return 0;
    // Cleared whatever the file is: an empty or foreign file shows black,
    // not what the buffer held before.
    memset(dest, 0, length);
    if (!isIlbm(image, size)) return 0;
    ByteView header(image, size);
    header.seek(20);
    uint16_t width = header.u16be();
    uint16_t height = header.u16be();
    header.seek(28);
    uint8_t planes = header.u8();
    header.u8(); // masking
    uint8_t compression = header.u8();
    if (!header.ok() || stride == 0) return 0;

    int64_t at = findChunk(image, size, 30, "BODY");
    if (at < 0) return 0;
    ByteView body(image, size);
    body.seek(size_t(at) + 8);

    uint32_t rows = height < ILBM_MAX_ROWS ? height : ILBM_MAX_ROWS;
    uint32_t rowBytes = ((uint32_t(width) + 15) & ~15u) / 8;
    PlaneRowWriter out{dest, length, stride, 0, 0};
    uint32_t r = 0;
    for (; r < rows; r++) {
        out.rowStart = r * stride;
        for (uint32_t p = 0; p < planes; p++) {
            out.bit = uint8_t(p < 8 ? 1u << p : 0);
            if (compression == 0) {
                for (uint32_t b = 0; b < rowBytes; b++) {
                    uint8_t value = body.u8();
                    if (!body.ok()) return r;
                    out.put(b, value);
                }
                continue;
            }
            // ByteRun1: a literal or run that reaches past the plane row is
            // consumed whole, only its part inside the row is drawn.
            uint32_t covered = 0;
            while (covered < rowBytes) {
                uint8_t n = body.u8();
                if (!body.ok()) return r;
                if (n < 128) {
                    for (uint32_t i = 0; i <= n; i++) {
                        uint8_t value = body.u8();
                        if (!body.ok()) return r;
                        if (covered < rowBytes) out.put(covered, value);
                        covered++;
                    }
                } else if (n > 128) {
                    uint8_t value = body.u8();
                    if (!body.ok()) return r;
                    for (uint32_t i = 0; i < 257u - n; i++) {
                        if (covered < rowBytes) out.put(covered, value);
                        covered++;
                    }
                }
            }
        }
    }
    return r;
}

void gfxDecodeILBMBody(const uint8_t *image, uint32_t size, uint8_t *dest, uint32_t length) {
    iffDecodeBody(image, size, dest, length, SCREEN_WIDTH);
}

void gfxLoadILBM(const char *path) {
    uint32_t size = 0;
    uint8_t *image = static_cast<uint8_t *>(dskLoadSized(path, &size));
    if (!image) return;
    if (!gfxReadCMAP(image, size, ScratchRP.palette))
        memset(ScratchRP.palette, 0, sizeof(ScratchRP.palette));
    if (ScratchRP.pixels)
        gfxDecodeILBMBody(image, size, ScratchRP.pixels,
                          uint32_t(ScratchRP.width) * ScratchRP.height);
    free(image);
}

void gfxPlaneToChunky(uint8_t *pixels, uint8_t planeByte, uint8_t planeBit) {
    for (int k = 0; k < 8; k++) {
        if (planeByte & (0x80 >> k))
            pixels[k] |= planeBit;
        else
            pixels[k] &= uint8_t(~planeBit);
    }
}

/*
 * Turns a picture of one byte per pixel into a complete ILBM file in memory. ilbmWrite slices each
 * row into bit planes, passes them through ilbmPackRow if asked, and wraps header, palette and
 * body as chunks. The FORM header comes last, because it needs the length of everything inside it.
 * The helpers only append to the vector they are given.
 */
#include "ilbm_writer.h"

#include <cstring>

// IFF numbers are big-endian, so the bytes are shifted out high first, whatever the host's order.
static void put32(std::vector<uint8_t> &o, uint32_t v) {
    o.push_back(uint8_t(v >> 24));
    o.push_back(uint8_t(v >> 16));
    o.push_back(uint8_t(v >> 8));
    o.push_back(uint8_t(v));
}

static void put16(std::vector<uint8_t> &o, uint16_t v) {
    o.push_back(uint8_t(v >> 8));
    o.push_back(uint8_t(v));
}

static void putId(std::vector<uint8_t> &o, const char *id) {
    // Byte by byte: a range insert here draws a false overflow warning of g++ 12.
    for (int i = 0; i < 4; i++)
        o.push_back(uint8_t(id[i]));
}

// The stored length leaves out the pad byte: 9 bytes of palette are recorded as 9 but take up 10.
static void chunk(std::vector<uint8_t> &o, const char *id, const std::vector<uint8_t> &data) {
    putId(o, id);
    put32(o, uint32_t(data.size()));
    o.insert(o.end(), data.begin(), data.end());
    if (data.size() & 1) o.push_back(0);
}

// A control byte of 257 - run precedes a repeated byte, and len - 1 precedes a literal. 7 7 7 7 1
// 2 2 becomes 253 7, then 2 1 2 2.
void ilbmPackRow(const uint8_t *row, size_t n, std::vector<uint8_t> &out) {
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i])
            run++;
        if (run >= 3) {
            out.push_back(uint8_t(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        // A literal up to the next run of three.
        size_t start = i, len = 0;
        // This takes at least one byte, since a run of three at i was handled above; without that,
        // len - 1 would wrap.
        while (i < n && len < 128) {
            if (i + 2 < n && row[i] == row[i + 1] && row[i] == row[i + 2]) break;
            i++;
            len++;
        }
        out.push_back(uint8_t(len - 1));
        out.insert(out.end(), row + start, row + start + len);
    }
}

std::vector<uint8_t> ilbmWrite(const IlbmPicture &pic, int planes, bool compress) {
    std::vector<uint8_t> bmhd;
    put16(bmhd, pic.width);
    put16(bmhd, pic.height);
    put16(bmhd, 0); // x
    put16(bmhd, 0); // y
    bmhd.push_back(uint8_t(planes));
    bmhd.push_back(0); // masking
    bmhd.push_back(compress ? 1 : 0);
    bmhd.push_back(0); // pad
    put16(bmhd, 0);    // transparent colour
    bmhd.push_back(10);
    bmhd.push_back(11);
    put16(bmhd, pic.width);
    put16(bmhd, pic.height);

    // Rounds up to whole 16-bit words: 320 pixels take 40 bytes, 17 take 4.
    size_t rowBytes = ((size_t(pic.width) + 15) / 16) * 2;
    std::vector<uint8_t> body, plane(rowBytes);
    for (uint16_t y = 0; y < pic.height; y++) {
        for (int p = 0; p < planes; p++) {
            // The buffer is reused and bits are only ORed in, so old ones must go first.
            memset(plane.data(), 0, rowBytes);
            for (uint16_t x = 0; x < pic.width; x++) {
                size_t at = size_t(y) * pic.width + x;
                uint8_t v = at < pic.pixels.size() ? pic.pixels[at] : 0;
                if (v & (1 << p)) plane[x / 8] |= uint8_t(0x80 >> (x % 8));
            }
            // Each plane row is packed alone, so no run crosses into the next. Plain rows have
            // even length; only packing can make the body odd.
            if (compress)
                ilbmPackRow(plane.data(), rowBytes, body);
            else
                body.insert(body.end(), plane.begin(), plane.end());
        }
    }
    // A ByteRun1 no-op keeps the body even, so no pad byte follows it: the
    // intro's reader steps from chunk to chunk by their lengths alone.
    if (body.size() & 1) body.push_back(128);

    std::vector<uint8_t> form;
    putId(form, "ILBM");
    chunk(form, "BMHD", bmhd);
    chunk(form, "CMAP", pic.palette);
    chunk(form, "BODY", body);
    std::vector<uint8_t> out;
    putId(out, "FORM");
    put32(out, uint32_t(form.size()));
    out.insert(out.end(), form.begin(), form.end());
    return out;
}

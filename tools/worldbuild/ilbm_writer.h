// Writes IFF ILBM pictures: BMHD, CMAP and an interleaved BODY of up to
// eight planes, rows padded to 16 pixels, plain or ByteRun1-compressed.
// Used by the world builder and by the tests that make pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct IlbmPicture {
    uint16_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width x height colour indices
    std::vector<uint8_t> palette; // 3 bytes a colour; its size sets the CMAP's
};

// planes 1..8; pixels are cut to the low bits of that many planes.
std::vector<uint8_t> ilbmWrite(const IlbmPicture &picture, int planes, bool compress);
// ByteRun1 of one row of bytes.
void ilbmPackRow(const uint8_t *row, size_t n, std::vector<uint8_t> &out);

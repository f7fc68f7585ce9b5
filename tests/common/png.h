// Writes RGB pictures as PNG files, for screenshots a person looks at: the
// image data in stored (uncompressed) deflate blocks, so no library is needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testutil.h"

namespace png {

inline uint32_t crc(const std::string &bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; k++)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

inline void put32(std::string &out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out += char(v >> s & 0xFF);
}

inline void chunk(std::string &out, const char *type, const std::string &data) {
    put32(out, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, crc(body));
}

// rgb: width x height pixels of three bytes, row by row.
inline void write(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb) {
    std::string raw;
    for (int y = 0; y < height; y++) {
        raw += '\0'; // no filter
        raw.append(reinterpret_cast<const char *>(&rgb[size_t(y) * width * 3]), size_t(width) * 3);
    }
    std::string z = "\x78\x01";
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        z += char(at + n >= raw.size() ? 1 : 0);
        z += char(n & 0xFF);
        z += char(n >> 8);
        z += char(~n & 0xFF);
        z += char((~n >> 8) & 0xFF);
        z.append(raw, at, n);
    }
    put32(z, (b << 16) | a);
    std::string ihdr;
    put32(ihdr, uint32_t(width));
    put32(ihdr, uint32_t(height));
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    std::string file = "\x89PNG\r\n\x1a\n";
    chunk(file, "IHDR", ihdr);
    chunk(file, "IDAT", z);
    chunk(file, "IEND", "");
    writeFile(path, file);
}

} // namespace png

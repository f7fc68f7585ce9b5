// Creative Voice File writer: the header, one block of type 1 (8-bit
// unsigned sound data) and the terminator block.
#include "sound_writers.h"
#include "worldbuild.h"

std::vector<uint8_t> wbWriteVoc(const std::vector<uint8_t> &samples, uint32_t rate) {
    if (rate < 3907 || rate > 1000000) wbFail("VOC sample rate %u out of range", rate);
    if (samples.size() + 2 > 0xFFFFFF) wbFail("VOC effect of %zu samples too long", samples.size());
    std::vector<uint8_t> out;
    for (const char *c = "Creative Voice File\x1A"; *c; c++)
        out.push_back(uint8_t(*c));
    const uint16_t version = 0x010A;
    const uint16_t words[3] = {26, version,
                               uint16_t(~version + 0x1234)}; // data offset, version, check
    for (uint16_t v : words) {
        out.push_back(uint8_t(v & 0xFF));
        out.push_back(uint8_t(v >> 8));
    }
    uint32_t length = uint32_t(samples.size()) + 2;
    out.push_back(1);
    out.push_back(uint8_t(length & 0xFF));
    out.push_back(uint8_t((length >> 8) & 0xFF));
    out.push_back(uint8_t(length >> 16));
    out.push_back(uint8_t(256 - 1000000 / rate)); // time constant
    out.push_back(0);                             // no compression
    out.insert(out.end(), samples.begin(), samples.end());
    out.push_back(0); // terminator
    return out;
}

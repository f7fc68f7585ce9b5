// The world builder's writers of the two sound formats: Creative Voice
// Files for the effects and HSC modules for the music.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A VOC file with one sound-data block of 8-bit unsigned samples.
std::vector<uint8_t> wbWriteVoc(const std::vector<uint8_t> &samples, uint32_t rate);

struct HscSong {
    uint8_t instruments[128][12] = {};
    std::vector<uint8_t> order;                      // up to 51 entries, end mark included
    std::vector<std::array<uint8_t, 1152>> patterns; // as stored: rows of 9 (note, effect) pairs
};
std::vector<uint8_t> wbWriteHsc(const HscSong &song);
// Reads a tune source (see world/sounds/README) into a song.
HscSong wbParseTune(const std::vector<std::string> &lines, const std::string &what);

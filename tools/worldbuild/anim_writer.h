// IFF writers of the world builder: ILBM pictures of 8 planes and ANIM
// files of a first ILBM picture followed by byte vertical deltas (method 5).
// Pixels are chunky, one byte a pixel, rows of the picture's width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A whole ILBM file ("FORM" ... "ILBM" with BMHD, CMAP, BODY). Width is
// padded to 16 pixels in the body; compress selects ByteRun1.
std::vector<uint8_t> wbEncodeIlbm(const uint8_t *pixels, int width, int height,
                                  const uint8_t *palette768, bool compress);

// The data of a DLTA chunk that turns older into newer: 16 u32 offsets
// (planes 0..7, then 8 unused), then for every changed plane 40 columns of
// ops. Width must be 320.
std::vector<uint8_t> wbEncodeDlta(const uint8_t *older, const uint8_t *newer, int width,
                                  int height);

// Collects frames and writes the ANIM file. Every delta is made against
// the frame two back (the first against the first picture), as a double
// buffered player shows them.
class AnimWriter {
  public:
    AnimWriter(int width, int height, const uint8_t *palette768);
    void addFrame(const std::vector<uint8_t> &pixels);
    size_t frames() const { return count_; }
    std::vector<uint8_t> finish();

  private:
    int width_, height_;
    std::vector<uint8_t> palette_;
    std::vector<uint8_t> body_; // the forms after "ANIM"
    std::vector<uint8_t> back2_, back1_;
    size_t count_ = 0;
};

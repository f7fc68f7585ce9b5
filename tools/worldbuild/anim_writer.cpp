// IFF ILBM and ANIM writers. Every chunk is written with an even length
// (a ByteRun1 no-op or a zero byte fills an odd one), so a reader that
// steps from form to form without pad bytes finds each of them.
#include "anim_writer.h"

#include "ilbm_writer.h"

#include <algorithm>
#include <cstring>

namespace {

void putId(std::vector<uint8_t> &out, const char *id) {
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(id[i]));
}

void putU32(std::vector<uint8_t> &out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}

void putU16(std::vector<uint8_t> &out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void putChunk(std::vector<uint8_t> &out, const char *id, const std::vector<uint8_t> &data) {
    putId(out, id);
    putU32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

std::vector<uint8_t> form(const char *type, const std::vector<uint8_t> &content) {
    std::vector<uint8_t> out;
    putId(out, "FORM");
    putU32(out, uint32_t(content.size() + 4));
    putId(out, type);
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// The plane byte of 8 pixels from x on: bit 7 is the leftmost pixel.
uint8_t planeByte(const uint8_t *row, int width, int x, int plane) {
    uint8_t b = 0;
    for (int k = 0; k < 8; k++)
        if (x + k < width && (row[x + k] >> plane & 1)) b |= uint8_t(0x80 >> k);
    return b;
}

// The ops of one column of one plane; false when they need more than 255.
bool columnOps(const uint8_t *older, const uint8_t *newer, int height, std::vector<uint8_t> &ops,
               int &count) {
    ops.clear();
    count = 0;
    int row = 0;
    auto sameRun = [&](int p, int end) {
        int k = 1;
        while (p + k < end && k < 255 && newer[p + k] == newer[p])
            k++;
        return k;
    };
    while (row < height) {
        if (newer[row] == older[row]) {
            int u = 0;
            while (row + u < height && newer[row + u] == older[row + u])
                u++;
            if (row + u == height) break; // nothing changes below
            row += u;
            while (u > 0) {
                int s = u < 127 ? u : 127;
                ops.push_back(uint8_t(s));
                count++;
                u -= s;
            }
            continue;
        }
        int end = row;
        while (end < height && newer[end] != older[end])
            end++;
        int p = row;
        while (p < end) {
            int k = sameRun(p, end);
            if (k >= 3) {
                ops.push_back(0);
                ops.push_back(uint8_t(k));
                ops.push_back(newer[p]);
                count++;
                p += k;
                continue;
            }
            int q = p;
            while (q < end && q - p < 127 && sameRun(q, end) < 3)
                q++;
            ops.push_back(uint8_t(0x80 | (q - p)));
            ops.insert(ops.end(), newer + p, newer + q);
            count++;
            p = q;
        }
        row = end;
    }
    return count <= 255;
}

} // namespace

std::vector<uint8_t> wbEncodeIlbm(const uint8_t *pixels, int width, int height,
                                  const uint8_t *palette768, bool compress) {
    IlbmPicture picture;
    picture.width = uint16_t(width);
    picture.height = uint16_t(height);
    picture.pixels.assign(pixels, pixels + size_t(width) * height);
    picture.palette.assign(palette768, palette768 + 768);
    return ilbmWrite(picture, 8, compress);
}

std::vector<uint8_t> wbEncodeDlta(const uint8_t *older, const uint8_t *newer, int width,
                                  int height) {
    std::vector<uint8_t> out(64, 0);
    std::vector<uint8_t> oldColumn(height), newColumn(height), ops;
    // Columns whose pixels are all the same need no ops in any plane.
    std::vector<bool> columnChanged(width / 8, false);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (older[size_t(y) * width + x] != newer[size_t(y) * width + x])
                columnChanged[x / 8] = true;
    for (int p = 0; p < 8; p++) {
        std::vector<uint8_t> plane;
        bool changed = false;
        for (int c = 0; c < width / 8; c++) {
            if (!columnChanged[c]) {
                plane.push_back(0);
                continue;
            }
            for (int y = 0; y < height; y++) {
                oldColumn[y] = planeByte(older + size_t(y) * width, width, c * 8, p);
                newColumn[y] = planeByte(newer + size_t(y) * width, width, c * 8, p);
            }
            int count = 0;
            if (!columnOps(oldColumn.data(), newColumn.data(), height, ops, count)) {
                // Too many small changes: the whole column as unique runs.
                ops.clear();
                count = 0;
                for (int y = 0; y < height; y += 127) {
                    int n = height - y < 127 ? height - y : 127;
                    ops.push_back(uint8_t(0x80 | n));
                    ops.insert(ops.end(), newColumn.begin() + y, newColumn.begin() + y + n);
                    count++;
                }
            }
            if (count) changed = true;
            plane.push_back(uint8_t(count));
            plane.insert(plane.end(), ops.begin(), ops.end());
        }
        if (!changed) continue;
        uint32_t offset = uint32_t(out.size());
        for (int s = 0; s < 4; s++)
            out[p * 4 + s] = uint8_t(offset >> (24 - 8 * s));
        out.insert(out.end(), plane.begin(), plane.end());
    }
    if (out.size() & 1) out.push_back(0);
    return out;
}

AnimWriter::AnimWriter(int width, int height, const uint8_t *palette768)
    : width_(width), height_(height), palette_(palette768, palette768 + 768) {}

void AnimWriter::addFrame(const std::vector<uint8_t> &pixels) {
    if (count_ == 0) {
        std::vector<uint8_t> f =
            wbEncodeIlbm(pixels.data(), width_, height_, palette_.data(), true);
        body_.insert(body_.end(), f.begin(), f.end());
        // The player decodes only the first 192 rows of the first picture;
        // the first two deltas are made against what it really holds.
        std::vector<uint8_t> shown = pixels;
        if (height_ > 192) std::fill(shown.begin() + size_t(192) * width_, shown.end(), 0);
        back2_ = shown; // the first delta is made against the first picture
        back1_ = shown;
        count_ = 1;
        return;
    }
    std::vector<uint8_t> content;
    std::vector<uint8_t> anhd;
    anhd.push_back(5); // operation: byte vertical delta
    anhd.push_back(0); // mask
    putU16(anhd, uint16_t(width_));
    putU16(anhd, uint16_t(height_));
    putU16(anhd, 0);
    putU16(anhd, 0);
    putU32(anhd, 0);   // absolute time
    putU32(anhd, 1);   // relative time
    anhd.push_back(0); // interleave 0: two frames back
    anhd.push_back(0); // pad
    putU32(anhd, 0);   // bits
    anhd.resize(40, 0);
    putChunk(content, "ANHD", anhd);
    putChunk(content, "DLTA", wbEncodeDlta(back2_.data(), pixels.data(), width_, height_));
    std::vector<uint8_t> f = form("ILBM", content);
    body_.insert(body_.end(), f.begin(), f.end());
    back2_ = back1_;
    back1_ = pixels;
    count_++;
}

std::vector<uint8_t> AnimWriter::finish() {
    return form("ANIM", body_);
}

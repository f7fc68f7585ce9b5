// A bounded view of bytes: every binary reader of the game goes through it.
// Reads past the end give 0 and clear ok; they never touch memory outside.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteView {
  public:
    ByteView() = default;
    ByteView(const void *data, size_t size)
        : data_(static_cast<const uint8_t *>(data)), size_(data ? size : 0) {}

    size_t size() const { return size_; }
    size_t pos() const { return pos_; }
    size_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ >= size_; }
    const uint8_t *data() const { return data_; }
    // The bytes at the current position (valid for remaining() bytes).
    const uint8_t *here() const { return data_ ? data_ + (pos_ < size_ ? pos_ : size_) : nullptr; }

    bool has(size_t n) const { return n <= remaining(); }
    void seek(size_t pos) {
        if (pos > size_) {
            ok_ = false;
            pos_ = size_;
        } else {
            pos_ = pos;
        }
    }
    void skip(size_t n) {
        if (!has(n)) {
            ok_ = false;
            pos_ = size_;
        } else {
            pos_ += n;
        }
    }

    uint8_t u8() {
        if (!has(1)) return fail();
        return data_[pos_++];
    }
    int8_t s8() { return static_cast<int8_t>(u8()); }
    uint16_t u16le() {
        if (!has(2)) return fail();
        uint16_t v = uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    uint16_t u16be() {
        if (!has(2)) return fail();
        uint16_t v = uint16_t(data_[pos_] << 8 | data_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    uint32_t u32le() {
        if (!has(4)) return fail();
        uint32_t v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 |
                     uint32_t(data_[pos_ + 2]) << 16 | uint32_t(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return v;
    }
    uint32_t u32be() {
        if (!has(4)) return fail();
        uint32_t v = uint32_t(data_[pos_]) << 24 | uint32_t(data_[pos_ + 1]) << 16 |
                     uint32_t(data_[pos_ + 2]) << 8 | uint32_t(data_[pos_ + 3]);
        pos_ += 4;
        return v;
    }
    int16_t s16le() { return static_cast<int16_t>(u16le()); }
    int16_t s16be() { return static_cast<int16_t>(u16be()); }
    int32_t s32le() { return static_cast<int32_t>(u32le()); }
    int32_t s32be() { return static_cast<int32_t>(u32be()); }

    // Copies n bytes out; on a short view copies what there is, zero-fills the rest.
    bool read(void *out, size_t n) {
        uint8_t *o = static_cast<uint8_t *>(out);
        size_t have = remaining() < n ? remaining() : n;
        for (size_t i = 0; i < have; i++)
            o[i] = data_[pos_ + i];
        for (size_t i = have; i < n; i++)
            o[i] = 0;
        pos_ += have;
        if (have < n) ok_ = false;
        return have == n;
    }

    // A view of the next n bytes (clipped to what is there), and skips them.
    ByteView sub(size_t n) {
        size_t have = remaining() < n ? remaining() : n;
        ByteView v(data_ ? data_ + pos_ : nullptr, have);
        if (have < n) ok_ = false;
        pos_ += have;
        return v;
    }

  private:
    uint8_t fail() {
        ok_ = false;
        pos_ = size_;
        return 0;
    }
    const uint8_t *data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool ok_ = true;
};

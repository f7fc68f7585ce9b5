// Counted allocation: every block from HXAllocMem is counted until it is
// given back with HXFreeMem, so shutdown can report leaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

void *HXAllocMem(uint32_t size, uint32_t clear);
int32_t HXFreeMem(void *pointer, uint32_t size);
int32_t memGetAllocatedMem();

// The bytes of count elements of elementSize bytes each. A size the counter
// cannot hold (more than 2 GB, or an overflowing product) is the fatal
// "not enough memory" rather than a short block.
uint32_t memArraySize(size_t count, size_t elementSize);

// The standard containers that hold game data or work buffers take this
// allocator, so their blocks go through the counter too.
template <class T> struct HXAllocator {
    typedef T value_type;
    HXAllocator() = default;
    template <class U> HXAllocator(const HXAllocator<U> &) {}
    T *allocate(size_t n) { return static_cast<T *>(HXAllocMem(memArraySize(n, sizeof(T)), 0)); }
    void deallocate(T *p, size_t n) { HXFreeMem(p, uint32_t(n * sizeof(T))); }
};
template <class T, class U> bool operator==(const HXAllocator<T> &, const HXAllocator<U> &) {
    return true;
}
template <class T, class U> bool operator!=(const HXAllocator<T> &, const HXAllocator<U> &) {
    return false;
}

// The counted forms of the containers game code uses for text and work lists.
typedef std::basic_string<char, std::char_traits<char>, HXAllocator<char>> HXString;
template <class T> using HXVector = std::vector<T, HXAllocator<T>>;

// Memory for a framebuffer's pixels. A step down a column of a full screen lands on another
// 4 KiB page on every row, and each of those pages costs a translation; a screen-sized frame
// therefore asks the kernel for 2 MiB pages (transparent huge pages on request), where a column
// of 1080 rows fits in four. Smaller frames start on a cache line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace win16 {

void* allocatePixelMemory(std::size_t bytes);
void freePixelMemory(void* memory, std::size_t bytes);

template <class T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocatePixelMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { freePixelMemory(p, n * sizeof(T)); }
    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

// A frame's pixels, row after row.
using PixelStorage = std::vector<std::uint32_t, PixelAllocator<std::uint32_t>>;

}  // namespace win16

#include "win16/display/pixel_memory.h"

#include <sys/mman.h>

#include <new>

namespace win16 {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kCacheLine = 64;

std::size_t alignmentFor(std::size_t bytes) { return bytes >= kHugePage ? kHugePage : kCacheLine; }

}  // namespace

void* allocatePixelMemory(std::size_t bytes) {
    const std::size_t alignment = alignmentFor(bytes);
    void* memory = ::operator new(bytes, std::align_val_t(alignment));
    // Only advice: without huge pages (or with them switched off) the pages stay small.
    if (alignment == kHugePage) ::madvise(memory, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
    return memory;
}

void freePixelMemory(void* memory, std::size_t bytes) {
    ::operator delete(memory, std::align_val_t(alignmentFor(bytes)));
}

}  // namespace win16

// The system calls behind secret memory.
#include "win16/base/secret_memory.h"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace win16 {

void clearSecret(void* data, std::size_t size) noexcept {
    // A null pointer or a size of zero leaves nothing to clear.
    if (data && size) ::explicit_bzero(data, size);
}

void lockSecret(const void* data, std::size_t size) noexcept {
    if (!data || !size) return;
    static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    // Rounds down to the start of the page, by a mask since a page size is a power of two: with
    // 4096, 0x12345 becomes 0x12000.
    const std::uintptr_t begin = std::uintptr_t(data) & ~(page - 1);
    const std::uintptr_t end = std::uintptr_t(data) + size;
    (void)::mlock(reinterpret_cast<const void*>(begin), end - begin);
}

void makeProcessPrivate() noexcept { (void)::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }

}  // namespace win16

// One mapping of the largest record's size, made at start so that keeping costs no allocation.
#include "win16/guard/kept_settings.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

#include "win16/display/guard_protocol.h"

namespace win16::guard {

KeptSettings::KeptSettings() {
    void* m = ::mmap(nullptr, kRecordLimit, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    ::mlock(m, kRecordLimit);  // a refusal (a low limit) leaves it in ordinary memory
    ::madvise(m, kRecordLimit, MADV_DONTDUMP);
    memory_ = static_cast<std::byte*>(m);
    const RecordKind kind = RecordKind::Settings;
    std::memcpy(memory_, &kind, sizeof kind);
}

KeptSettings::~KeptSettings() {
    ::explicit_bzero(memory_, kRecordLimit);
    ::munmap(memory_, kRecordLimit);
}

// Byte by byte: memcpy would carry the settings through the vector registers, which any later
// signal frame or lazy symbol binding saves onto the stack, where they would stay.
void KeptSettings::keep(std::span<const std::byte> settings) {
    if (kept_ || settings.size() > kSettingsLimit) return;
    volatile std::byte* to = memory_ + sizeof(RecordKind);
    for (std::size_t i = 0; i < settings.size(); ++i) to[i] = settings[i];
    size_ = settings.size();
    kept_ = true;
}

std::span<const std::byte> KeptSettings::record() const { return {memory_, sizeof(RecordKind) + size_}; }

}  // namespace win16::guard

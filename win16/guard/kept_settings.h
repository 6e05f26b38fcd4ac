// The settings record the first drawing process sent, in memory that is locked out of swap and
// cleared when the guard ends: what a restarted drawing process opens the lock with.
#pragma once

#include <cstddef>
#include <span>

namespace win16::guard {

class KeptSettings {
public:
    KeptSettings();
    ~KeptSettings();
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

    // Only the first record counts: the settings are those the lock started with.
    void keep(std::span<const std::byte> settings);
    bool kept() const { return kept_; }
    // The settings record as it is sent: its kind, then the bytes.
    std::span<const std::byte> record() const;

private:
    std::byte* memory_;
    std::size_t size_ = 0;
    bool kept_ = false;
};

}  // namespace win16::guard

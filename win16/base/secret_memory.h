// Memory that holds a password or its stored form, for every part of the platform that handles
// one (the profile reader, window texts, the keyboards of the displays): cleared before it is
// given back, kept out of swap where the system lets us, and out of reach of other processes
// while a screen is locked.
#pragma once

#include <cstddef>
#include <new>

namespace win16 {

// Zeroes `size` bytes in a way that the compiler may not drop, though nothing reads them later.
void clearSecret(void* data, std::size_t size) noexcept;

// Locks the pages under `data` into memory, so that they never go to swap. A refusal (the
// RLIMIT_MEMLOCK budget spent) is tolerated: the memory is cleared after use all the same.
// Pages stay locked until the process ends, since other secrets may share them.
void lockSecret(const void* data, std::size_t size) noexcept;

// From now on no other process of the user may attach to this one or read its memory, and a
// crash leaves no core: the first act of the platform's start-up code, in every mode.
void makeProcessPrivate() noexcept;

// The allocator of every container that may hold a secret: its memory is locked when handed
// out and cleared when given back, so that a reallocation leaves no old copy behind.
template <class T>
struct SecretAllocator {
    using value_type = T;
    SecretAllocator() = default;
    template <class U>
    SecretAllocator(const SecretAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        T* p = static_cast<T*>(::operator new(n * sizeof(T)));
        lockSecret(p, n * sizeof(T));
        return p;
    }
    void deallocate(T* p, std::size_t n) noexcept {
        clearSecret(p, n * sizeof(T));
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const SecretAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace win16

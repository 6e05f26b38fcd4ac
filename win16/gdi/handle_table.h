// A table of objects behind 16-bit handles: even values from a base, one slot each. The table
// starts with a small pool of slots and reuses them round-robin, so a handle just freed is not
// handed out again at once, growing only when every slot is live; a slot keeps its storage when
// reused, so handing out and freeing objects allocates nothing from the start; growing keeps
// every object in place, so a pointer to one stays good while it lives.
#pragma once

#include <algorithm>
#include <deque>

#include "win16/windows.h"

namespace win16 {

template <class T>
class HandleTable {
public:
    HandleTable(WORD first, int capacity)
        : first_(first), capacity_(capacity), slots_(std::size_t(std::min(kPool, capacity))) {}

    // A live slot for a new object, left as its last user left it; 0 when the table is full.
    WORD allocate() {
        int index;
        int size = int(slots_.size());
        if (count_ == size) {
            if (size >= capacity_) return 0;
            slots_.emplace_back();
            index = size;
        } else {
            index = next_;
            while (slots_[index].live) index = (index + 1) % int(slots_.size());
        }
        slots_[index].live = true;
        ++count_;
        next_ = (index + 1) % int(slots_.size());
        return WORD(first_ + 2 * index);
    }

    WORD add(const T& value) {
        WORD handle = allocate();
        if (handle) *find(handle) = value;
        return handle;
    }

    T* find(WORD handle) {
        int index = indexOf(handle);
        return index < 0 ? nullptr : &slots_[index].value;
    }
    const T* find(WORD handle) const { return const_cast<HandleTable*>(this)->find(handle); }

    bool remove(WORD handle) {
        int index = indexOf(handle);
        if (index < 0) return false;
        slots_[index].live = false;
        --count_;
        return true;
    }

    int count() const { return count_; }

    template <class F>
    void forEachLive(F f) const {
        for (const Slot& s : slots_)
            if (s.live) f(s.value);
    }

private:
    static constexpr int kPool = 32;

    struct Slot {
        bool live = false;
        T value{};
    };

    int indexOf(WORD handle) const {
        if (handle < first_ || (handle - first_) % 2) return -1;
        int index = (handle - first_) / 2;
        return index < int(slots_.size()) && slots_[index].live ? index : -1;
    }

    WORD first_;
    int capacity_;
    std::deque<Slot> slots_;
    int next_ = 0;
    int count_ = 0;
};

}  // namespace win16

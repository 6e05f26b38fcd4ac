// What the GDI API functions share: the running platform's GDI, the 16-bit range of their
// coordinates and the text of a call for its trace line.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "win16/gdi/gdi.h"
#include "win16/task/platform.h"
#include "win16/task/trace.h"

namespace win16 {

inline Gdi& currentGdi() { return Platform::current().gdi(); }

// Coordinates and sizes are 16-bit on the platform.
inline int coordinate(int v) { return std::clamp(v, -32768, 32767); }

inline Rect rectFromCoordinates(int left, int top, int right, int bottom) {
    return {coordinate(left), coordinate(top), coordinate(right), coordinate(bottom)};
}

inline Rect rectFromSize(int x, int y, int width, int height) {
    return Rect::ofSize(coordinate(x), coordinate(y), coordinate(width), coordinate(height));
}

// The length of a counted text: -1 (any negative count) means up to its terminating zero.
inline int textLength(LPCSTR text, int count) { return count < 0 ? int(std::strlen(text)) : count; }

// A counted text as the trace shows it; copied only when there is a trace, since the text
// need not end with a zero.
class TracedText {
public:
    TracedText(LPCSTR text, int count) : shown_(text) {
        if (!text || !tracer().enabled()) return;
        copy_.assign(text, std::size_t(textLength(text, count)));
        shown_ = copy_.c_str();
    }
    const char* get() const { return shown_; }

private:
    std::string copy_;
    const char* shown_;
};

}  // namespace win16

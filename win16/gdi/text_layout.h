// The lines of DrawText and TextOut: where a text breaks (at CR, LF or CR LF; with
// DT_WORDBREAK also between words where a line would grow wider than the rectangle) and what
// each line shows: the & prefixes taken out ("&&" shows one &), the last prefixed character of
// a line underlined, tabs expanded to the next stop with DT_EXPANDTABS.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "win16/windows.h"

namespace win16 {

class TextLayout {
public:
    // `advances`: pixels per ANSI character; `tabWidth`: the distance of tab stops, 0 for none.
    TextLayout(std::span<const int, 256> advances, UINT format, int tabWidth)
        : advances_(advances), format_(format), tabWidth_(tabWidth) {}

    struct Line {
        std::size_t begin = 0, end = 0;  // the bytes the line shows
        std::size_t next = 0;            // where the following line starts
        int width = 0;                   // pixels
    };
    // The line that starts at `pos`, breaking words at `maxWidth` pixels.
    Line nextLine(std::string_view text, std::size_t pos, int maxWidth) const;

    // Calls show(c, x, advance, underlined) for each character the line shows, x in pixels
    // from the line's start.
    template <class ShowFn>
    void forEachShown(std::string_view text, const Line& line, ShowFn show) const {
        std::size_t underlined = line.end;
        for (std::size_t i = line.begin; i < line.end;) {
            Shown s = shownAt(text, i, line.end);
            if (s.prefixed) underlined = i;
            i += s.length;
        }
        int x = 0;
        for (std::size_t i = line.begin; i < line.end;) {
            Shown s = shownAt(text, i, line.end);
            if (s.visible) {
                int advance = advanceAt(s.c, x);
                show(s.c, x, advance, i == underlined);
                x += advance;
            }
            i += s.length;
        }
    }

private:
    struct Shown {
        BYTE c;
        int length;     // bytes of the text it takes
        bool prefixed;  // came after an &
        bool visible;
    };
    Shown shownAt(std::string_view text, std::size_t i, std::size_t end) const;
    int advanceAt(BYTE c, int x) const;
    bool singleLine() const { return format_ & DT_SINGLELINE; }

    std::span<const int, 256> advances_;
    UINT format_;
    int tabWidth_;
};

}  // namespace win16

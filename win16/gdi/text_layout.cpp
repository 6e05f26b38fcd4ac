// Line breaking and prefix handling.
#include "win16/gdi/text_layout.h"

namespace win16 {

TextLayout::Shown TextLayout::shownAt(std::string_view text, std::size_t i, std::size_t end) const {
    BYTE c = BYTE(text[i]);
    if (c != '&' || (format_ & DT_NOPREFIX)) return {c, 1, false, true};
    if (i + 1 >= end) return {0, 1, false, false};  // a lone & at the end shows nothing
    BYTE next = BYTE(text[i + 1]);
    if (next == '&') return {'&', 2, false, true};
    if (!singleLine() && (next == '\r' || next == '\n')) return {0, 1, false, false};
    return {next, 2, true, true};
}

int TextLayout::advanceAt(BYTE c, int x) const {
    if (c == '\t' && tabWidth_ > 0) return (x / tabWidth_ + 1) * tabWidth_ - x;
    return advances_[c];
}

TextLayout::Line TextLayout::nextLine(std::string_view text, std::size_t pos, int maxWidth) const {
    bool wordBreak = (format_ & DT_WORDBREAK) && !singleLine();
    bool haveBreak = false;
    Line atBreak;  // the line as it would end before the last run of spaces
    int x = 0;
    std::size_t i = pos;
    while (i < text.size()) {
        BYTE c = BYTE(text[i]);
        if (!singleLine() && (c == '\r' || c == '\n')) {
            std::size_t next = i + 1;
            if (c == '\r' && next < text.size() && text[next] == '\n') ++next;
            return {pos, i, next, x};
        }
        if (wordBreak && c == ' ' && i > pos && text[i - 1] != ' ') {
            std::size_t after = i;
            while (after < text.size() && text[after] == ' ') ++after;
            atBreak = {pos, i, after, x};
            haveBreak = true;
        }
        Shown s = shownAt(text, i, text.size());
        int advance = s.visible ? advanceAt(s.c, x) : 0;
        if (wordBreak && c != ' ' && haveBreak && x + advance > maxWidth) return atBreak;
        x += advance;
        i += s.length;
    }
    return {pos, text.size(), text.size(), x};
}

}  // namespace win16

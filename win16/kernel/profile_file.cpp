// Reading and editing the text of profile files. A damaged file is read as far as it makes
// sense: each line for what it looks like up to any NUL byte, and kept byte for byte.
#include "win16/kernel/profile_file.h"

#include <utility>

#include "win16/base/ansi.h"

namespace win16 {

namespace {

// Splits a profile's text into lines and keeps each with its own line end, so that joining them
// gives back the same bytes. No parsed form is stored: lookups ask meaningOf afresh what a line
// is, so an edit cannot leave a stale index behind. They go from findSection to findEntry, within
// the bounds that sectionEnd sets, and the line numbers they return hold only until lines are
// inserted or erased before them. The public calls trim the names they are given, as meaningOf
// trims those in the file, so both sides compare alike.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b) { return ansiCompareIgnoringCase(a, b) == 0; }

// What one line is, read the way the platform reads it.
struct LineMeaning {
    enum class Kind { Other, Section, Entry } kind = Kind::Other;
    std::string_view name;   // the section's or the key's
    std::string_view value;  // entries
    // Counted from the start of the untrimmed line, so that setValue can replace the value and
    // leave the key, its indentation and the blanks after '=' as they were.
    std::size_t valueStart = 0;  // entries: where the value begins in the line's text
};

// The views in the result point into `text` and must not be used once that line has changed.
LineMeaning meaningOf(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::string_view body = trim(text);
    LineMeaning m;
    if (body.empty() || body.front() == ';') return m;
    if (body.front() == '[') {
        body.remove_prefix(1);
        m.kind = LineMeaning::Kind::Section;
        // Without a ']' the name runs to the end of the line, and what follows a ']' is ignored:
        // "[ Fonts ] x" is the section "Fonts".
        m.name = trim(body.substr(0, body.find(']')));
        return m;
    }
    // Searched in `text` rather than `body`, as valueStart must count the leading blanks too. In "
    // a = b" the '=' is at 3 and the value starts at 5; a second '=' would belong to the value.
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return m;
    m.kind = LineMeaning::Kind::Entry;
    m.name = trim(text.substr(0, equals));
    std::size_t start = equals + 1;
    while (start < text.size() && isBlank(text[start])) ++start;
    m.valueStart = start;
    m.value = trim(text.substr(start));
    return m;
}

SecretText entryLine(std::string_view key, std::string_view value) {
    SecretText line(key);
    line += "=";
    line += value;
    return line;
}

// The length 3 is needed: without it the view would end before the NUL, and a NUL would pass.
bool hasLineBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

}  // namespace

ProfileFile::ProfileFile(std::string_view text) {
    // A CR, an LF and a CRLF each end a line, as each of them does on some system that
    // writes these files.
    while (!text.empty()) {
        std::size_t stop = text.find_first_of("\r\n");
        if (stop == std::string_view::npos) {
            lines_.push_back({SecretText(text), ""});
            break;
        }
        // A lone CR at the very end compares as one character against two, so it counts as 1.
        std::size_t endLength = text.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
        lines_.push_back({SecretText(text.substr(0, stop)), std::string(text.substr(stop, endLength))});
        text.remove_prefix(stop + endLength);
    }
}

std::optional<std::size_t> ProfileFile::findSection(std::string_view name) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        LineMeaning m = meaningOf(lines_[i].text);
        if (m.kind == LineMeaning::Kind::Section && sameName(m.name, name)) return i;
    }
    return std::nullopt;
}

std::size_t ProfileFile::sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && meaningOf(lines_[i].text).kind != LineMeaning::Kind::Section) ++i;
    return i;
}

std::optional<std::size_t> ProfileFile::findEntry(std::size_t header, std::string_view key) const {
    for (std::size_t i = header + 1, end = sectionEnd(header); i < end; ++i) {
        LineMeaning m = meaningOf(lines_[i].text);
        if (m.kind == LineMeaning::Kind::Entry && sameName(m.name, key)) return i;
    }
    return std::nullopt;
}

std::optional<SecretText> ProfileFile::value(std::string_view section, std::string_view key) const {
    std::optional<std::size_t> header = findSection(trim(section));
    if (!header) return std::nullopt;
    std::optional<std::size_t> entry = findEntry(*header, trim(key));
    if (!entry) return std::nullopt;
    return SecretText(meaningOf(lines_[*entry].text).value);
}

std::vector<std::string> ProfileFile::keys(std::string_view section) const {
    std::vector<std::string> keys;
    std::optional<std::size_t> header = findSection(trim(section));
    if (!header) return keys;
    for (std::size_t i = *header + 1, end = sectionEnd(*header); i < end; ++i) {
        LineMeaning m = meaningOf(lines_[i].text);
        if (m.kind != LineMeaning::Kind::Entry || m.name.empty()) continue;
        bool seen = false;
        // Names that differ only in letter case are one key, listed in the spelling that comes
        // first.
        for (const std::string& k : keys) seen = seen || sameName(k, m.name);
        if (!seen) keys.emplace_back(m.name);
    }
    return keys;
}

bool ProfileFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
    section = trim(section);
    key = trim(key);
    if (hasLineBreakOrNul(section) || section.find(']') != std::string_view::npos) return false;
    // Each of these would read back as something else: a '=' would end the key early, a leading
    // '[' would make a section header and a leading ';' a comment.
    if (key.empty() || hasLineBreakOrNul(key) || key.find('=') != std::string_view::npos ||
        key.front() == '[' || key.front() == ';')
        return false;
    if (hasLineBreakOrNul(value)) return false;

    std::optional<std::size_t> header = findSection(section);
    if (!header) {
        // A blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!lines_.empty() && !trim(lines_.back().text).empty()) insertLine(lines_.size(), "");
        insertLine(lines_.size(), SecretText("[" + std::string(section) + "]"));
        insertLine(lines_.size(), entryLine(key, value));
        return true;
    }
    if (std::optional<std::size_t> entry = findEntry(*header, key)) {
        SecretText& text = lines_[*entry].text;
        // The count reaches past the end of the line and is cut there, so trailing blanks and
        // anything behind a NUL go with the old value.
        text.replace(meaningOf(text).valueStart, text.size(), value);
        return true;
    }
    // The new entry goes after the section's last entry, or right after the header if it has none.
    // With the header at 0, an entry at 1 and a blank line at 2, it is inserted at 2 and the blank
    // line still ends the section.
    std::size_t after = *header;
    for (std::size_t i = *header + 1, end = sectionEnd(*header); i < end; ++i)
        if (meaningOf(lines_[i].text).kind == LineMeaning::Kind::Entry) after = i;
    insertLine(after + 1, entryLine(key, value));
    return true;
}

void ProfileFile::removeKey(std::string_view section, std::string_view key) {
    std::optional<std::size_t> header = findSection(trim(section));
    if (!header) return;
    // Repeated until none is left, since removing just the first of equal keys would bring the
    // next one into force. The header's index stays good because the erased lines come after it.
    while (std::optional<std::size_t> entry = findEntry(*header, trim(key)))
        lines_.erase(lines_.begin() + std::ptrdiff_t(*entry));
}

void ProfileFile::removeSection(std::string_view section) {
    // Sections of the same name go too, each with its comments and blank lines; the header is
    // looked up again as every erase moves the lines.
    while (std::optional<std::size_t> header = findSection(trim(section)))
        lines_.erase(lines_.begin() + std::ptrdiff_t(*header), lines_.begin() + std::ptrdiff_t(sectionEnd(*header)));
}

std::string ProfileFile::newLineEnd() const {
    for (const Line& line : lines_)
        if (!line.end.empty()) return line.end;
    return "\n";
}

void ProfileFile::insertLine(std::size_t at, SecretText text) {
    // The new line takes the first line end found in the file. Adding "b=2" to a file that is just
    // "a=1" gives "a=1\nb=2": the swap hands the "\n" to the old last line.
    Line line{std::move(text), newLineEnd()};
    // A last line without its line end stays the last line without one.
    if (at == lines_.size() && at > 0 && lines_.back().end.empty()) std::swap(line.end, lines_.back().end);
    lines_.insert(lines_.begin() + std::ptrdiff_t(at), std::move(line));
}

SecretText ProfileFile::text() const {
    SecretText out;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.end;
    }
    return out;
}

}  // namespace win16

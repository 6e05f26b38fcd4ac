// Fuzz target: the profile file's reader and writer. Any bytes read and written back unedited
// are the same bytes; a value set reads back as set, and the rest of the file stays as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "win16/kernel/profile_file.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\v\f";
    while (!s.empty() && kBlanks.find(s.front()) != kBlanks.npos) s.remove_prefix(1);
    while (!s.empty() && kBlanks.find(s.back()) != kBlanks.npos) s.remove_suffix(1);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    win16::ProfileFile file(text);
    check(file.text() == text);

    // The first line of the input names the section, key and value to write, '|' between them.
    const std::string_view edit = text.substr(0, text.find('\n'));
    const std::size_t bar1 = edit.find('|'), bar2 = edit.find('|', bar1 == edit.npos ? edit.npos : bar1 + 1);
    if (bar2 == std::string_view::npos) return 0;
    const std::string section(edit.substr(0, bar1)), key(edit.substr(bar1 + 1, bar2 - bar1 - 1)),
        value(edit.substr(bar2 + 1));
    const win16::SecretText before = file.text();
    if (!file.setValue(section, key, value)) {
        check(file.text() == before);  // a refused write changes nothing
        return 0;
    }
    // Values come back without the blanks around them, as the reader trims.
    std::optional<win16::SecretText> got = file.value(section, key);
    check(got.has_value() && *got == trimmed(value));

    // What was written survives a read of the written text.
    win16::ProfileFile again(file.text());
    check(again.text() == file.text());
    check(again.value(section, key) == got);

    file.removeKey(section, key);
    check(!file.value(section, key));
    file.removeSection(section);
    check(file.keys(section).empty());
    return 0;
}

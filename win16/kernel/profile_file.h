// One profile file (*.ini) as the user wrote it. Edits touch only the lines they must, so
// comments, unknown and blank lines, their order and the line ends survive every write. A
// file may hold a stored password, so its text lives in secret memory only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win16/base/secret_text.h"

namespace win16 {

class ProfileFile {
public:
    ProfileFile() = default;
    explicit ProfileFile(std::string_view text);

    // Section and key names match ignoring letter case; the first of equal names counts.
    std::optional<SecretText> value(std::string_view section, std::string_view key) const;
    // The section's keys in file order, each once.
    std::vector<std::string> keys(std::string_view section) const;

    // False, changing nothing, for a name or value that the file could not give back as it
    // was written (a line break anywhere, ']' in a section name, '=' in a key...).
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

    SecretText text() const;

private:
    struct Line {
        SecretText text;   // without its line end
        std::string end;   // "\r\n", "\n", "\r" or "" on a last line without one
    };

    std::optional<std::size_t> findSection(std::string_view name) const;
    // One past the section's last line: the next section's header or the end.
    std::size_t sectionEnd(std::size_t header) const;
    std::optional<std::size_t> findEntry(std::size_t header, std::string_view key) const;
    void insertLine(std::size_t at, SecretText text);
    std::string newLineEnd() const;

    std::vector<Line> lines_;
};

}  // namespace win16

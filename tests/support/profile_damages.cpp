// The damages, each as another program would do it: a rewrite by a new file renamed over the
// old one, as editors save, or a change in place.
#include "support/profile_damages.h"

#include <sys/stat.h>

#include <fstream>
#include <random>

#include "support/saver_run.h"
#include "support/stored_password.h"

namespace fs = std::filesystem;

namespace tivoran::test {
namespace {

// Makes a protected control.ini and the table of ways to spoil it. For changes of text, edited()
// and lineOf() work out the new content from the present one; renameOver() then writes it to a new
// file that takes the old one's name, while inPlace() keeps the same file and replaces its bytes.
// A program that holds the file open therefore goes on seeing the old content after the first, and
// the new content after the second.
void renameOver(const fs::path& file, const std::string& text) {
    const fs::path next = file.parent_path() / "next.ini";
    // The temporary stream closes at the end of this statement, so next.ini is complete before the
    // rename.
    std::ofstream(next, std::ios::binary) << text;
    fs::rename(next, file);
}

// Truncates first, so a reader may for a moment find the file empty or half written, which a
// rename never shows.
void inPlace(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The file's text with its first `from` replaced by `to`.
std::string edited(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = readFile(file);
    const std::size_t at = text.find(from);
    // Without a match the text stays as it is. An empty `from`, as lineOf() gives for a missing
    // line, matches at 0 and puts `to` in front.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string lineOf(const fs::path& file, const std::string& start) {
    const std::string text = readFile(file);
    const std::size_t at = text.find(start);
    // The newline is included, so removing the result leaves no blank line. On a last line without
    // one, npos + 1 is 0 and 0 - at wraps to a huge count, which substr cuts to the rest of the
    // text.
    return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) + 1 - at);
}

// The old file goes first because mkfifo and symlink refuse a name that exists.
void replaceBy(const fs::path& file, const std::function<void()>& make) {
    fs::remove(file);
    make();
}

}  // namespace

// `extra` must end in a newline, or the [ScreenSaver] header would join its last line.
std::string protectedSettings(const std::string& extra) {
    return "[Screen Saver.Tivoran Rav3]\nPWProtected=1\n" + extra + "[ScreenSaver]\nPassword=" +
           storedForm(kStartPassword) + "\n";
}

const std::vector<ProfileDamage>& profileDamages() {
    // The password to refuse is "falsch" except where kOtherPassword itself is stored: there the
    // new password must not open.
    static const std::vector<ProfileDamage> damages = {
        {"protection turned off", [](const fs::path& f) { renameOver(f, edited(f, "PWProtected=1", "PWProtected=0")); },
         "falsch"},
        {"the protection line removed",
         [](const fs::path& f) { renameOver(f, edited(f, lineOf(f, "PWProtected="), "")); }, "falsch"},
        {"another password stored",
         [](const fs::path& f) { inPlace(f, edited(f, lineOf(f, "Password="), "Password=" + storedForm(kOtherPassword) + "\n")); },
         kOtherPassword},
        {"the Password line removed", [](const fs::path& f) { inPlace(f, edited(f, lineOf(f, "Password="), "")); },
         "falsch"},
        {"the section renamed",
         [](const fs::path& f) { renameOver(f, edited(f, "[Screen Saver.Tivoran Rav3]", "[Screen Saver.Tivoran Rav4]")); },
         "falsch"},
        {"emptied", [](const fs::path& f) { inPlace(f, ""); }, "falsch"},
        {"random bytes",
         [](const fs::path& f) {
             // The fixed seed gives the same 4096 bytes in each run, so a failure can be repeated.
             std::mt19937 random(28);
             std::string bytes(4096, '\0');
             for (char& c : bytes) c = char(random());
             inPlace(f, bytes);
         },
         "falsch"},
        {"removed", [](const fs::path& f) { fs::remove(f); }, "falsch"},
        {"moved away", [](const fs::path& f) { fs::rename(f, f.parent_path() / "elsewhere.ini"); }, "falsch"},
        {"grown past 4 MB", [](const fs::path& f) { std::ofstream(f, std::ios::app) << std::string(5 << 20, ';'); },
         "falsch"},
        {"a FIFO", [](const fs::path& f) { replaceBy(f, [&] { ::mkfifo(f.c_str(), 0600); }); }, "falsch"},
        {"a folder", [](const fs::path& f) { replaceBy(f, [&] { fs::create_directory(f); }); }, "falsch"},
        {"a link to itself", [](const fs::path& f) { replaceBy(f, [&] { fs::create_symlink(f.filename(), f); }); },
         "falsch"},
        {"a dangling link", [](const fs::path& f) { replaceBy(f, [&] { fs::create_symlink("gone.ini", f); }); },
         "falsch"},
        {"a link to a file without protection",
         [](const fs::path& f) {
             // The target exists before the link does, and its relative name is looked up in the
             // link's own folder.
             std::ofstream(f.parent_path() / "open.ini") << "[Screen Saver.Tivoran Rav3]\nPWProtected=0\n";
             replaceBy(f, [&] { fs::create_symlink("open.ini", f); });
         },
         "falsch"},
    };
    return damages;
}

}  // namespace tivoran::test

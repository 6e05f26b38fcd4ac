// Reading the headless script: every line is checked before the program starts, so that a
// typo stops the run with the line's number instead of doing something else.
#include "win16/display/headless/script.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <tuple>

#include "win16/base/ansi.h"

namespace win16 {
namespace {

// Turns script text into a list of timed actions, or into nothing and one message. parseScript
// reads bounded lines, takes 'at' and the time off the front and hands what is left to
// parseScriptCommand, which picks a parser by the command's name; the builder uses the same
// function for commands given as text. Parsers that take `error` fill it when they return nothing,
// and parseScript puts the line number in front. Words are views into the line being read, so an
// action copies what it keeps before the next line overwrites the buffer.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The next blank-separated word; `rest` keeps what follows it, from the blank on.
std::string_view nextWord(std::string_view& rest) {
    std::size_t start = 0;
    while (start < rest.size() && isBlank(rest[start])) ++start;
    std::size_t end = start;
    while (end < rest.size() && !isBlank(rest[end])) ++end;
    // Empty once only blanks are left, which callers take as the end of the words.
    std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return word;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

template <class Number>
std::optional<Number> parseNumber(std::string_view word) {
    Number n{};
    // from_chars stops at the first character that does not fit, so the end is compared too: "12x"
    // is refused rather than read as 12. A number too large for the type comes back in `ec`, and a
    // minus sign is accepted only for signed types.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
    if (ec != std::errc{} || end != word.data() + word.size() || word.empty()) return std::nullopt;
    return n;
}

std::optional<BYTE> keyCode(std::string_view name) {
    // Letters and digits have virtual-key codes equal to their ASCII codes. Only capitals count:
    // "a" is no key name.
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return BYTE(name[0]);
    // The function keys' codes are consecutive, so "F5" gives VK_F1 + 4.
    for (int n = 1; n <= 12; ++n)
        if (name == "F" + std::to_string(n)) return BYTE(VK_F1 + n - 1);
    static constexpr std::pair<std::string_view, BYTE> kNamed[] = {
        {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"TAB", VK_TAB},     {"SPACE", VK_SPACE},
        {"BACK", VK_BACK},     {"DELETE", VK_DELETE}, {"LEFT", VK_LEFT},   {"RIGHT", VK_RIGHT},
        {"UP", VK_UP},         {"DOWN", VK_DOWN},     {"HOME", VK_HOME},   {"END", VK_END},
        {"PAGEUP", VK_PRIOR},  {"PAGEDOWN", VK_NEXT},
    };
    for (const auto& [n, vk] : kNamed)
        if (name == n) return vk;
    return std::nullopt;
}

std::optional<KeyStroke> parseKeyStroke(std::string_view text, std::string& error) {
    KeyStroke stroke;
    std::string_view rest = text;
    // Each turn takes one modifier and its '+' off the front: "CTRL+ALT+K" sets ctrl, then alt,
    // and leaves "K" as the key.
    for (std::size_t plus; (plus = rest.find('+')) != std::string_view::npos; rest.remove_prefix(plus + 1)) {
        std::string_view modifier = rest.substr(0, plus);
        bool* flag = modifier == "SHIFT" ? &stroke.shift
                     : modifier == "CTRL" ? &stroke.ctrl
                     : modifier == "ALT"  ? &stroke.alt
                                          : nullptr;
        if (!flag) {
            error = "unknown modifier '" + std::string(modifier) + "' (SHIFT, CTRL or ALT)";
            return std::nullopt;
        }
        if (*flag) {
            error = "'" + std::string(text) + "' names " + std::string(modifier) + " twice";
            return std::nullopt;
        }
        *flag = true;
    }
    if (rest.empty()) {
        error = "'" + std::string(text) + "' lacks the key after the '+'";
        return std::nullopt;
    }
    // A modifier on its own is a key too, held with keydown while the mouse clicks.
    static constexpr std::tuple<std::string_view, bool KeyStroke::*, BYTE> kModifierKeys[] = {
        {"SHIFT", &KeyStroke::shift, VK_SHIFT}, {"CTRL", &KeyStroke::ctrl, VK_CONTROL}, {"ALT", &KeyStroke::alt, VK_MENU}};
    // This must come before keyCode, which knows no modifier names.
    for (const auto& [name, flag, vk] : kModifierKeys) {
        if (rest != name) continue;
        // "SHIFT+SHIFT" ends here, its flag already set by the loop above. "CTRL+SHIFT" passes and
        // gives both flags with VK_SHIFT as the key.
        if (stroke.*flag) {
            error = "'" + std::string(text) + "' names " + std::string(name) + " twice";
            return std::nullopt;
        }
        stroke.*flag = true;
        stroke.vk = vk;
        return stroke;
    }
    auto vk = keyCode(rest);
    if (!vk) {
        error = "unknown key name '" + std::string(rest) + "'";
        return std::nullopt;
    }
    stroke.vk = *vk;
    return stroke;
}

// The length of the UTF-8 sequence that `lead` starts; 0 when no sequence starts so.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // Bytes 0x80 to 0xBF only continue a sequence and cannot start one.
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return lead < 0xF8 ? 4 : 0;
}

// Control characters have keys of their own ('key RETURN'); 'type' refuses them, TAB aside.
bool isControl(std::string_view utf8Character) {
    const auto first = static_cast<unsigned char>(utf8Character[0]);
    if (utf8Character.size() == 1) return (first < 0x20 && first != '\t') || first == 0x7F;
    // The control characters U+0080 to U+009F take two bytes in UTF-8, C2 80 to C2 9F, so testing
    // the first byte alone would miss them.
    return utf8Character.size() == 2 && first == 0xC2 && static_cast<unsigned char>(utf8Character[1]) < 0xA0;
}

std::optional<std::string> typedText(std::string_view utf8, std::string& error) {
    std::string ansi;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t expected = sequenceLength(static_cast<unsigned char>(utf8[i]));
        // At least 1, so that a byte that starts no sequence still reaches the conversion and the
        // error below; at most what is left, so that a sequence cut off by the end of the text is
        // not taken as whole. The loop condition keeps the upper bound at 1 or more.
        const std::size_t length = std::clamp<std::size_t>(expected, 1, utf8.size() - i);
        const std::string_view character = utf8.substr(i, length);
        std::optional<std::string> byte = ansiFromUtf8(character);
        if (!byte) {
            // Only chooses the message. A length other than the expected one means a bad first
            // byte or a cut-off sequence: a lone C3 at the end expects 2 bytes and has 1.
            // Otherwise each following byte must have the form 10xxxxxx.
            bool wellFormed = length == expected;
            for (std::size_t k = 1; k < length; ++k)
                wellFormed = wellFormed && (static_cast<unsigned char>(character[k]) & 0xC0) == 0x80;
            error = wellFormed ? "'type': '" + std::string(character) + "' is not in the Windows ANSI character set"
                               : std::string("'type': the text is not valid UTF-8");
            return std::nullopt;
        }
        if (isControl(character)) {
            error = "'type': the text holds a control character; use 'key' for such keys";
            return std::nullopt;
        }
        ansi += *byte;
        i += length;
    }
    return ansi;
}

std::optional<MouseButton> buttonNamed(std::string_view name) {
    if (name == "left") return MouseButton::Left;
    if (name == "right") return MouseButton::Right;
    if (name == "middle") return MouseButton::Middle;
    return std::nullopt;
}

struct CommandWord {
    std::string_view name;
    std::string_view usage;
};

// The words after the command's name, at least `least` and at most `most` of them.
std::optional<std::vector<std::string_view>> arguments(std::string_view rest, const CommandWord& command,
                                                       std::size_t least, std::size_t most, std::string& error) {
    std::vector<std::string_view> words;
    for (std::string_view w = nextWord(rest); !w.empty(); w = nextWord(rest)) words.push_back(w);
    if (words.size() < least) {
        error = "'" + std::string(command.name) + "' needs " + std::string(command.usage);
        return std::nullopt;
    }
    if (words.size() > most) {
        // Words count from 0, so words[most] is the first one too many.
        error = "unexpected '" + std::string(words[most]) + "' after '" + std::string(command.name) + "'";
        return std::nullopt;
    }
    return words;
}

std::optional<ScriptAction> parseKey(std::string_view rest, KeyCommand::Action action, const CommandWord& word,
                                     std::string& error) {
    auto words = arguments(rest, word, 1, 1, error);
    if (!words) return std::nullopt;
    auto stroke = parseKeyStroke((*words)[0], error);
    if (!stroke) return std::nullopt;
    return KeyCommand{action, *stroke};
}

// X and Y, the first two words.
std::optional<Point> parsePoint(const std::vector<std::string_view>& words, std::string& error) {
    Point p;
    for (int i = 0; i < 2; ++i) {
        // The caller must have made sure of two words, as parseMouse and parseWheel do through
        // `arguments`. Negative values pass.
        auto v = parseNumber<int>(words[std::size_t(i)]);
        if (!v) {
            error = "'" + std::string(words[std::size_t(i)]) + "' is not an integer coordinate";
            return std::nullopt;
        }
        (i == 0 ? p.x : p.y) = *v;
    }
    return p;
}

std::optional<ScriptAction> parseMouse(std::string_view rest, MouseCommand::Action action,
                                       const CommandWord& word, std::string& error) {
    const bool takesButton = action != MouseCommand::Action::Move;
    // For a move a third word is reported as unexpected; for the other actions it is the button,
    // and without it the left one set below stands.
    auto words = arguments(rest, word, 2, takesButton ? 3 : 2, error);
    if (!words) return std::nullopt;
    MouseCommand mouse{action, {}, MouseButton::Left};
    auto pos = parsePoint(*words, error);
    if (!pos) return std::nullopt;
    mouse.pos = *pos;
    if (words->size() == 3) {
        auto button = buttonNamed((*words)[2]);
        if (!button) {
            error = "unknown button '" + std::string((*words)[2]) + "' (left, right or middle)";
            return std::nullopt;
        }
        mouse.button = *button;
    }
    return mouse;
}

constexpr int kMaxNotches = 1000;

std::optional<ScriptAction> parseWheel(std::string_view rest, const CommandWord& word, std::string& error) {
    auto words = arguments(rest, word, 4, 4, error);
    if (!words) return std::nullopt;
    WheelCommand wheel;
    auto pos = parsePoint(*words, error);
    if (!pos) return std::nullopt;
    wheel.pos = *pos;
    const std::string_view direction = (*words)[2];
    if (direction != "up" && direction != "down") {
        error = "unknown direction '" + std::string(direction) + "' (up or down)";
        return std::nullopt;
    }
    auto n = parseNumber<int>((*words)[3]);
    // The range is checked before the sign is applied, so the count stored is never 0 and its
    // negation cannot overflow.
    if (!n || *n < 1 || *n > kMaxNotches) {
        error = "'" + std::string((*words)[3]) + "' is not a number of notches from 1 to " + std::to_string(kMaxNotches);
        return std::nullopt;
    }
    // The direction becomes the sign: "down 3" is stored as -3.
    wheel.notches = direction == "up" ? *n : -*n;
    return wheel;
}

enum class LineRead { Line, End, TooLong };

// std::getline would take a line of any length: a file without line ends (/dev/zero) grows it
// until memory runs out. `total` counts the bytes of the script read so far.
LineRead readLine(std::istream& in, std::string& line, std::size_t& total) {
    line.clear();
    for (char c; in.get(c);) {
        // Line ends count towards the total as well. A total past the limit is also how
        // parseScript tells this TooLong from the one for a long line.
        if (++total > kScriptSizeLimit) return LineRead::TooLong;
        if (c == '\n') return LineRead::Line;
        // Tested after the line end, so a line of exactly the limit is still accepted and only one
        // more byte fails.
        if (line.size() == kScriptLineLimit) return LineRead::TooLong;
        line += c;
    }
    // Reached when the input gives no more bytes. A last line without a line end is still handed
    // out, and the next call then reports End. A blank line returns Line from inside the loop, so
    // it does not end the script.
    return line.empty() ? LineRead::End : LineRead::Line;
}

}  // namespace

std::optional<ScriptAction> parseScriptCommand(std::string_view command, std::string& error) {
    std::string_view rest = command;
    // Leaves `rest` starting at the blank after the name, or empty; 'type' relies on that blank
    // still being there.
    const std::string_view name = nextWord(rest);
    if (name.empty()) {
        error = "missing command";
        return std::nullopt;
    }
    using Key = KeyCommand::Action;
    using Mouse = MouseCommand::Action;
    if (name == "key") return parseKey(rest, Key::Press, {name, "a key name"}, error);
    if (name == "keydown") return parseKey(rest, Key::Down, {name, "a key name"}, error);
    if (name == "keyup") return parseKey(rest, Key::Up, {name, "a key name"}, error);
    if (name == "move") return parseMouse(rest, Mouse::Move, {name, "X Y"}, error);
    const CommandWord button{name, "X Y [left|right|middle]"};
    if (name == "click") return parseMouse(rest, Mouse::Click, button, error);
    if (name == "down") return parseMouse(rest, Mouse::Down, button, error);
    if (name == "up") return parseMouse(rest, Mouse::Up, button, error);
    if (name == "dblclick") return parseMouse(rest, Mouse::DoubleClick, button, error);
    if (name == "wheel") return parseWheel(rest, {name, "X Y up|down N"}, error);
    if (name == "type") {
        // The text is the rest of the line after one blank, blanks included.
        if (rest.size() < 2) {
            error = "'type' needs a text";
            return std::nullopt;
        }
        // Drops only the blank that ended the name, so "type  hi" with two blanks types a blank
        // before "hi".
        auto ansi = typedText(rest.substr(1), error);
        if (!ansi) return std::nullopt;
        return TypeCommand{*ansi};
    }
    if (name == "shot" || name == "windows") {
        // Blanks around the name go but those inside stay, so a file name may hold several words.
        const std::string_view file = trimmed(rest);
        if (file.empty()) {
            error = "'" + std::string(name) + "' needs a file name";
            return std::nullopt;
        }
        if (name == "shot") return ShotCommand{std::filesystem::path(file)};
        return WindowsCommand{std::filesystem::path(file)};
    }
    if (name == "end") {
        // The usage is empty because with a least count of 0 the message that quotes it cannot
        // arise.
        if (!arguments(rest, {name, ""}, 0, 0, error)) return std::nullopt;
        return EndCommand{};
    }
    error = "unknown command '" + std::string(name) + "'";
    return std::nullopt;
}

std::optional<Script> parseScript(std::istream& in, std::string& error) {
    Script script;
    std::string text;
    std::size_t total = 0;
    // Skipped lines count too, so the number in a message is the line's place in the file.
    for (int number = 1;; ++number) {
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        LineRead read = readLine(in, text, total);
        if (read == LineRead::End) break;
        if (read == LineRead::TooLong) {
            if (total > kScriptSizeLimit) {
                error = "the script is larger than " + std::to_string(kScriptSizeLimit >> 20) + " MB";
                return std::nullopt;
            }
            return fail("longer than " + std::to_string(kScriptLineLimit) + " bytes");
        }
        std::string_view line = text;
        // For files with CR LF line ends. isBlank does not cover '\r', so it would otherwise stick
        // to the last word or end up in a typed text.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#') continue;

        // Starts from `line`, not from `content`, because blanks at the end belong to the text of
        // a 'type' command.
        std::string_view rest = line;
        if (nextWord(rest) != "at") return fail("expected 'at MS COMMAND'");
        const std::string_view time = nextWord(rest);
        if (time.empty()) return fail("missing time after 'at'");
        auto ms = parseNumber<std::uint64_t>(time);
        if (!ms) return fail("'" + std::string(time) + "' is not a time in whole milliseconds");
        if (*ms > kScriptTimeLimit)
            return fail("time " + std::to_string(*ms) + " is past the platform's last tick, " +
                        std::to_string(kScriptTimeLimit) + " ms");
        // Equal times are allowed; such commands keep their order in the file.
        if (!script.commands.empty() && *ms < script.commands.back().time)
            return fail("time " + std::to_string(*ms) + " is before the previous command's time " +
                        std::to_string(script.commands.back().time));
        std::string why;
        auto action = parseScriptCommand(rest, why);
        if (!action) return fail(why);
        script.commands.push_back({*ms, std::move(*action), number});
    }
    // readLine reports End for a read error as it does for the end of the file. Without this check
    // a script read halfway would pass as complete.
    if (in.bad()) {
        error = "the script could not be read";
        return std::nullopt;
    }
    return script;
}

Script::Builder& Script::Builder::at(std::uint64_t ms, std::string_view command) {
    std::string error;
    auto action = parseScriptCommand(command, error);
    // The builder has no error to hand back, so the parser's message travels in the exception,
    // without a line number.
    if (!action) throw std::invalid_argument(error);
    return at(ms, std::move(*action));
}

Script::Builder& Script::Builder::at(std::uint64_t ms, std::function<void(ScriptHost&)> call) {
    // Wrapping the function in a CallCommand selects the overload below, where the order of times
    // is checked.
    return at(ms, CallCommand{std::move(call)});
}

Script::Builder& Script::Builder::at(std::uint64_t ms, ScriptAction action) {
    // Checked before anything is added, so a refused command leaves the script as it was. A time
    // equal to the previous one is accepted.
    if (!script_.commands.empty() && ms < script_.commands.back().time)
        throw std::invalid_argument("time " + std::to_string(ms) + " is before the previous command's time");
    script_.commands.push_back({ms, std::move(action), 0});
    return *this;
}

}  // namespace win16

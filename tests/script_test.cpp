// The headless script: what each line means, and the message naming the line for each kind of
// mistake, all found before the program starts.
#include <gtest/gtest.h>

#include <sstream>

#include "win16/display/headless/script.h"

using namespace win16;

namespace {

// Feeds the text to the parser as a stream. The result is empty for a refused script, and `error`
// then holds the message.
std::optional<Script> parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return parseScript(in, error);
}

// One action in words, for comparing tables.
std::string describe(const ScriptAction& action) {
    // The text holds every field a table wants to compare, so one string comparison checks the
    // kind of action and its values together.
    std::ostringstream out;
    std::visit(
        [&](const auto& a) {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, KeyCommand>) {
                // Indexed by the enum's value, so the words must stand in the order of the
                // enumerators.
                static const char* const kAction[] = {"key", "keydown", "keyup"};
                // Modifiers are printed in a fixed order, whatever the script's order was:
                // ALT+CTRL+SHIFT+9 gives "vk=57 shift ctrl alt".
                out << kAction[int(a.action)] << " vk=" << int(a.key.vk) << (a.key.shift ? " shift" : "")
                    << (a.key.ctrl ? " ctrl" : "") << (a.key.alt ? " alt" : "");
            } else if constexpr (std::is_same_v<T, TypeCommand>) {
                out << "type";
                // Read as unsigned, so that bytes above 127 print as positive numbers: 228 and not
                // -28.
                for (unsigned char c : a.ansi) out << ' ' << int(c);
            } else if constexpr (std::is_same_v<T, MouseCommand>) {
                // Both lists follow the order of their enumerators, as above.
                static const char* const kAction[] = {"move", "click", "down", "up", "dblclick"};
                static const char* const kButton[] = {"left", "right", "middle"};
                // The button is printed for a move too, where the script cannot name one; the
                // tables therefore expect "left" there.
                out << kAction[int(a.action)] << ' ' << a.pos.x << ' ' << a.pos.y << ' ' << kButton[int(a.button)];
            } else if constexpr (std::is_same_v<T, WheelCommand>) {
                // The direction is in the sign: "up 1" gives 1 and "down 1000" gives -1000.
                out << "wheel " << a.pos.x << ' ' << a.pos.y << ' ' << a.notches;
            } else if constexpr (std::is_same_v<T, ShotCommand>) {
                // The brackets make a blank at either end of the name visible.
                out << "shot [" << a.file.string() << "]";
            } else if constexpr (std::is_same_v<T, WindowsCommand>) {
                out << "windows [" << a.file.string() << "]";
            } else if constexpr (std::is_same_v<T, EndCommand>) {
                out << "end";
            } else {
                // Takes whatever the branches above do not, here the callbacks a builder adds. A
                // new kind of action would also print as "call" until it gets its own branch.
                out << "call";
            }
        },
        action);
    return out.str();
}

}  // namespace

TEST(Script, GoodLines) {
    // A modifier on its own is a key and also sets its own flag: "keydown SHIFT" is vk=16 with
    // shift. In "CTRL+SHIFT" the last name is the key and both flags are set. For `type`, the one
    // blank after the word separates and all further blanks belong to the text, while a file name
    // loses its trailing blank. A carriage return at the end of the line is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"at 0 key A", "key vk=65"},
        {"at 0 key ALT+K", "key vk=75 alt"},
        {"at 0 key SHIFT+TAB", "key vk=9 shift"},
        {"at 0 keydown CTRL+SHIFT+F4", "keydown vk=115 shift ctrl"},
        {"at 0 keyup ALT+CTRL+SHIFT+9", "keyup vk=57 shift ctrl alt"},
        {"at 0 keydown SHIFT", "keydown vk=16 shift"},
        {"at 0 keyup CTRL", "keyup vk=17 ctrl"},
        {"at 0 key ALT", "key vk=18 alt"},
        {"at 0 keydown CTRL+SHIFT", "keydown vk=16 shift ctrl"},
        {"  at\t250   key   RETURN  ", "key vk=13"},
        {"at 0 type Hallo Welt", "type 72 97 108 108 111 32 87 101 108 116"},
        {"at 0 type  two blanks ", "type 32 116 119 111 32 98 108 97 110 107 115 32"},
        {"at 0 type a\tb", "type 97 9 98"},
        {"at 0 move 10 20", "move 10 20 left"},
        {"at 0 move -5 99999", "move -5 99999 left"},
        {"at 0 click 1 2", "click 1 2 left"},
        {"at 0 click 1 2 right", "click 1 2 right"},
        {"at 0 down 3 4 middle", "down 3 4 middle"},
        {"at 0 up 3 4", "up 3 4 left"},
        {"at 0 dblclick 5 6 left", "dblclick 5 6 left"},
        {"at 0 wheel 7 8 up 1", "wheel 7 8 1"},
        {"at 0 wheel -7 8 down 1000", "wheel -7 8 -1000"},
        {"at 0 shot out/first shot.png ", "shot [out/first shot.png]"},
        {"at 0 windows tree.txt", "windows [tree.txt]"},
        {"at 0 end", "end"},
        {"at 4294967295 end", "end"},
        {"at 0 key A\r", "key vk=65"},
    };
    for (const auto& [line, expected] : cases) {
        std::string error;
        auto script = parse(line, error);
        // Must stop the test here, because the lines below look into the result.
        ASSERT_TRUE(script) << line << ": " << error;
        ASSERT_EQ(script->commands.size(), 1u) << line;
        EXPECT_EQ(describe(script->commands[0].action), expected) << line;
        // Lines count from 1.
        EXPECT_EQ(script->commands[0].line, 1);
    }
}

TEST(Script, BadLinesNameTheLineAndTheMistake) {
    // Two kinds of time that is too large are told apart: 18446744073709551616 is 2^64 and cannot
    // be read as a 64-bit number, while 4294967296 is 2^32, which can be read but lies one past
    // the last tick. Commands and key names are case-sensitive, so KEY, a and Shift are unknown.
    // Leftover words are refused rather than ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"key A", "expected 'at MS COMMAND'"},
        {"at", "missing time after 'at'"},
        {"at 1.5 key A", "'1.5' is not a time in whole milliseconds"},
        {"at -1 key A", "'-1' is not a time in whole milliseconds"},
        {"at 18446744073709551616 end", "'18446744073709551616' is not a time in whole milliseconds"},
        {"at 4294967296 end", "time 4294967296 is past the platform's last tick, 4294967295 ms"},
        {"at 18446744073709551615 end", "time 18446744073709551615 is past the platform's last tick, 4294967295 ms"},
        {"at 10", "missing command"},
        {"at 10 press A", "unknown command 'press'"},
        {"at 10 KEY A", "unknown command 'KEY'"},
        {"at 10 key", "'key' needs a key name"},
        {"at 10 key A B", "unexpected 'B' after 'key'"},
        {"at 10 key F13", "unknown key name 'F13'"},
        {"at 10 key F0", "unknown key name 'F0'"},
        {"at 10 key a", "unknown key name 'a'"},
        {"at 10 key ENTER", "unknown key name 'ENTER'"},
        {"at 10 key Shift", "unknown key name 'Shift'"},
        {"at 10 keydown ALT+ALT", "'ALT+ALT' names ALT twice"},
        {"at 10 keydown WIN+A", "unknown modifier 'WIN' (SHIFT, CTRL or ALT)"},
        {"at 10 keyup SHIFT+SHIFT+A", "'SHIFT+SHIFT+A' names SHIFT twice"},
        {"at 10 key CTRL+", "'CTRL+' lacks the key after the '+'"},
        {"at 10 move 10", "'move' needs X Y"},
        {"at 10 move 10 20 left", "unexpected 'left' after 'move'"},
        {"at 10 click 10", "'click' needs X Y [left|right|middle]"},
        {"at 10 click ten 20", "'ten' is not an integer coordinate"},
        {"at 10 click 10 2.5", "'2.5' is not an integer coordinate"},
        {"at 10 click 10 99999999999", "'99999999999' is not an integer coordinate"},
        {"at 10 down 1 2 centre", "unknown button 'centre' (left, right or middle)"},
        {"at 10 dblclick 1 2 left right", "unexpected 'right' after 'dblclick'"},
        {"at 10 wheel 1 2 up", "'wheel' needs X Y up|down N"},
        {"at 10 wheel 1 2 left 3", "unknown direction 'left' (up or down)"},
        {"at 10 wheel 1 2 down 0", "'0' is not a number of notches from 1 to 1000"},
        {"at 10 wheel 1 2 down 1001", "'1001' is not a number of notches from 1 to 1000"},
        {"at 10 wheel 1 2 down 3 4", "unexpected '4' after 'wheel'"},
        {"at 10 wheel x 2 down 3", "'x' is not an integer coordinate"},
        {"at 10 type", "'type' needs a text"},
        {"at 10 type ", "'type' needs a text"},
        {"at 10 shot", "'shot' needs a file name"},
        {"at 10 windows   ", "'windows' needs a file name"},
        {"at 10 end now", "unexpected 'now' after 'end'"},
    };
    for (const auto& [line, message] : cases) {
        std::string error;
        // The bad line is put fourth, after a comment, an empty line and a good command, which
        // shows that lines without a command are counted too. The time 0 before it keeps the order
        // of times from being the mistake, and the good line after it must not hide the error.
        EXPECT_FALSE(parse(std::string("# a comment\n\nat 0 key A\n") + line + "\nat 99 end\n", error)) << line;
        EXPECT_EQ(error, std::string("script line 4: ") + message) << line;
    }
}

TEST(Script, TimesNeverGoBack) {
    std::string error;
    auto script = parse("at 5 key A\nat 5 key B\n   # later\nat 70 end\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 3u);
    EXPECT_EQ(script->commands[1].time, 5u);
    EXPECT_EQ(script->commands[2].time, 70u);
    EXPECT_EQ(script->commands[2].line, 4);

    // The message names the line of the later command and both times.
    EXPECT_FALSE(parse("at 100 key A\nat 99 key B\n", error));
    EXPECT_EQ(error, "script line 2: time 99 is before the previous command's time 100");
}

TEST(Script, EmptyScriptsAndCommentsAreFine) {
    std::string error;
    // Covers no text at all, empty lines, comments after blanks or without a final line end, and a
    // line that holds only a carriage return. They give a script without commands, not an error.
    for (const char* text : {"", "\n\n", "# nothing\n  # to do\n\t\n", "\r\n"}) {
        auto script = parse(text, error);
        ASSERT_TRUE(script) << error;
        EXPECT_TRUE(script->commands.empty());
    }
}

TEST(Script, EveryKeyName) {
    // Names with their virtual-key codes. The letters, digits and function keys follow in the
    // loops below.
    std::vector<std::pair<std::string, int>> names = {
        {"RETURN", 0x0D}, {"ESCAPE", 0x1B}, {"TAB", 0x09}, {"SPACE", 0x20}, {"BACK", 0x08}, {"DELETE", 0x2E},
        {"LEFT", 0x25},   {"RIGHT", 0x27},  {"UP", 0x26},  {"DOWN", 0x28},  {"HOME", 0x24}, {"END", 0x23},
        {"PAGEUP", 0x21}, {"PAGEDOWN", 0x22},
    };
    // For letters and digits the virtual-key code is the ASCII code, so the character serves as
    // both: A is 65.
    for (char c = 'A'; c <= 'Z'; ++c) names.push_back({std::string(1, c), c});
    for (char c = '0'; c <= '9'; ++c) names.push_back({std::string(1, c), c});
    // The function keys are consecutive from 0x70: F1 is 112 and F12 is 0x7B, or 123.
    for (int f = 1; f <= 12; ++f) names.push_back({"F" + std::to_string(f), 0x70 + f - 1});
    for (const auto& [name, vk] : names) {
        std::string error;
        auto script = parse("at 1 keydown " + name, error);
        ASSERT_TRUE(script) << name << ": " << error;
        // The whole text is compared, so a key that wrongly brought a modifier along would fail as
        // well.
        EXPECT_EQ(describe(script->commands[0].action), "keydown vk=" + std::to_string(vk)) << name;
    }
}

TEST(Script, TypedTextBecomesWindowsAnsi) {
    // The script is UTF-8 and the typed text one byte per character: ä comes in as two bytes and
    // becomes 228. The euro sign shows that this takes a table and not just the Unicode number,
    // since its byte is 128.
    const std::pair<const char*, const char*> cases[] = {
        {"at 0 type äöüß", "type 228 246 252 223"},
        {"at 0 type ÄÖÜ", "type 196 214 220"},
        {"at 0 type Grüße €5", "type 71 114 252 223 101 32 128 53"},
        {"at 0 type «é»", "type 171 233 187"},
    };
    for (const auto& [line, expected] : cases) {
        std::string error;
        auto script = parse(line, error);
        ASSERT_TRUE(script) << line << ": " << error;
        EXPECT_EQ(describe(script->commands[0].action), expected) << line;
    }
}

TEST(Script, TypedTextOutsideTheAnsiSetIsRefused) {
    // The first three are valid characters without an ANSI byte. A lone \xC3 begins a sequence
    // that never ends, and \xFF cannot occur in UTF-8. \xC2\x81 is valid UTF-8 for a control
    // character. The literals are split before "b" because a hex escape would otherwise take it as
    // one more digit.
    const std::pair<std::string, std::string> cases[] = {
        {"at 0 type Uhr 漢", "script line 1: 'type': '漢' is not in the Windows ANSI character set"},
        {"at 0 type ok ☺", "script line 1: 'type': '☺' is not in the Windows ANSI character set"},
        {"at 0 type \xF0\x9F\x98\x80", "script line 1: 'type': '\xF0\x9F\x98\x80' is not in the Windows ANSI character set"},
        {"at 0 type bad \xC3", "script line 1: 'type': the text is not valid UTF-8"},
        {"at 0 type bad \xFF!", "script line 1: 'type': the text is not valid UTF-8"},
        {"at 0 type a\x01" "b", "script line 1: 'type': the text holds a control character; use 'key' for such keys"},
        {"at 0 type a\xC2\x81" "b", "script line 1: 'type': the text holds a control character; use 'key' for such keys"},
    };
    for (const auto& [line, message] : cases) {
        std::string error;
        EXPECT_FALSE(parse(line, error)) << line;
        // The message quotes the refused character with all of its bytes, not just the first.
        EXPECT_EQ(error, message);
    }
}

TEST(Script, SizeAndLineLengthAreBounded) {
    // A comment of exactly the permitted length, so that only its size can be the reason for
    // refusing it.
    const std::string longest(kScriptLineLimit, '#');
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // nullptr: accepted
    };
    // The carriage return counts towards the length and the line feed does not: with CR LF one '#'
    // is taken away to stay at the limit. A text with no line end must be refused once it passes
    // the limit. The size of the whole script is bounded inclusively: 16 << 20 bytes pass.
    const Case cases[] = {
        {"the longest line", "at 0 key A\n" + longest + "\nat 1 end\n", nullptr},
        {"the longest line with CR LF", "at 0 key A\r\n" + longest.substr(1) + "\r\nat 1 end\n", nullptr},
        {"a line too long", "at 0 key A\n" + longest + "#\nat 1 end\n", "script line 2: longer than 65536 bytes"},
        {"no line end at all", std::string(kScriptLineLimit + 1, '\0'), "script line 1: longer than 65536 bytes"},
        {"17 MB of short lines", std::string(17 << 20, '\n'), "the script is larger than 16 MB"},
        {"16 MB exactly", std::string(16 << 20, '\n'), nullptr},
    };
    for (const Case& c : cases) {
        std::string error;
        // The error is printed with a failure, so that an unexpected refusal explains itself.
        EXPECT_EQ(bool(parse(c.text, error)), c.error == nullptr) << c.name << ": " << error;
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.name;
        }
    }
}

TEST(Script, BuilderTakesTheSameCommandsAndCallbacks) {
    int called = 0;
    // The three forms a builder takes: the text of a command without its "at MS", a callback, and
    // a finished action. The callback holds a reference to `called`, so the script must not
    // outlive this test.
    Script script = Script::Builder()
                        .at(10, "key ALT+F4")
                        .at(10, [&](ScriptHost&) { ++called; })
                        .at(20, MouseCommand{MouseCommand::Action::Click, {3, 4}, MouseButton::Right})
                        .build();
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_EQ(describe(script.commands[0].action), "key vk=115 alt");
    // Describing the command does not run the callback.
    EXPECT_EQ(describe(script.commands[1].action), "call");
    EXPECT_EQ(describe(script.commands[2].action), "click 3 4 right");
    // A built command comes from no script line and has 0 there, which a parsed one never has in
    // these tests.
    EXPECT_EQ(script.commands[2].line, 0);

    // The builder reports a mistake by throwing instead of through an error text. The second case
    // throws without build() being called, so the times are checked as the commands are added.
    EXPECT_THROW(Script::Builder().at(5, "key F13"), std::invalid_argument);
    EXPECT_THROW(Script::Builder().at(5, "end").at(4, "end"), std::invalid_argument);
}

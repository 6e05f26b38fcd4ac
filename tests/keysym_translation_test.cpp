// The keyboard translation: keysyms to the platform's virtual-key codes and to the ANSI
// characters the keys type, with and without Ctrl.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "support/case_name.h"
#include "win16/display/keysym_translation.h"

using win16::KeysymTranslation;

namespace {

// Feeds two tables of keys through the static functions of KeysymTranslation, so no display or
// keyboard is needed. The first table gives a key's two keysyms and expects a virtual-key code;
// the second gives the typed keysym, the virtual key and the Ctrl state, and expects one ANSI
// byte. In both tables 0 as the expected value means that the key has no such code or types
// nothing. Each row becomes a test of its own.
struct KeyCase {
    const char* name;
    // The keysym the key gives without modifiers, and the one it gives with the modifiers in
    // force; they are equal where no modifier matters.
    std::uint32_t unshifted, typed;
    BYTE vk;
};

// googletest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class VirtualKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyTest, NamesTheKey) {
    const KeyCase& c = GetParam();
    // Both keysyms are needed. Shift+1 is typed as an exclamation mark and is known as '1' only by
    // its unshifted keysym, while the keypad's 7 has the same unshifted keysym with and without
    // Num Lock and only the typed one tells them apart.
    EXPECT_EQ(KeysymTranslation::virtualKey(c.unshifted, c.typed), c.vk) << c.name;
}

// Letters and digits use the ASCII code of the capital or digit as virtual key, whatever Shift
// does. Left and right modifier keys fall together in one code, as Shift_R shows with VK_SHIFT.
// The OEM codes depend on the layout: the German ü and the US semicolon are both VK_OEM_1. The ß
// row types a question mark, so its code must come from the unshifted keysym.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyTest,
    ::testing::Values(KeyCase{"a", XK_a, XK_a, 'A'}, KeyCase{"shift+a", XK_a, XK_A, 'A'},
                      KeyCase{"z", XK_z, XK_z, 'Z'}, KeyCase{"shift+1", XK_1, XK_exclam, '1'},
                      KeyCase{"0", XK_0, XK_0, '0'}, KeyCase{"F1", XK_F1, XK_F1, VK_F1},
                      KeyCase{"F12", XK_F12, XK_F12, VK_F12}, KeyCase{"Left", XK_Left, XK_Left, VK_LEFT},
                      KeyCase{"Up", XK_Up, XK_Up, VK_UP}, KeyCase{"Right", XK_Right, XK_Right, VK_RIGHT},
                      KeyCase{"Down", XK_Down, XK_Down, VK_DOWN}, KeyCase{"Home", XK_Home, XK_Home, VK_HOME},
                      KeyCase{"End", XK_End, XK_End, VK_END}, KeyCase{"Delete", XK_Delete, XK_Delete, VK_DELETE},
                      KeyCase{"BackSpace", XK_BackSpace, XK_BackSpace, VK_BACK},
                      KeyCase{"Tab", XK_Tab, XK_Tab, VK_TAB}, KeyCase{"shift+Tab", XK_Tab, XK_ISO_Left_Tab, VK_TAB},
                      KeyCase{"Return", XK_Return, XK_Return, VK_RETURN},
                      KeyCase{"KP_Enter", XK_KP_Enter, XK_KP_Enter, VK_RETURN},
                      KeyCase{"Escape", XK_Escape, XK_Escape, VK_ESCAPE},
                      KeyCase{"space", XK_space, XK_space, VK_SPACE},
                      KeyCase{"Shift_R", XK_Shift_R, XK_Shift_R, VK_SHIFT},
                      KeyCase{"Control_L", XK_Control_L, XK_Control_L, VK_CONTROL},
                      KeyCase{"Alt_L", XK_Alt_L, XK_Alt_L, VK_MENU},
                      KeyCase{"KP_7 with Num Lock", XK_KP_Home, XK_KP_7, VK_NUMPAD0 + 7},
                      KeyCase{"KP_7 without Num Lock", XK_KP_Home, XK_KP_Home, VK_HOME},
                      KeyCase{"German ä", XK_adiaeresis, XK_adiaeresis, VK_OEM_7},
                      KeyCase{"German ö", XK_odiaeresis, XK_odiaeresis, VK_OEM_3},
                      KeyCase{"German ü", XK_udiaeresis, XK_udiaeresis, VK_OEM_1},
                      KeyCase{"German ß", XK_ssharp, XK_question, VK_OEM_4},
                      KeyCase{"US ;", XK_semicolon, XK_semicolon, VK_OEM_1},
                      KeyCase{"AltGr", XK_ISO_Level3_Shift, XK_ISO_Level3_Shift, 0},
                      KeyCase{"no symbol", 0, 0, 0}),
    tivoran::test::PrintedName());

struct CharacterCase {
    const char* name;
    std::uint32_t typed;
    // The virtual key goes in beside the keysym; it is 0 in the Cyrillic row, where the key has
    // none.
    BYTE vk;
    bool ctrl;
    // The expected byte in Windows ANSI, not a Unicode code point: the euro sign is 0x80 here.
    BYTE character;
};

void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }

class CharacterTest : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterTest, TypesTheAnsiCharacter) {
    const CharacterCase& c = GetParam();
    EXPECT_EQ(KeysymTranslation::character(c.typed, c.vk, c.ctrl), c.character) << c.name;
}

// With Ctrl a letter gives its place in the alphabet in either case, so a is 1 and Z is 26; Return
// changes from '\r' to '\n' and BackSpace from 8 to 0x7F, space stays, and a digit gives nothing.
// A Unicode keysym is 0x1000000 plus the code point, so 0x10020AC is U+20AC and must give the same
// byte as the legacy euro keysym. The at sign typed with AltGr is passed with ctrl false, so it
// stays a character.
INSTANTIATE_TEST_SUITE_P(
    Characters, CharacterTest,
    ::testing::Values(CharacterCase{"a", XK_a, 'A', false, 'a'}, CharacterCase{"A", XK_A, 'A', false, 'A'},
                      CharacterCase{"exclam", XK_exclam, '1', false, '!'},
                      CharacterCase{"ä", XK_adiaeresis, VK_OEM_7, false, 0xE4},
                      CharacterCase{"ö", XK_odiaeresis, VK_OEM_3, false, 0xF6},
                      CharacterCase{"ü", XK_udiaeresis, VK_OEM_1, false, 0xFC},
                      CharacterCase{"ß", XK_ssharp, VK_OEM_4, false, 0xDF},
                      CharacterCase{"Ä", XK_Adiaeresis, VK_OEM_7, false, 0xC4},
                      CharacterCase{"euro (legacy keysym)", XK_EuroSign, 'E', false, 0x80},
                      CharacterCase{"euro (Unicode keysym)", 0x10020AC, 'E', false, 0x80},
                      CharacterCase{"Cyrillic, not in the set", XK_Cyrillic_a, 0, false, 0},
                      CharacterCase{"at sign with AltGr", XK_at, 'Q', false, '@'},
                      CharacterCase{"Return", XK_Return, VK_RETURN, false, '\r'},
                      CharacterCase{"BackSpace", XK_BackSpace, VK_BACK, false, 8},
                      CharacterCase{"Tab", XK_Tab, VK_TAB, false, '\t'},
                      CharacterCase{"Escape", XK_Escape, VK_ESCAPE, false, 27},
                      CharacterCase{"Delete types nothing", XK_Delete, VK_DELETE, false, 0},
                      CharacterCase{"F1 types nothing", XK_F1, VK_F1, false, 0},
                      CharacterCase{"keypad 5", XK_KP_5, VK_NUMPAD0 + 5, false, '5'},
                      CharacterCase{"ctrl+a", XK_a, 'A', true, 1}, CharacterCase{"ctrl+Z", XK_Z, 'Z', true, 26},
                      CharacterCase{"ctrl+Return", XK_Return, VK_RETURN, true, '\n'},
                      CharacterCase{"ctrl+BackSpace", XK_BackSpace, VK_BACK, true, 0x7F},
                      CharacterCase{"ctrl+space", XK_space, VK_SPACE, true, ' '},
                      CharacterCase{"ctrl+1", XK_1, '1', true, 0}),
    tivoran::test::PrintedName());

}  // namespace

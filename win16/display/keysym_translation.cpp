// Keysyms (X11's and xkbcommon's are the same numbers) as the platform's keyboard driver reports
// them. The virtual-key code comes from the key's first keysym, so it names the key whatever
// Shift or Caps Lock do; only the keypad's code depends on Num Lock, as on the platform. The
// character follows the platform's keyboard: with Ctrl, letters give control codes and Return,
// Backspace and Space their Ctrl forms; otherwise the typed keysym's character in code page 1252.
// The typographic keysyms of code page 1252 live in two sets that keysym.h leaves out.
#define XK_PUBLISHING
#define XK_TECHNICAL
#include "win16/display/keysym_translation.h"

#include <X11/keysym.h>

#include <string>

#include "win16/base/ansi.h"

namespace win16 {
namespace {

struct KeyName {
    std::uint32_t keysym;
    BYTE vk;
};

// Keys named by their first keysym. The punctuation keys take the codes of their place on the
// US and the German layout, which use different keysyms for the same places.
constexpr KeyName kKeys[] = {
    {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB}, {XK_ISO_Left_Tab, VK_TAB}, {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE}, {XK_space, VK_SPACE}, {XK_Delete, VK_DELETE},
    {XK_Insert, VK_INSERT}, {XK_Home, VK_HOME}, {XK_End, VK_END}, {XK_Prior, VK_PRIOR}, {XK_Next, VK_NEXT},
    {XK_Left, VK_LEFT}, {XK_Up, VK_UP}, {XK_Right, VK_RIGHT}, {XK_Down, VK_DOWN}, {XK_Pause, VK_PAUSE},
    {XK_Shift_L, VK_SHIFT}, {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU}, {XK_Alt_R, VK_MENU}, {XK_Meta_L, VK_MENU}, {XK_Meta_R, VK_MENU},
    {XK_Caps_Lock, VK_CAPITAL}, {XK_Num_Lock, VK_NUMLOCK}, {XK_Scroll_Lock, VK_SCROLL},
    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD}, {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Divide, VK_DIVIDE}, {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Separator, VK_DECIMAL},
    {XK_semicolon, VK_OEM_1}, {XK_udiaeresis, VK_OEM_1}, {XK_equal, VK_OEM_PLUS}, {XK_plus, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA}, {XK_minus, VK_OEM_MINUS}, {XK_period, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2},
    {XK_numbersign, VK_OEM_2}, {XK_grave, VK_OEM_3}, {XK_odiaeresis, VK_OEM_3}, {XK_bracketleft, VK_OEM_4},
    {XK_ssharp, VK_OEM_4}, {XK_backslash, VK_OEM_5}, {XK_dead_circumflex, VK_OEM_5},
    {XK_bracketright, VK_OEM_6}, {XK_dead_acute, VK_OEM_6}, {XK_apostrophe, VK_OEM_7},
    {XK_adiaeresis, VK_OEM_7}, {XK_less, VK_OEM_102},
};

// The keypad with Num Lock off types these; its keys are then the navigation keys.
constexpr KeyName kKeypadNavigation[] = {
    {XK_KP_Home, VK_HOME}, {XK_KP_End, VK_END}, {XK_KP_Prior, VK_PRIOR}, {XK_KP_Next, VK_NEXT},
    {XK_KP_Left, VK_LEFT}, {XK_KP_Up, VK_UP}, {XK_KP_Right, VK_RIGHT}, {XK_KP_Down, VK_DOWN},
    {XK_KP_Insert, VK_INSERT}, {XK_KP_Delete, VK_DELETE},
};

// The characters of code page 1252 beyond Latin-1, by their legacy keysyms; newer layouts
// send Unicode keysyms for them.
constexpr struct {
    std::uint32_t keysym;
    char32_t unicode;
} kLegacyKeysyms[] = {
    {XK_EuroSign, 0x20AC}, {XK_Scaron, 0x0160}, {XK_scaron, 0x0161}, {XK_Zcaron, 0x017D},
    {XK_zcaron, 0x017E}, {XK_OE, 0x0152}, {XK_oe, 0x0153}, {XK_Ydiaeresis, 0x0178},
    {XK_singlelowquotemark, 0x201A}, {XK_doublelowquotemark, 0x201E}, {XK_ellipsis, 0x2026},
    {XK_dagger, 0x2020}, {XK_doubledagger, 0x2021}, {XK_leftsinglequotemark, 0x2018},
    {XK_rightsinglequotemark, 0x2019}, {XK_leftdoublequotemark, 0x201C}, {XK_rightdoublequotemark, 0x201D},
    {XK_enfilledcircbullet, 0x2022}, {XK_endash, 0x2013}, {XK_emdash, 0x2014}, {XK_trademark, 0x2122},
    {XK_function, 0x0192},
};

template <std::size_t N>
BYTE lookUp(const KeyName (&table)[N], std::uint32_t keysym) {
    for (const KeyName& k : table)
        if (k.keysym == keysym) return k.vk;
    return 0;
}

std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6)), s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12)), s += char(0x80 | ((c >> 6) & 0x3F)), s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18)), s += char(0x80 | ((c >> 12) & 0x3F)), s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace

BYTE KeysymTranslation::virtualKey(std::uint32_t unshifted, std::uint32_t typed) {
    if (typed >= XK_KP_0 && typed <= XK_KP_9) return BYTE(VK_NUMPAD0 + (typed - XK_KP_0));
    if (BYTE vk = lookUp(kKeypadNavigation, typed)) return vk;
    if (unshifted >= XK_a && unshifted <= XK_z) return BYTE('A' + (unshifted - XK_a));
    if (unshifted >= XK_A && unshifted <= XK_Z) return BYTE(unshifted);
    if (unshifted >= XK_0 && unshifted <= XK_9) return BYTE(unshifted);
    if (unshifted >= XK_F1 && unshifted <= XK_F12) return BYTE(VK_F1 + (unshifted - XK_F1));
    return lookUp(kKeys, unshifted);
}

BYTE KeysymTranslation::character(std::uint32_t typed, BYTE vk, bool ctrl) {
    if (ctrl) {
        if (vk >= 'A' && vk <= 'Z') return BYTE(vk - 'A' + 1);
        if (vk == VK_RETURN) return '\n';
        if (vk == VK_BACK) return 0x7F;
        return vk == VK_SPACE ? ' ' : 0;
    }
    switch (vk) {
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_BACK: return 8;
    case VK_ESCAPE: return 27;
    default: break;
    }
    char32_t c = unicode(typed);
    if (!c) return 0;
    std::optional<std::string> ansi = ansiFromUtf8(utf8(c));
    return ansi && ansi->size() == 1 ? BYTE((*ansi)[0]) : 0;
}

char32_t KeysymTranslation::unicode(std::uint32_t keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return char32_t(keysym);
    if ((keysym & 0xFF000000) == 0x01000000) {
        char32_t c = char32_t(keysym & 0x00FFFFFF);
        return c >= 0x20 && c != 0x7F ? c : 0;
    }
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return U'0' + char32_t(keysym - XK_KP_0);
    switch (keysym) {
    case XK_KP_Space: return U' ';
    case XK_KP_Multiply: return U'*';
    case XK_KP_Add: return U'+';
    case XK_KP_Subtract: return U'-';
    case XK_KP_Decimal: return U'.';
    case XK_KP_Divide: return U'/';
    case XK_KP_Equal: return U'=';
    case XK_KP_Separator: return U',';
    default: break;
    }
    for (const auto& k : kLegacyKeysyms)
        if (k.keysym == keysym) return k.unicode;
    return 0;
}

}  // namespace win16

// Key strokes as a keyboard sends them. Every event carries `alt` as it stands once the event
// has happened, so the Alt key's own release is an ordinary key-up, as on the real platform.
#include "win16/display/headless/headless_keyboard.h"

namespace win16 {
namespace {

using Kind = InputEvent::Kind;

struct Modifier {
    bool KeyStroke::*flag;
    BYTE vk;
};
// The order in which the modifiers go down; they come up in reverse.
constexpr Modifier kModifiers[] = {
    {&KeyStroke::shift, VK_SHIFT}, {&KeyStroke::ctrl, VK_CONTROL}, {&KeyStroke::alt, VK_MENU}};

// A modifier on its own goes down and up with the modifiers, not a second time as the key.
bool isModifier(BYTE vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

}  // namespace

BYTE HeadlessKeyboard::character(BYTE vk, bool shift, bool ctrl) {
    const bool letter = vk >= 'A' && vk <= 'Z';
    if (ctrl) {
        if (letter) return BYTE(vk - 'A' + 1);
        if (vk == VK_RETURN) return '\n';
        if (vk == VK_BACK) return 0x7F;
        return vk == VK_SPACE ? ' ' : 0;
    }
    if (letter) return shift ? vk : BYTE(vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return vk;
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_BACK: return 8;
    case VK_ESCAPE: return 27;
    default: return 0;
    }
}

void HeadlessKeyboard::modifiersDown(const KeyStroke& stroke, InputEvents& events, KeyStroke* pressed) {
    for (const Modifier& m : kModifiers) {
        if (!(stroke.*m.flag) || held_.*m.flag) continue;
        held_.*m.flag = true;
        if (pressed) pressed->*m.flag = true;
        events.push_back(InputEvent::key(Kind::KeyDown, m.vk, 0, held_.alt));
    }
}

void HeadlessKeyboard::modifiersUp(const KeyStroke& which, InputEvents& events) {
    for (auto m = std::rbegin(kModifiers); m != std::rend(kModifiers); ++m) {
        if (!(which.*m->flag)) continue;
        held_.*m->flag = false;
        events.push_back(InputEvent::key(Kind::KeyUp, m->vk, 0, held_.alt));
    }
}

void HeadlessKeyboard::keyDown(BYTE vk, InputEvents& events) const {
    if (isModifier(vk)) return;
    events.push_back(InputEvent::key(Kind::KeyDown, vk, character(vk, held_.shift, held_.ctrl), held_.alt));
}

void HeadlessKeyboard::keyUp(BYTE vk, InputEvents& events) const {
    if (isModifier(vk)) return;
    events.push_back(InputEvent::key(Kind::KeyUp, vk, 0, held_.alt));
}

void HeadlessKeyboard::press(const KeyStroke& stroke, InputEvents& events) {
    KeyStroke pressed;
    modifiersDown(stroke, events, &pressed);
    keyDown(stroke.vk, events);
    keyUp(stroke.vk, events);
    modifiersUp(pressed, events);
}

void HeadlessKeyboard::down(const KeyStroke& stroke, InputEvents& events) {
    modifiersDown(stroke, events, nullptr);
    keyDown(stroke.vk, events);
}

void HeadlessKeyboard::up(const KeyStroke& stroke, InputEvents& events) {
    // The stroke says its modifiers are down while the key comes up, held before or not.
    for (const Modifier& m : kModifiers) held_.*m.flag = held_.*m.flag || stroke.*m.flag;
    keyUp(stroke.vk, events);
    modifiersUp(stroke, events);
}

void HeadlessKeyboard::type(std::string_view ansi, InputEvents& events) {
    for (char c : ansi) {
        const auto ch = static_cast<BYTE>(c);
        BYTE vk = 0;
        if (ch >= 'a' && ch <= 'z') vk = BYTE(ch - 'a' + 'A');
        else if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) vk = ch;
        else if (ch == ' ') vk = VK_SPACE;
        events.push_back(InputEvent::key(Kind::KeyDown, vk, ch, false));
        events.push_back(InputEvent::key(Kind::KeyUp, vk, 0, false));
    }
}

}  // namespace win16

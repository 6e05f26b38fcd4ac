// Writing the window tree.
#include "win16/user/window_tree.h"

#include <cstdio>

#include "win16/base/ansi.h"

namespace win16 {

namespace {

// Conversion to UTF-8 comes first: its multibyte sequences hold no byte below 0x80, so the quote
// and backslash tests match only real characters. Escaping newlines keeps multi-line text on its
// window's one line.
std::string escaped(const std::string& ansi) {
    std::string out;
    for (char c : utf8FromAnsi(ansi)) {
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

void writeWindow(const WindowManager& wm, HWND hwnd, int depth, std::string& out) {
    const Window* w = wm.find(hwnd);
    // An unknown handle drops its whole subtree, since the children are reached only through `w`.
    if (!w) return;
    Rect r = wm.windowScreenRect(*w);
    // One asterisk per ANSI byte: the output gives a password's length but not its text.
    std::string text = isPasswordEdit(*w) ? std::string(w->text.size(), '*') : std::string(std::string_view(w->text));
    char head[128];
    // A child's id prints signed, so 0xFFFF shows as -1.
    std::snprintf(head, sizeof head, "0x%04X %s id=%d \"", hwnd.value, w->cls->name.c_str(),
                  w->isChild() ? int(INT16(w->id)) : 0);
    out.append(std::size_t(depth) * 2, ' ');
    out += head;
    out += escaped(text);
    std::snprintf(head, sizeof head, "\" %d,%d %dx%d", r.left, r.top, r.width(), r.height());
    out += head;
    auto flag = [&](bool on, const char* name) {
        if (on) (out += ' ') += name;
    };
    // These bits name a button type only for class Button, hence the `button` tests below.
    DWORD kind = w->style & 0x0F;
    bool button = w->cls->name == "Button";
    flag((w->style & WS_VISIBLE) != 0, "visible");
    flag((w->style & WS_DISABLED) != 0, "disabled");
    flag(wm.focus() == hwnd, "focus");
    flag(wm.active() == hwnd, "active");
    flag(button && kind == BS_DEFPUSHBUTTON, "default");
    // The style tests come first so that push buttons and group boxes are sent no message.
    flag(button && kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && kind != BS_GROUPBOX &&
             SendMessage(hwnd, BM_GETCHECK, 0, 0) != 0,
         "checked");
    flag((w->exStyle & WS_EX_TOPMOST) != 0, "topmost");
    out += '\n';
    for (HWND c : w->children) writeWindow(wm, c, depth + 1, out);
}

}  // namespace

std::string formatWindowTree(const WindowManager& windows) {
    std::string out;
    for (HWND top : windows.topLevels()) writeWindow(windows, top, 0, out);
    return out;
}

}  // namespace win16

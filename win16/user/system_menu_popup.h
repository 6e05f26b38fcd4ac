// A window's system menu, dropped down under its system-menu box: "Verschieben" and
// "Schließen", chosen with the mouse or the keyboard in a modal loop of the menu's own, which
// passes every message to the message-filter hook with MSGF_MENU.
#pragma once

#include "win16/base/geometry.h"
#include "win16/windows.h"

namespace win16 {

class SystemMenuPopup {
public:
    // Opened by the mouse, no item is selected at first; by the keyboard, the first one.
    SystemMenuPopup(HWND hwnd, bool byMouse);
    // Shows the menu until an item is chosen or the menu is left; a chosen item is then sent
    // to the window as WM_SYSCOMMAND.
    void run();

private:
    bool open();
    void close();
    // The item at a screen point, -1 for none.
    int itemAt(Point p) const;
    bool enabled(int item) const;
    void select(int item);
    void mouse(const MSG& msg);
    void key(const MSG& msg);
    void choose(int item);

    HWND hwnd_;
    HWND popup_;
    bool byMouse_;
    bool done_ = false;
    UINT chosen_ = 0;
};

// Whether the window's system menu is down, which the box shows inverted.
bool systemMenuShownFor(HWND hwnd);

}  // namespace win16

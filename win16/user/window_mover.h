// Moving a top-level window as the user does: dragging its caption, or with the arrow keys
// after "Verschieben" in its system menu. An outline shows the new place until the move ends.
#pragma once

#include "win16/base/geometry.h"
#include "win16/windows.h"

namespace win16 {

class WindowMover {
public:
    // `grab`: the screen point where the mouse took hold of the caption; unused by keyboard.
    WindowMover(HWND hwnd, bool byMouse, Point grab);
    // The move loop: ends on the button's release or Enter (the window moves) or Escape.
    void run();

private:
    void showOutline(bool show);
    void moveBy(int dx, int dy);

    HWND hwnd_;
    bool byMouse_;
    Point last_;    // where the pointer was
    Rect start_, outline_;
    bool outlineShown_ = false;
};

}  // namespace win16

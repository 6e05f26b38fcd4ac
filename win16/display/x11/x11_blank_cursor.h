// An invisible X cursor: what the pointer looks like over our windows while the program hides it.
#pragma once

#include <X11/Xlib.h>

#include "win16/display/x11/x11_connection.h"

namespace win16 {

class X11BlankCursor {
public:
    explicit X11BlankCursor(X11Connection& connection);
    ~X11BlankCursor();
    X11BlankCursor(const X11BlankCursor&) = delete;
    X11BlankCursor& operator=(const X11BlankCursor&) = delete;

    Cursor id() const { return cursor_; }

private:
    X11Connection& connection_;
    Cursor cursor_ = None;
};

}  // namespace win16

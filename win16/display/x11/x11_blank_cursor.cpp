// A cursor made of a one-pixel bitmap with nothing set, so nothing of it shows.
#include "win16/display/x11/x11_blank_cursor.h"

namespace win16 {

X11BlankCursor::X11BlankCursor(X11Connection& connection) : connection_(connection) {
    ::Display* d = connection_.display();
    const char nothing = 0;
    Pixmap bitmap = XCreateBitmapFromData(d, connection_.root(), &nothing, 1, 1);
    XColor black{};
    cursor_ = XCreatePixmapCursor(d, bitmap, bitmap, &black, &black, 0, 0);
    XFreePixmap(d, bitmap);
}

X11BlankCursor::~X11BlankCursor() {
    if (!connection_.lost()) XFreeCursor(connection_.display(), cursor_);
}

}  // namespace win16

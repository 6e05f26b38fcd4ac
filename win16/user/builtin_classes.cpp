// Registering the platform's own classes when a task starts.
#include "win16/user/builtin_classes.h"

#include "win16/task/platform.h"

namespace win16 {

namespace {

// Builds the class records for the dialog window and the standard controls, and hands them to the
// window manager when a task starts. Each record pairs a class name with the procedure that will
// run its windows. All of them get the arrow cursor, the builtIn mark and an empty background
// brush.
WindowClass builtIn(const char* name, WNDPROC proc, UINT style, HBRUSH background) {
    WindowClass c;
    c.name = name;
    c.proc = proc;
    c.style = style;
    c.background = background;
    c.cursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
    c.builtIn = true;
    return c;
}

}  // namespace

// Dereferences the lookup unchecked, so the handle must name a live window; a caller that cannot
// be sure asks find() itself and tests for null.
Window& window(HWND hwnd) { return *Platform::current().windows().find(hwnd); }

LRESULT CALLBACK DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(hwnd, message, wParam, lParam);
}

void registerBuiltInClasses(WindowManager& windows) {
    windows.registerClass(builtIn("#32770", DialogWindowProc, CS_SAVEBITS | CS_DBLCLKS, HBRUSH{}));
    windows.registerClass(builtIn("Static", StaticWindowProc, 0, HBRUSH{}));
    windows.registerClass(builtIn("Button", ButtonWindowProc, CS_DBLCLKS, HBRUSH{}));
    windows.registerClass(builtIn("Edit", EditWindowProc, CS_DBLCLKS, HBRUSH{}));
    windows.registerClass(builtIn("ScrollBar", ScrollBarWindowProc, CS_DBLCLKS, HBRUSH{}));
    windows.registerClass(builtIn("ListBox", ListBoxWindowProc, CS_DBLCLKS, HBRUSH{}));
    windows.registerClass(builtIn("ComboLBox", ListBoxWindowProc, CS_DBLCLKS | CS_SAVEBITS, HBRUSH{}));
    windows.registerClass(builtIn("ComboBox", ComboBoxWindowProc, CS_DBLCLKS, HBRUSH{}));
}

}  // namespace win16

// The platform's own window classes: dialogs ("#32770") and the standard controls.
#pragma once

#include "win16/user/window_manager.h"

namespace win16 {

void registerBuiltInClasses(WindowManager& windows);

// The window of a control's handle: its procedure runs only while the window lives.
Window& window(HWND hwnd);

LRESULT CALLBACK DialogWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ButtonWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxWindowProc(HWND, UINT, WPARAM, LPARAM);  // "ListBox" and "ComboLBox"
LRESULT CALLBACK ComboBoxWindowProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace win16

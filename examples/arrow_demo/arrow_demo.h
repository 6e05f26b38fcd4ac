// The arrow demo: a program of its own that registers the arrow control and shows two of them
// in one dialog, with the values they change and what they report.
#pragma once

#include <span>

#include "win16/platform.h"

WORD ArrowDemoMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, UINT showState);
BOOL CALLBACK ARROWDEMODIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The demo's resource script and module definition, linked into it by the build.
std::span<const win16::EmbeddedFile> arrowDemoFiles();

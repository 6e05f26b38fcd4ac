// The saver's entry function and mode selection, the configuration-dialog opener and the F1
// help hook of its dialog boxes.
#pragma once

#include "win16/windows.h"

extern HINSTANCE AppInstance;
extern char SaverSectionName[40];
extern UINT HelpMessage;
extern FARPROC HookProcInstance;
extern HOOKPROC NextHook;

WORD SaverMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, UINT showState);
WORD RunConfigureDialog(HINSTANCE instance, WORD ownedByActiveWindow);
BOOL RegisterConfigClasses(HINSTANCE instance);
LRESULT CALLBACK HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam);

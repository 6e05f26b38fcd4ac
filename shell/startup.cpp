// SaverMain: pen registration, the help message and its hook, then one mode, then the
// registrations undone in a fixed order.
#include "shell/startup.h"

#include "clock/config_dialog.h"
#include "shell/saver_window.h"
#include "win16/penwin.h"

// Carries one run from entry to exit code: SaverMain sets up process-wide state, lets the command
// line pick either the saver window's message loop or the configuration dialog, and undoes the
// set-up on the way out. While a dialog box pumps messages, the hook function turns F1 into
// HelpMessage and posts it to the dialog; it reads NextHook and HelpMessage, which SaverMain sets
// before it opens one.
HINSTANCE AppInstance;
char SaverSectionName[40];
UINT HelpMessage;
FARPROC HookProcInstance;
HOOKPROC NextHook;

namespace {

typedef void(WINAPI* REGISTERPENAPPPROC)(WORD flags, BOOL registerApp);

// The command-line texts in the order they are tried; the first three choose saver mode.
const char* const CommandTexts[6] = {"/s", "-s", "s", "/c", "-c", "c"};

}  // namespace

WORD SaverMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, UINT showState) {
    AppInstance = instance;

    HMODULE penModule{WORD(GetSystemMetrics(SM_PENWINDOWS))};
    REGISTERPENAPPPROC registerPenApp = (REGISTERPENAPPPROC)GetProcAddress(penModule, "RegisterPenApp");
    if (registerPenApp) registerPenApp(1, TRUE);

    LoadString(AppInstance, 1007, SaverSectionName, sizeof SaverSectionName);
    HelpMessage = RegisterWindowMessage(SaverSectionName);
    if (HelpMessage) {
        HookProcInstance = MakeProcInstance((FARPROC)HELPMESSAGEFILTERHOOKFUNCTION, AppInstance);
        NextHook = SetWindowsHook(WH_MSGFILTER, (HOOKPROC)HookProcInstance);
    }

    // Ends at the matching index, or at 6 for no match: "-C" gives 4 because case is ignored, and
    // 6 opens the dialog without an owner.
    int choice = 0;
    while (choice < 6 && lstrcmpi(commandLine, CommandTexts[choice]) != 0) ++choice;

    WORD exitCode = 0;
    if (choice < 3) {
        if (CreateSaverWindow(instance, previousInstance, showState, commandLine)) {
            MSG msg;
            while (GetMessage(&msg, HWND{}, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            exitCode = WORD(msg.wParam);
        }
    } else {
        exitCode = RunConfigureDialog(instance, choice < 6 ? 1 : 0);
    }

    if (registerPenApp) registerPenApp(1, FALSE);
    if (HelpMessage) {
        // The hook goes before its procedure instance is freed; a message filtered in between
        // would be sent through freed code.
        UnhookWindowsHook(WH_MSGFILTER, (HOOKPROC)HookProcInstance);
        FreeProcInstance(HookProcInstance);
    }
    return exitCode;
}

WORD RunConfigureDialog(HINSTANCE instance, WORD ownedByActiveWindow) {
    FARPROC dialogProc = MakeProcInstance((FARPROC)SCREENSAVERCONFIGUREDIALOG, instance);
    if (!dialogProc) return 0;
    HWND owner = ownedByActiveWindow ? GetActiveWindow() : HWND{};
    if (RegisterConfigClasses(instance)) {
        SaverWindow = 0;
        DialogBox(instance, MAKEINTRESOURCE(2003), owner, (DLGPROC)dialogProc);
    }
    FreeProcInstance(dialogProc);
    return 1;
}

BOOL RegisterConfigClasses(HINSTANCE) { return TRUE; }

LRESULT CALLBACK HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam) {
    if (code < 0) return DefHookProc(code, wParam, lParam, &NextHook);
    if (code > 0) return 0;
    const MSG* msg = (const MSG*)lParam;
    // An F1 that names no window has no dialog to ask for help.
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_F1 || !msg->hwnd)
        return DefHookProc(code, wParam, lParam, &NextHook);
    HWND target = msg->hwnd;
    // Climbs from the focused control to the first window without WS_CHILD, so F1 in an edit field
    // reaches the dialog around it.
    while (GetWindowLong(target, GWL_STYLE) & WS_CHILD) {
        HWND parent{GetWindowWord(target, GWW_HWNDPARENT)};
        if (!parent) break;
        target = parent;
    }
    PostMessage(target, HelpMessage, 0, 0);
    // Nonzero marks the key as handled, which keeps F1 from the control that had the focus.
    return 1;
}

// ArrowDemoMain and the dialog "Pfeile": each arrow control changes its own value within one
// range; the dialog also counts the SB_ENDSCROLL notifications and shows the last status.
#include "examples/arrow_demo/arrow_demo.h"

#include "controls/arrow_control.h"

// Two arrow controls in a modal dialog each drive a value of their own through one shared range.
// ArrowDemoMain sets AppInstance and registers the control's class before it opens the dialog that
// uses them. From then on every WM_VSCROLL from a known arrow goes through ApplyArrowCode, and the
// dialog's numbers are rewritten from the file's variables.
HINSTANCE AppInstance;

namespace {

constexpr int DemoDialog = 100;
constexpr int FirstArrow = 201;
constexpr int SecondArrow = 202;
constexpr int FirstValueText = 211;
constexpr int SecondValueText = 212;
constexpr int EndScrollText = 220;
constexpr int StatusText = 221;

// From 90, one page up gives 100; the next computes 110, is cut to 100 and leaves status 2. The
// SB_ENDSCROLL that follows sets the status back to 0.
ArrowRange DemoRange = {1, -1, 10, -10, 100, 0, 50, 25, ARROW_IN_RANGE};
INT16 FirstValue;
INT16 SecondValue;
WORD EndScrollCount;

void ShowDemoValues(HWND dialog) {
    SetDlgItemInt(dialog, FirstValueText, UINT(FirstValue), TRUE);
    SetDlgItemInt(dialog, SecondValueText, UINT(SecondValue), TRUE);
    SetDlgItemInt(dialog, EndScrollText, EndScrollCount, FALSE);
    SetDlgItemInt(dialog, StatusText, DemoRange.status, FALSE);
}

void ApplyDemoScroll(HWND dialog, WORD code, WORD arrowId) {
    // The control packs its id into the low word of lParam; an id that is neither arrow changes
    // nothing.
    INT16* value = arrowId == FirstArrow ? &FirstValue : arrowId == SecondArrow ? &SecondValue : nullptr;
    if (!value) return;
    *value = ApplyArrowCode(code, *value, &DemoRange);
    if (code == SB_ENDSCROLL) ++EndScrollCount;
    ShowDemoValues(dialog);
}

}  // namespace

WORD ArrowDemoMain(HINSTANCE instance, HINSTANCE, LPSTR, UINT) {
    AppInstance = instance;
    if (!RegisterArrowControl(instance)) return 1;
    FARPROC dialogProc = MakeProcInstance((FARPROC)ARROWDEMODIALOG, instance);
    if (!dialogProc) return 1;
    DialogBox(instance, MAKEINTRESOURCE(DemoDialog), HWND{}, (DLGPROC)dialogProc);
    FreeProcInstance(dialogProc);
    return 0;
}

BOOL CALLBACK ARROWDEMODIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            FirstValue = 10;
            SecondValue = 90;
            EndScrollCount = 0;
            // An even width grows by one and an odd one stays. The resize asks for no repaint, so
            // it belongs here, before the dialog is shown.
            MakeArrowWidthOdd(GetDlgItem(dialog, FirstArrow));
            MakeArrowWidthOdd(GetDlgItem(dialog, SecondArrow));
            ShowDemoValues(dialog);
            return TRUE;
        case WM_VSCROLL: ApplyDemoScroll(dialog, wParam, LOWORD(DWORD(lParam))); return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, wParam);
            return TRUE;
        default: return FALSE;
    }
}

// The recording parent window of control tests.
#include "support/notice_parent.h"

#include <gtest/gtest.h>

namespace tivoran::test {

// The window procedure appends what the controls report to these two lists, and a test compares
// them once the loop has ended. Both are emptied as the loop starts, so messages sent while the
// controls were being created do not count.
std::vector<Notice> notices;
std::vector<ScrollNotice> scrollNotices;

namespace {

LRESULT CALLBACK NoticeParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The two kinds pack lParam in opposite ways: WM_COMMAND has the control in the low word and
    // the code in the high word, the scroll messages have the control in the high word.
    if (message == WM_COMMAND) notices.push_back({wParam, HIWORD(DWORD(lParam)), LOWORD(DWORD(lParam))});
    if (message == WM_VSCROLL || message == WM_HSCROLL)
        scrollNotices.push_back({message, wParam, LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam))});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

std::vector<int> noticeCodes(HWND control) {
    std::vector<int> codes;
    for (const Notice& n : notices) {
        // A mismatch fails the test but does not stop it, so the codes are still returned in full.
        EXPECT_EQ(n.id, WPARAM(GetDlgCtrlID(control)));
        EXPECT_EQ(n.from, control.value);
        codes.push_back(n.code);
    }
    return codes;
}

HWND createNoticeParent() {
    WNDCLASS wc{};
    wc.lpfnWndProc = NoticeParentProc;
    wc.lpszClassName = "Parent";
    wc.hbrBackground = HBRUSH(WORD(COLOR_BTNFACE + 1));
    RegisterClass(&wc);
    return CreateWindowEx(0, "Parent", "", WS_POPUP | WS_VISIBLE, kParentX, kParentY, 300, 100, HWND{}, HMENU{},
                          HINSTANCE{}, nullptr);
}

int runMessageLoop() {
    notices.clear();
    scrollNotices.clear();
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

}  // namespace tivoran::test

// A parent window for control tests: a grey popup that records the notifications (WM_COMMAND,
// WM_VSCROLL, WM_HSCROLL) its controls send, and the ordinary message loop to run it.
#pragma once

#include <vector>

#include "win16/windows.h"

namespace tivoran::test {

struct Notice {
    WPARAM id;
    WORD code;
    WORD from;
    friend bool operator==(const Notice&, const Notice&) = default;
};

struct ScrollNotice {
    UINT message;
    WPARAM code;
    WORD pos;
    WORD from;
    friend bool operator==(const ScrollNotice&, const ScrollNotice&) = default;
};

// What the parent has received since the message loop started.
extern std::vector<Notice> notices;
extern std::vector<ScrollNotice> scrollNotices;

inline constexpr int kParentX = 10, kParentY = 10;

// The codes of the WM_COMMAND notices so far, each checked to come from `control`.
std::vector<int> noticeCodes(HWND control);

// The parent at (kParentX, kParentY), 300x100 pixels.
HWND createNoticeParent();
// Clears the notices and runs the message loop until the script is done.
int runMessageLoop();

}  // namespace tivoran::test

// The task's one message queue: posted messages, the input that the display delivers, the
// quit request, painting and timers, in the platform's order of priority. When nothing is
// due, it shows the screen and waits on the display for input or the next timer.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "win16/base/secret_memory.h"
#include "win16/display/display.h"
#include "win16/task/platform.h"

namespace win16 {

struct Timer {
    HWND hwnd;
    UINT id = 0;
    UINT interval = 0;
    TIMERPROC proc = nullptr;
    std::uint64_t due = 0;  // a WM_TIMER is pending from then on, one at a time
};

class MessageQueue {
public:
    explicit MessageQueue(Platform& platform);

    void post(const MSG& msg);
    void postQuit(int exitCode);
    // The heart of GetMessage and PeekMessage: false when nothing came (only without waiting)
    // or when the quit message came (then msg holds WM_QUIT).
    bool next(MSG& msg, HWND filter, UINT first, UINT last, bool remove, bool wait);
    // Drops what is queued for a window that goes away.
    void forgetWindow(HWND hwnd);
    // The pointer moved, or what lies under it changed: one WM_MOUSEMOVE at the pointer's
    // place then is due when the queue reaches input, however many came before.
    void markMouseMoved() { mouseMoved_ = true; }

    UINT setTimer(HWND hwnd, UINT id, UINT interval, TIMERPROC proc);
    bool killTimer(HWND hwnd, UINT id);
    int timerCount() const { return int(timers_.size()); }

    HOOKPROC setHook(HOOKPROC proc);
    bool unhook(HOOKPROC proc);
    int hookCount() const { return int(hooks_.size()); }
    // Passes a message to the message-filter hook chain; true when a hook took it.
    bool callMessageFilter(MSG& msg, int code);

    DWORD messagePos() const { return messagePos_; }
    DWORD messageTime() const { return messageTime_; }
    INT16 keyState(int vk) const;
    std::uint64_t now() const;

private:
    bool takePosted(MSG& msg, HWND filter, UINT first, UINT last, bool remove);
    bool takeInput(MSG& msg, HWND filter, UINT first, UINT last, bool remove);
    bool takePaint(MSG& msg, HWND filter, UINT first, UINT last);
    bool takeTimer(MSG& msg, HWND filter, UINT first, UINT last, bool remove);
    void translateInput(const InputEvent& event);
    void translateKey(const InputEvent& event);
    void translateMouse(const InputEvent& event);
    void translateWheel(const InputEvent& event);
    void movePointer(Point to);
    void flushMouseMove();
    void stamp(MSG& msg) const;
    void waitForInput(HWND filter, UINT first, UINT last);

    Platform& platform_;
    std::deque<MSG> posted_;
    // Keys typed into a password field: secret memory, each event cleared once translated.
    std::deque<InputEvent, SecretAllocator<InputEvent>> rawInput_;
    std::deque<MSG> input_;
    std::optional<int> quit_;
    bool mouseMoved_ = false;
    std::vector<Timer> timers_;
    std::vector<HOOKPROC> hooks_;  // the chain, newest first
    BYTE keys_[256] = {};
    DWORD messagePos_ = 0;
    DWORD messageTime_ = 0;
    // Double-click detection.
    UINT lastDownMessage_ = 0;
    HWND lastDownWindow_;
    std::uint64_t lastDownTime_ = 0;
    Point lastDownPos_;
    UINT nextTimerId_ = 1;
};

}  // namespace win16

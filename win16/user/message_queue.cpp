// The message queue: what GetMessage returns, in the platform's order: posted messages, then
// input, then the quit request, then painting, then timers. Input is turned into messages
// when the queue reaches it, so that focus and capture at that moment decide where it goes;
// movements of the pointer and changes under it become one WM_MOUSEMOVE there and then.
#include "win16/user/message_queue.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "win16/base/ansi.h"
#include "win16/user/window_manager.h"

namespace win16 {

namespace {

// Counted from the first button press to the second, in the milliseconds of now(); exactly 500
// still makes a double click.
constexpr std::uint64_t kDoubleClickMs = 500;
// Allowed on each axis separately: a second press at (12, 8) pairs with a first at (10, 10), one
// at (13, 10) does not.
constexpr int kDoubleClickDistance = 2;
constexpr UINT kMinimumInterval = 55;  // the platform's clock tick
constexpr int kWheelLines = 3;          // lines a notch of the wheel scrolls

// A range of 0 to 0 means no filter and admits every message; otherwise both ends are included.
bool inRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Each coordinate is cut to 16 bits and keeps its sign there: (-5, -10) becomes low word 0xFFFB
// and high word 0xFFF6, which readers must sign-extend. Negative values occur when a captured
// window gets movements left of or above its client area.
LPARAM pointParam(int x, int y) { return MAKELPARAM(WORD(INT16(x)), WORD(INT16(y))); }

}  // namespace

MessageQueue::MessageQueue(Platform& platform) : platform_(platform) {}

std::uint64_t MessageQueue::now() const { return platform_.display().now(); }

// Time and pointer position are those of the moment the message is built, not of the raw event
// behind it. The cast to DWORD makes the time wrap after about 49.7 days.
void MessageQueue::stamp(MSG& msg) const {
    msg.time = DWORD(now());
    Point p = platform_.windows().cursorPos();
    msg.pt = {INT16(p.x), INT16(p.y)};
}

// The message is queued as the caller filled it; unlike those built here, it is not stamped.
void MessageQueue::post(const MSG& msg) { posted_.push_back(msg); }

// Only the exit code is kept, so a second call replaces the first. next() builds WM_QUIT from it
// once no posted message or input matches.
void MessageQueue::postQuit(int exitCode) { quit_ = exitCode; }

// Each pass tries the sources in order of priority and starts again from the top after a wait, so
// whatever arrived is ranked afresh. With remove false the message stays available and the next
// call finds it again.
bool MessageQueue::next(MSG& msg, HWND filter, UINT first, UINT last, bool remove, bool wait) {
    for (;;) {
        if (takePosted(msg, filter, first, last, remove) || takeInput(msg, filter, first, last, remove))
            break;
        // Neither the window filter nor the message range is applied to the quit request.
        if (quit_) {
            msg = MSG{};
            msg.message = WM_QUIT;
            msg.wParam = WPARAM(*quit_);
            stamp(msg);
            // A mere peek leaves the request in place; taking it clears it, so WM_QUIT is
            // delivered once per postQuit.
            if (remove) quit_.reset();
            break;
        }
        if (takePaint(msg, filter, first, last) || takeTimer(msg, filter, first, last, remove)) break;
        if (!wait) return false;
        waitForInput(filter, first, last);
    }
    // Recorded for a peeked message too; messagePos() and messageTime() describe the last message
    // this function returned.
    messagePos_ = DWORD(MAKELONG(WORD(msg.pt.x), WORD(msg.pt.y)));
    messageTime_ = msg.time;
    return true;
}

// Takes the oldest match and steps over the others, which keep their place and order for a later
// call with another filter.
bool MessageQueue::takePosted(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
    WindowManager& wm = platform_.windows();
    for (auto it = posted_.begin(); it != posted_.end(); ++it) {
        if (filter && !wm.isAncestor(filter, it->hwnd)) continue;
        if (!inRange(it->message, first, last)) continue;
        msg = *it;
        // Erasing invalidates the iterator, so the message is copied out before and the loop is
        // left right after.
        if (remove) posted_.erase(it);
        return true;
    }
    return false;
}

// Looks through the translated messages first, then translates one raw event and looks again.
// Translation stops at the first match, so later events still meet the focus and capture that the
// program sets while handling this one. Messages that do not match stay in input_.
bool MessageQueue::takeInput(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
    WindowManager& wm = platform_.windows();
    for (;;) {
        for (auto it = input_.begin(); it != input_.end(); ++it) {
            if (filter && !wm.isAncestor(filter, it->hwnd)) continue;
            if (!inRange(it->message, first, last)) continue;
            msg = *it;
            if (remove) input_.erase(it);
            return true;
        }
        if (!rawInput_.empty()) {
            InputEvent event = rawInput_.front();
            // The slot in the deque is wiped before it is popped, while it can still be reached;
            // the event may hold a typed character.
            clearSecret(&rawInput_.front(), sizeof(InputEvent));
            rawInput_.pop_front();
            if (event.kind == InputEvent::Kind::MouseMove) {
                // Only moves the cursor and sets the flag. Moves to (10, 10) and (12, 12) followed
                // by a key thus give one WM_MOUSEMOVE at (12, 12), then the key message.
                movePointer(event.pos);
            } else {
                flushMouseMove();  // a movement before a key or a button comes before it
                translateInput(event);
            }
            continue;
        }
        // A pending movement is left unflushed when the caller wants neither kind of move message,
        // so that it can go on merging with later ones. Flushing clears the flag, which lets the
        // loop end if no message results.
        if (!mouseMoved_ || !(inRange(WM_MOUSEMOVE, first, last) || inRange(WM_NCMOUSEMOVE, first, last)))
            return false;
        flushMouseMove();
    }
}

// There is no remove argument because WM_PAINT is never stored: it is made up anew as long as the
// window manager names a window to paint.
bool MessageQueue::takePaint(MSG& msg, HWND filter, UINT first, UINT last) {
    if (!inRange(WM_PAINT, first, last) && !inRange(WM_NCPAINT, first, last)) return false;
    WindowManager& wm = platform_.windows();
    for (;;) {
        HWND h = wm.nextWindowToPaint();
        if (!h || (filter && !wm.isAncestor(filter, h))) return false;
        Window* w = wm.find(h);
        if (w->ncPaintPending) {
            // Cleared before sending, otherwise the next pass would find it set and send
            // WM_NCPAINT again. The frame is painted by a direct send, and the window to paint is
            // then asked for anew, since the handler may have changed it.
            w->ncPaintPending = false;
            sendTo(h, WM_NCPAINT, 1, 0);
            continue;
        }
        msg = MSG{};
        msg.hwnd = h;
        msg.message = WM_PAINT;
        stamp(msg);
        return true;
    }
}

// Of the timers that are due, the one waiting longest wins, so a fast timer cannot starve a slow
// one; on a tie the one set first is taken.
bool MessageQueue::takeTimer(MSG& msg, HWND filter, UINT first, UINT last, bool remove) {
    if (!inRange(WM_TIMER, first, last)) return false;
    std::uint64_t t = now();
    WindowManager& wm = platform_.windows();
    Timer* due = nullptr;
    for (Timer& timer : timers_) {
        if (timer.due > t) continue;
        if (filter && !wm.isAncestor(filter, timer.hwnd)) continue;
        if (!due || timer.due < due->due) due = &timer;
    }
    if (!due) return false;
    msg = MSG{};
    msg.hwnd = due->hwnd;
    msg.message = WM_TIMER;
    msg.wParam = due->id;
    msg.lParam = LPARAM(due->proc);
    stamp(msg);
    // The next due time counts from now, not from the missed one, so ticks do not pile up. A timer
    // of 100 ms due at 1000 and taken at 1350 is next due at 1450. When only peeked at, it stays
    // due.
    if (remove) due->due = t + due->interval;
    return true;
}

void MessageQueue::waitForInput(HWND filter, UINT first, UINT last) {
    // The screen is brought up to date before blocking, so the user sees what the program drew so
    // far.
    platform_.present();
    // Only timers the caller would take set the deadline, so a filtered wait does not spin on
    // a timer it leaves in the queue.
    std::optional<std::uint64_t> deadline;
    WindowManager& wm = platform_.windows();
    if (inRange(WM_TIMER, first, last))
        for (const Timer& timer : timers_)
            if ((!filter || wm.isAncestor(filter, timer.hwnd)) && (!deadline || timer.due < *deadline))
                deadline = timer.due;
    // A failure noted by the tracer ends the run here, before the wait could block on it.
    if (const std::string* failure = tracer().failure()) throw RunStopped{2, *failure};
    InputEvents events;
    platform_.display().wait(deadline, events);
    // Events are only appended in order of arrival; takeInput translates them on the next pass of
    // next().
    rawInput_.insert(rawInput_.end(), events.begin(), events.end());
}

// Raw events are kept, as keys and buttons get their target only when translated. The quit request
// and timers of other windows are not touched either.
void MessageQueue::forgetWindow(HWND hwnd) {
    auto forWindow = [&](const MSG& m) { return m.hwnd == hwnd; };
    std::erase_if(posted_, forWindow);
    std::erase_if(input_, forWindow);
    std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
}

// ---- input --------------------------------------------------------------------------------------

void MessageQueue::translateInput(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: translateKey(event); break;
        case InputEvent::Kind::CloseRequest: {
            // Closing a window from outside acts like its system menu's Close.
            MSG close{};
            close.hwnd = HWND(event.window);
            close.message = WM_SYSCOMMAND;
            close.wParam = SC_CLOSE;
            stamp(close);
            // The window may have gone since the request was made, in which case the request is
            // dropped.
            if (platform_.windows().find(close.hwnd)) input_.push_back(close);
            break;
        }
        case InputEvent::Kind::Wheel: translateWheel(event); break;
        case InputEvent::Kind::Moved: {
            const HWND hwnd = HWND(event.window);
            // Only the position is taken from the event; the size stays as the window has it.
            if (const Window* w = platform_.windows().find(hwnd))
                MoveWindow(hwnd, event.pos.x, event.pos.y, w->rect.width(), w->rect.height(), TRUE);
            break;
        }
        case InputEvent::Kind::FocusLeft: platform_.windows().deactivateApp(); break;
        case InputEvent::Kind::FocusReturned: platform_.windows().reactivateApp(); break;
        default: translateMouse(event); break;
    }
}

// The wheel scrolls what is under the pointer three lines a notch, as the mouse drivers of the
// platform's time did: a window's own vertical bar, or a vertical scroll bar control, gets the
// WM_VSCROLL messages of its arrows.
void MessageQueue::translateWheel(const InputEvent& event) {
    WindowManager& wm = platform_.windows();
    const Window* w = wm.find(wm.windowFromPoint(wm.cursorPos()));
    auto isVerticalControl = [](const Window& c) {
        return ansiCompareIgnoringCase(c.cls->name, "ScrollBar") == 0 && (c.style & SBS_VERT);
    };
    while (w && !(w->style & WS_VSCROLL) && !isVerticalControl(*w)) w = w->isChild() ? wm.find(w->parent) : nullptr;
    // The climb from the window under the pointer ends at the first one that can scroll, or with
    // null after a window that is not a child. A disabled one swallows the wheel instead of
    // passing it further up.
    if (!w || !wm.isEnabled(*w) || event.notches == 0) return;
    bool control = isVerticalControl(*w);
    MSG msg{};
    // A scroll bar control reports to its parent and names itself in the high word of lParam; a
    // window's own bar reports to the window with 0 there.
    msg.hwnd = control ? w->parent : w->handle;
    msg.message = WM_VSCROLL;
    msg.lParam = MAKELPARAM(0, control ? w->handle.value : 0);
    stamp(msg);
    msg.wParam = event.notches > 0 ? SB_LINEUP : SB_LINEDOWN;
    // Two notches up give six SB_LINEUP messages and then one SB_ENDSCROLL, as if the arrow had
    // been clicked and let go.
    for (int i = 0; i < kWheelLines * std::abs(event.notches); ++i) input_.push_back(msg);
    msg.wParam = SB_ENDSCROLL;
    input_.push_back(msg);
}

// The key table is updated first, even when no window can take the message, so that keyState stays
// right.
void MessageQueue::translateKey(const InputEvent& event) {
    bool down = event.kind == InputEvent::Kind::KeyDown;
    BYTE& state = keys_[event.vk];
    if (down) {
        // Only a change from up to down flips the toggle, so auto-repeat does not. Two full
        // presses take the state through 0x81, 0x01, 0x80 and 0x00.
        if (!(state & 0x80)) state ^= 0x01;  // the toggle, as Caps Lock shows it
        state |= 0x80;
    } else {
        state &= ~0x80;
    }
    WindowManager& wm = platform_.windows();
    HWND target = wm.focus() ? wm.focus() : wm.active();
    if (!target) return;
    // The test for VK_MENU itself matters on release: its down bit is already cleared by then, yet
    // the message must still be WM_SYSKEYUP.
    bool alt = event.alt || (keys_[VK_MENU] & 0x80) || event.vk == VK_MENU;
    bool ctrl = (keys_[VK_CONTROL] & 0x80) != 0;
    // Keys with Alt, F10, and every key while no window has the focus are system keys.
    bool system = (alt && !ctrl) || event.vk == VK_F10 || !wm.focus();
    MSG msg{};
    msg.hwnd = target;
    msg.message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    msg.wParam = event.vk;
    // Our keyboard driver reports the ANSI character the key types in the scan-code field;
    // TranslateMessage reads it from there.
    DWORD flags = 1u | (DWORD(event.character) << 16);
    if (alt) flags |= 1u << 29;
    if (!down) flags |= 3u << 30;
    msg.lParam = LPARAM(flags);
    stamp(msg);
    input_.push_back(msg);
}

void MessageQueue::movePointer(Point to) {
    WindowManager& wm = platform_.windows();
    Point before = wm.cursorPos();
    wm.moveCursor(to);
    // The position is compared after the move, so an event that leaves the cursor where it was
    // makes no message. The flag is only ever set here, never cleared, to keep an earlier movement
    // pending.
    if (wm.cursorPos() != before) mouseMoved_ = true;
}

void MessageQueue::flushMouseMove() {
    // The flag is cleared before translating, because that sends WM_SETCURSOR to the program; a
    // movement made by its handler then sets the flag again and is not lost.
    if (!std::exchange(mouseMoved_, false)) return;
    translateMouse(InputEvent::mouse(InputEvent::Kind::MouseMove, platform_.windows().cursorPos()));
}

// A movement has moved the pointer already; a button acts where the pointer is, also after the
// program has put it elsewhere with SetCursorPos.
void MessageQueue::translateMouse(const InputEvent& event) {
    WindowManager& wm = platform_.windows();
    Point p = wm.cursorPos();

    BYTE buttonKey = event.button == MouseButton::Left ? VK_LBUTTON
                     : event.button == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
    // Button state changes before any early return below, so it stays right even when no window
    // gets the message.
    if (event.kind == InputEvent::Kind::ButtonDown) keys_[buttonKey] |= 0x80;
    if (event.kind == InputEvent::Kind::ButtonUp) keys_[buttonKey] &= ~0x80;

    HWND target = wm.capture() ? wm.capture() : wm.windowFromPoint(p);
    Window* w = wm.find(target);
    if (!w) return;
    // With capture everything counts as client area, wherever the pointer is.
    int hit = wm.capture() ? HTCLIENT : wm.hitTest(*w, p);

    UINT base = event.button == MouseButton::Left ? WM_LBUTTONDOWN
                : event.button == MouseButton::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    UINT message = WM_MOUSEMOVE;
    if (event.kind == InputEvent::Kind::ButtonDown) {
        message = base;
        std::uint64_t t = now();
        bool dbl = lastDownMessage_ == base && lastDownWindow_ == target &&
                   t - lastDownTime_ <= kDoubleClickMs &&
                   std::abs(p.x - lastDownPos_.x) <= kDoubleClickDistance &&
                   std::abs(p.y - lastDownPos_.y) <= kDoubleClickDistance;
        if (dbl && (w->cls->style & CS_DBLCLKS)) {
            // In each button's group of messages, up is down + 1 and double click is down + 2:
            // 0x201, 0x202 and 0x203 for the left one.
            message = base + 2;
            // Forgetting the press makes a third quick click a plain one that can begin a new
            // pair.
            lastDownMessage_ = 0;
        } else {
            lastDownMessage_ = base;
            lastDownWindow_ = target;
            lastDownTime_ = t;
            lastDownPos_ = p;
        }
    } else if (event.kind == InputEvent::Kind::ButtonUp) {
        message = base + 1;
    }

    // A disabled window without capture gets only WM_SETCURSOR with HTERROR; no mouse message is
    // queued and it is not activated.
    if (!wm.isEnabled(*w) && !wm.capture()) {
        sendTo(target, WM_SETCURSOR, target.value, MAKELPARAM(WORD(HTERROR), WORD(message)));
        return;
    }
    if (event.kind == InputEvent::Kind::ButtonDown) {
        HWND top = wm.topLevelOf(target);
        if (top != wm.active()) wm.activate(top, false, WA_CLICKACTIVE);
        // Activation runs program code that may destroy the target, so the handle is looked up
        // again; the same holds after WM_SETCURSOR below.
        if (!wm.find(target)) return;
    }
    if (!wm.capture()) sendTo(target, WM_SETCURSOR, target.value, MAKELPARAM(WORD(hit), WORD(message)));
    if (!wm.find(target)) return;

    MSG msg{};
    msg.hwnd = target;
    if (hit == HTCLIENT) {
        Point origin = wm.clientOrigin(*w);
        msg.message = message;
        WPARAM flags = 0;
        if (keys_[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
        if (keys_[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
        if (keys_[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
        if (keys_[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
        if (keys_[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
        msg.wParam = flags;
        msg.lParam = pointParam(p.x - origin.x, p.y - origin.y);
    } else {
        // Outside the client area only movements and the left button are reported.
        if (message != WM_MOUSEMOVE && event.button != MouseButton::Left) return;
        // The non-client messages run in the same order as the client ones: 0x201 - 0x200 + 0xA0
        // gives 0xA1, WM_NCLBUTTONDOWN. Their point stays in screen coordinates.
        msg.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        msg.wParam = WPARAM(INT16(hit));
        msg.lParam = pointParam(p.x, p.y);
    }
    stamp(msg);
    input_.push_back(msg);
}

// The sign bit tells that the key is down, bit 0 its toggle: a held key that is toggled on gives
// 0x8001. The mask keeps the index inside the table.
INT16 MessageQueue::keyState(int vk) const {
    BYTE s = keys_[vk & 0xFF];
    return INT16(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

// ---- timers -------------------------------------------------------------------------------------

UINT MessageQueue::setTimer(HWND hwnd, UINT id, UINT interval, TIMERPROC proc) {
    if (interval == 0) interval = kMinimumInterval;
    if (!hwnd) {
        // Timers without a window get an id of our choosing and the caller's is ignored. Ids in
        // use are skipped, and so is 0 after an overflow, since 0 would read as failure.
        while (std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return !t.hwnd && t.id == nextTimerId_; }) || nextTimerId_ == 0)
            ++nextTimerId_;
        id = nextTimerId_++;
    }
    std::uint64_t due = now() + interval;
    // A window and id name at most one timer. A timer without a window never matches here, because
    // its id was just chosen as unused.
    for (Timer& t : timers_)
        if (t.hwnd == hwnd && t.id == id) {
            // Setting a running timer again restarts it with the new interval.
            t.interval = interval, t.proc = proc, t.due = due;
            return hwnd ? 1 : id;
        }
    timers_.push_back(Timer{hwnd, id, interval, proc, due});
    return hwnd ? 1 : id;
}

bool MessageQueue::killTimer(HWND hwnd, UINT id) {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

// ---- hooks --------------------------------------------------------------------------------------

HOOKPROC MessageQueue::setHook(HOOKPROC proc) {
    // The former head goes back to the caller, so that the new hook can pass messages on to it;
    // null means the chain was empty.
    HOOKPROC previous = hooks_.empty() ? nullptr : hooks_.front();
    hooks_.insert(hooks_.begin(), proc);
    return previous;
}

bool MessageQueue::unhook(HOOKPROC proc) {
    // Removes the newest entry if the same procedure was hooked more than once.
    auto it = std::find(hooks_.begin(), hooks_.end(), proc);
    if (it == hooks_.end()) return false;
    hooks_.erase(it);
    return true;
}

bool MessageQueue::callMessageFilter(MSG& msg, int code) {
    if (hooks_.empty()) return false;
    // Only the newest hook is called; reaching older ones is up to it. It gets the address of the
    // message and may change it, and any nonzero result means taken.
    HOOKPROC head = hooks_.front();
    ProgramCallback program;
    return head(code, 0, LPARAM(&msg)) != 0;
}

}  // namespace win16

// USER's message calls: the queue, sending and dispatching, registered messages and timers.
#include <map>
#include <string>

#include "win16/base/ansi.h"
#include "win16/task/platform.h"
#include "win16/user/message_queue.h"
#include "win16/user/window_manager.h"

using namespace win16;

namespace {

// Carries messages between programs, the queue and window procedures. Posted messages go into the
// queue and come out through GetMessage or PeekMessage, after which TranslateMessage may add a
// character message and DispatchMessage calls the procedure. SendMessage skips the queue and calls
// the procedure at once. Both reach it through callProcedure, which separates built-in classes
// from program code.
MessageQueue& queue() { return Platform::current().queue(); }
WindowManager& wm() { return Platform::current().windows(); }

// The procedure may destroy its window, so what the call needs is copied out of w first and w is
// not touched afterwards. Procedures of classes not built in run with a ProgramCallback in scope.
LRESULT callProcedure(const Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = w.proc;
    HWND hwnd = w.handle;
    if (w.cls->builtIn) return proc(hwnd, message, wParam, lParam);
    ProgramCallback program;
    return proc(hwnd, message, wParam, lParam);
}

}  // namespace

// Returns FALSE for WM_QUIT alone, which is what ends a message loop; the message is still copied
// out, so its wParam can be read as the exit code.
BOOL WINAPI GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    ApiCall call("GetMessage", (void*)msg, hwnd, filterMin, filterMax);
    MSG m;
    queue().next(m, hwnd, filterMin, filterMax, true, true);
    if (msg) *msg = m;
    return call.result(BOOL(m.message != WM_QUIT));
}

BOOL WINAPI PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    ApiCall call("PeekMessage", (void*)msg, hwnd, filterMin, filterMax, remove);
    MSG m;
    bool got = queue().next(m, hwnd, filterMin, filterMax, (remove & PM_REMOVE) != 0, false);
    // Without a message the caller's structure is left untouched.
    if (got && msg) *msg = m;
    return call.result(BOOL(got));
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    ApiCall call("TranslateMessage", (const void*)msg);
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return call.result(BOOL(FALSE));
    // The character is taken from bits 16 to 23 of lParam: 0x00410001 gives 0x41, an 'A'. Zero
    // means the key produces none.
    BYTE character = BYTE(DWORD(msg->lParam) >> 16);
    if (!character) return call.result(BOOL(FALSE));
    // The copy keeps the window, lParam, time and position of the key message.
    MSG c = *msg;
    c.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    c.wParam = character;
    queue().post(c);
    return call.result(BOOL(TRUE));
}

LONG WINAPI DispatchMessage(const MSG* msg) {
    ApiCall call("DispatchMessage", (const void*)msg);
    if (!msg) return call.result(LONG(0));
    // A timer with its own procedure is called directly, before any window lookup, so it needs no
    // window. With lParam 0 the message goes to the window procedure like any other.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        ProgramCallback program;
        return call.result(LONG(proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time)));
    }
    const Window* w = wm().find(msg->hwnd);
    if (!w) return call.result(LONG(0));
    return call.result(callProcedure(*w, msg->message, msg->wParam, msg->lParam));
}

BOOL WINAPI PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("PostMessage", hwnd, message, wParam, lParam);
    // A null window is accepted, but a handle that names no window is refused.
    if (hwnd && !wm().find(hwnd)) return call.result(BOOL(FALSE));
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = DWORD(queue().now());
    Point p = wm().cursorPos();
    m.pt = {INT16(p.x), INT16(p.y)};
    queue().post(m);
    return call.result(BOOL(TRUE));
}

// Returns the procedure's own result, or 0 when the window does not exist. The procedure runs
// before this returns, so callers must expect windows to have changed or gone.
LRESULT WINAPI SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("SendMessage", hwnd, message, wParam, lParam);
    const Window* w = wm().find(hwnd);
    if (!w) return call.result(LRESULT(0));
    return call.result(callProcedure(*w, message, wParam, lParam));
}

LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ApiCall call("CallWindowProc", (const void*)proc, hwnd, message, wParam, lParam);
    if (!proc) return call.result(LRESULT(0));
    return call.result(proc(hwnd, message, wParam, lParam));
}

void WINAPI PostQuitMessage(int exitCode) {
    ApiCall call("PostQuitMessage", exitCode);
    queue().postQuit(exitCode);
}

UINT WINAPI RegisterWindowMessage(LPCSTR name) {
    ApiCall call("RegisterWindowMessage", name);
    // The order matters: an integer passed in place of a string has to be turned away before *name
    // reads through it.
    if (call.failed() || !name || IS_INTRESOURCE(name) || !*name) return call.result(UINT(0));
    // Registered messages are atoms of the whole system: names match ignoring letter case and
    // keep their numbers for as long as the system runs.
    static std::map<std::string, UINT> registered;
    std::string key;
    for (const char* p = name; *p; ++p) key += ansiUpper(*p);
    // Looked up before the limit is checked, so names already known still work when the table is
    // full.
    auto it = registered.find(key);
    if (it != registered.end()) return call.result(it->second);
    // Numbers run from 0xC000 to 0xFFFF, which is 0x4000 names; one more would not fit in 16 bits.
    if (registered.size() >= 0x4000) return call.result(UINT(0));
    // The count serves as the next number because entries are never removed: the first name gets
    // 0xC000, the second 0xC001.
    UINT id = UINT(0xC000 + registered.size());
    registered.emplace(key, id);
    return call.result(id);
}

DWORD WINAPI GetMessagePos() {
    ApiCall call("GetMessagePos");
    return call.result(queue().messagePos());
}

LONG WINAPI GetMessageTime() {
    ApiCall call("GetMessageTime");
    return call.result(LONG(queue().messageTime()));
}

UINT WINAPI SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
    ApiCall call("SetTimer", hwnd, id, elapse, (const void*)proc);
    // A timer may have no window, but a window that is named must exist.
    if (call.failed() || (hwnd && !wm().find(hwnd))) return call.result(UINT(0));
    return call.result(queue().setTimer(hwnd, id, elapse, proc));
}

BOOL WINAPI KillTimer(HWND hwnd, UINT id) {
    ApiCall call("KillTimer", hwnd, id);
    return call.result(BOOL(queue().killTimer(hwnd, id)));
}

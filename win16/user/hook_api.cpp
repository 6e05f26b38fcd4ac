// USER's message-filter hook chain.
#include "win16/task/platform.h"
#include "win16/user/message_queue.h"

using namespace win16;

// Gives programs the WH_MSGFILTER hook and refuses other hook ids. The chain is kept by the
// current platform's message queue: hooks are set and removed there, CallMsgFilter sends a message
// through it, and DefHookProc lets one hook hand over to the next.
HOOKPROC WINAPI SetWindowsHook(int hookId, HOOKPROC proc) {
    ApiCall call("SetWindowsHook", hookId, (const void*)proc);
    if (call.failed() || hookId != WH_MSGFILTER || !proc) return call.result(HOOKPROC(nullptr));
    return call.result(Platform::current().queue().setHook(proc));
}

BOOL WINAPI UnhookWindowsHook(int hookId, HOOKPROC proc) {
    ApiCall call("UnhookWindowsHook", hookId, (const void*)proc);
    if (hookId != WH_MSGFILTER) return call.result(BOOL(FALSE));
    return call.result(BOOL(Platform::current().queue().unhook(proc)));
}

// A missing next hook ends the chain with 0. The ProgramCallback stays in scope while the next
// procedure runs.
LRESULT WINAPI DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC* nextHook) {
    ApiCall call("DefHookProc", code, wParam, lParam, (const void*)nextHook);
    if (!nextHook || !*nextHook) return call.result(LRESULT(0));
    HOOKPROC next = *nextHook;
    ProgramCallback program;
    return call.result(next(code, wParam, lParam));
}

BOOL WINAPI CallMsgFilter(LPMSG msg, int code) {
    ApiCall call("CallMsgFilter", (void*)msg, code);
    if (!msg) return call.result(BOOL(FALSE));
    return call.result(BOOL(Platform::current().queue().callMessageFilter(*msg, code)));
}

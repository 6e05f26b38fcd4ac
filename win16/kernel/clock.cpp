// The clocks a program reads (the C run-time's time and local time, GetTickCount), taken from
// the display so that a headless run can set the time and let it pass virtually.
#include "win16/crt.h"
#include "win16/display/display.h"
#include "win16/task/platform.h"

std::time_t crt::time(std::time_t* out) {
    win16::ApiCall call("time", out);
    std::time_t now = win16::Platform::current().display().wallClock();
    if (out) *out = now;
    return call.result(now);
}

std::tm* crt::localtime(const std::time_t* when) {
    win16::ApiCall call("localtime", when ? *when : std::time_t{});
    static std::tm local;
    if (!when || !localtime_r(when, &local)) return call.result((std::tm*)nullptr);
    return call.result(&local);
}

DWORD WINAPI GetTickCount() {
    win16::ApiCall call("GetTickCount");
    return call.result(DWORD(win16::Platform::current().display().now()));
}

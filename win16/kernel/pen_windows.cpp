// The pen extension, present when the platform is started with it: its module and the one
// call of it that programs look up. GetProcAddress knows no other module.
#include "win16/base/ansi.h"
#include "win16/kernel/kernel.h"
#include "win16/penwin.h"

using win16::ApiCall;

void WINAPI RegisterPenApp(WORD flags, BOOL registerApp) {
    ApiCall call("RegisterPenApp", flags, registerApp);
    win16::Platform::current().kernel().recordPenRegistration(flags, registerApp != 0);
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    ApiCall call("GetProcAddress", module, name);
    HMODULE pen = win16::Platform::current().kernel().penModule();
    if (call.failed() || !pen || module != pen || IS_INTRESOURCE(name)) return call.result(FARPROC{});
    if (win16::ansiCompareIgnoringCase(name, "RegisterPenApp") != 0) return call.result(FARPROC{});
    // Through void(*)(): the compiler's accepted road between unlike procedure types.
    return call.result(reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&RegisterPenApp)));
}

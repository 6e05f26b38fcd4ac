// KERNEL's procedure instances: here a procedure needs no thunk for its data, so an instance is
// the procedure itself; making one can still fail, and each is counted until it is freed.
#include "win16/kernel/kernel.h"

using win16::ApiCall;
using win16::Platform;

FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE instance) {
    ApiCall call("MakeProcInstance", proc, instance);
    if (call.failed() || !proc) return call.result(FARPROC{});
    Platform::current().kernel().addProcInstance(proc);
    return call.result(proc);
}

void WINAPI FreeProcInstance(FARPROC proc) {
    ApiCall call("FreeProcInstance", proc);
    Platform::current().kernel().removeProcInstance(proc);
}

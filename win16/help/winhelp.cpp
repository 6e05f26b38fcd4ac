// WinHelp: the platform has no help viewer to start, so a help request is refused; closing
// the help always succeeds.
#include "win16/task/trace.h"

using namespace win16;

BOOL WINAPI WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, DWORD data) {
    ApiCall call("WinHelp", hwnd, helpFile, command, data);
    if (call.failed()) return call.result(BOOL(FALSE));
    return call.result(BOOL(command == HELP_QUIT));
}

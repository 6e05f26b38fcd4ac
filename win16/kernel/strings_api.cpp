// KERNEL's and USER's string calls, in the Windows ANSI character set.
#include <cstdint>
#include <cstring>

#include "win16/base/ansi.h"
#include "win16/task/trace.h"

using win16::ApiCall;

int WINAPI lstrlen(LPCSTR text) {
    ApiCall call("lstrlen", text);
    return call.result(text ? int(std::strlen(text)) : 0);
}

// Byte for byte, each byte unsigned: equal only for the same text.
int WINAPI lstrcmp(LPCSTR a, LPCSTR b) {
    ApiCall call("lstrcmp", a, b);
    int order = std::strcmp(a ? a : "", b ? b : "");
    return call.result(order < 0 ? -1 : order > 0 ? 1 : 0);
}

int WINAPI lstrcmpi(LPCSTR a, LPCSTR b) {
    ApiCall call("lstrcmpi", a, b);
    int order = win16::ansiCompareIgnoringCase(a ? a : "", b ? b : "");
    return call.result(order < 0 ? -1 : order > 0 ? 1 : 0);
}

LPSTR WINAPI lstrcpy(LPSTR dest, LPCSTR src) {
    ApiCall call("lstrcpy", src);
    if (!dest) return call.result(dest);
    if (!src) src = "";
    std::memmove(dest, src, std::strlen(src) + 1);
    return call.result(dest);
}

LPSTR WINAPI AnsiUpper(LPSTR text) {
    ApiCall call("AnsiUpper", (LPCSTR)text);
    // A "pointer" whose upper part is zero carries one character, as on the platform.
    if ((std::uintptr_t)text <= 0xFFFF)
        return call.result((LPSTR)(std::uintptr_t)(BYTE)win16::ansiUpper(char((std::uintptr_t)text)));
    for (char* p = text; *p; ++p) *p = win16::ansiUpper(*p);
    return call.result(text);
}

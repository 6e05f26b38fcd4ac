// USER's resource calls: strings, icons and the one cursor a program asks for.
#include "win16/kernel/text_buffer.h"
#include "win16/resources/resources.h"
#include "win16/task/platform.h"

using win16::ApiCall;

namespace {
// Each call opens an ApiCall and answers through it. Strings and icons come from the current
// Platform's resources, the arrow cursor from a constant.
constexpr WORD kArrowCursor = 0x0001;
}

int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    ApiCall call("LoadString", instance, id, size);
    // A failed call, a null instance and an unknown id all end as empty text, so a usable buffer
    // is still terminated.
    const std::string* text =
        call.failed() || !instance ? nullptr : win16::Platform::current().resources().string(id);
    return call.result(win16::copyToBuffer(text ? std::string_view(*text) : "", buffer, size));
}

HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name) {
    ApiCall call("LoadIcon", instance, name);
    if (call.failed()) return call.result(HICON{});
    return call.result(win16::Platform::current().resources().iconHandle(instance, name));
}

HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name) {
    ApiCall call("LoadCursor", instance, name);
    // The name is compared as a pointer value, not as text.
    if (call.failed() || instance || name != IDC_ARROW) return call.result(HCURSOR{});
    return call.result(HCURSOR(kArrowCursor));
}

// Key, button and motion events share the fields a record takes.
#include "win16/guard/input_record.h"

namespace win16::guard {
namespace {

std::optional<RecordKind> inputKind(int type) {
    switch (type) {
    case KeyPress: return RecordKind::KeyDown;
    case KeyRelease: return RecordKind::KeyUp;
    case ButtonPress: return RecordKind::ButtonDown;
    case ButtonRelease: return RecordKind::ButtonUp;
    case MotionNotify: return RecordKind::PointerMove;
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<InputRecord> inputRecordOf(const XEvent& e) {
    const std::optional<RecordKind> kind = inputKind(e.type);
    if (!kind) return std::nullopt;
    const XKeyEvent& k = e.xkey;
    std::uint32_t code = 0;
    if (e.type == KeyPress || e.type == KeyRelease) code = k.keycode;
    if (e.type == ButtonPress || e.type == ButtonRelease) code = e.xbutton.button;
    return InputRecord{*kind, std::uint32_t(k.time), k.state, code, k.x_root, k.y_root};
}

}  // namespace win16::guard

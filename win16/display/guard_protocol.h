// What crosses between the guard that holds the lock and the drawing process it starts: the
// environment the drawing process finds, and the records on their socket (SOCK_SEQPACKET, one
// record a packet, each starting with its kind).
#pragma once

#include <cstddef>
#include <cstdint>

namespace win16::guard {

// The drawing process's end of the socket (a descriptor number).
inline constexpr char kSocketVariable[] = "WIN16_GUARD_FD";
// The X window it draws in, a child of the guard's cover as large as the root window.
inline constexpr char kWindowVariable[] = "WIN16_GUARD_WINDOW";
// A pixmap of the root window's size with the desktop as it was when the lock began; only for
// the first drawing process, a restarted one starts from black.
inline constexpr char kDesktopVariable[] = "WIN16_GUARD_DESKTOP";

enum class RecordKind : std::uint32_t {
    // Drawing process to guard.
    Covers = 1,    // its saver window shows: from now on its death is a crash
    Settings = 2,  // also guard to drawing process: the bytes that decide what opens the lock
    NewScreen = 3, // its screen's output has another size: it ends, leaving the lock to a new
                   // process of that size, started at once
    // Guard to drawing process.
    KeyDown = 10,
    KeyUp,
    ButtonDown,
    ButtonUp,
    PointerMove,
    Terminate,  // the guard was asked to end: a waking input
};

// The input of the guard's grabs, as the X server reported it (positions on the root).
struct InputRecord {
    RecordKind kind;
    std::uint32_t time;
    std::uint32_t state;
    std::uint32_t code;  // keycode or button
    std::int32_t xRoot, yRoot;
};

// A settings record: the kind, then at most kSettingsLimit bytes.
inline constexpr std::size_t kSettingsLimit = 64 * 1024;
inline constexpr std::size_t kRecordLimit = sizeof(RecordKind) + kSettingsLimit;

}  // namespace win16::guard

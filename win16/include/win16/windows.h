// The platform's own Windows 3.1 API: the types, constants and calls that programs written
// for it use by their Windows names. One implementation lives under win16/.
//
// Widths follow the 16-bit platform: UINT, WPARAM, BOOL and the coordinates of RECT and POINT
// are 16 bits, LONG and DWORD 32. Two host concessions: LPARAM and procedure addresses are
// pointer-wide, because a far pointer has no 32-bit form on a 64-bit machine; nothing else
// depends on that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#define WINAPI
#define CALLBACK
#define FAR
#define NEAR
#define PASCAL
#define EXPORT

// The widths are spelled with fixed-size types because the host's int and long differ from the
// 16-bit platform's. Parameters declared as plain int below stay as wide as the host's int, so a
// value can fit a parameter and still be cut when it is stored in one of these types.
typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
// A UINT is promoted to int in arithmetic and wraps when stored back: with 65535, u + 1 is 65536
// as an expression but 0 once assigned to a UINT.
typedef std::uint16_t UINT;
typedef std::int16_t INT16;
// Test a BOOL against zero, not against TRUE, since other nonzero values also mean true. A flag
// above bit 15 is lost on the way in: 0x10000 stored in a BOOL becomes 0.
typedef std::int16_t BOOL;
typedef std::int32_t LONG;
typedef std::uint32_t DWORD;
typedef WORD ATOM;
typedef UINT WPARAM;
typedef std::intptr_t LPARAM;  // pointer-wide, see above
// A message result stays 32 bits although LPARAM is pointer-wide, so on a 64-bit host a pointer
// can travel into a window procedure but not back as its result.
typedef LONG LRESULT;
typedef DWORD COLORREF;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Handles are 16-bit values in per-kind tables. Each kind is its own type so that the platform
// can print and check them; 0 (or NULL) is the null handle of every kind.
namespace win16 {
// The tags have no definition because no object of them is made; they exist to make each Handle
// instantiation a separate type.
struct WindowTag;  struct DcTag;     struct GdiTag;   struct PenTag;   struct BrushTag;
struct FontTag;    struct BitmapTag; struct InstanceTag; struct IconTag; struct CursorTag;
struct MenuTag;

// Lists the kinds that turn into HGDIOBJ without a cast. A new kind of GDI object has to be added
// here, or passing it to SelectObject or DeleteObject will not compile without one.
template <class T> inline constexpr bool IsGdiKind =
    std::is_same_v<T, PenTag> || std::is_same_v<T, BrushTag> || std::is_same_v<T, FontTag> ||
    std::is_same_v<T, BitmapTag>;

// A handle is one WORD with its kind in the type, so passing an HDC where an HWND is wanted fails
// to compile. An HPEN converts silently to HGDIOBJ, while the result of SelectObject must be
// written HPEN(...) to become a pen again; that cast changes the type and does not check the
// object.
template <class Tag>
struct Handle {
    WORD value = 0;
    constexpr Handle() = default;
    // Implicit, so that nullptr can be passed or compared as a handle of whatever kind is
    // expected.
    constexpr Handle(std::nullptr_t) {}
    // Explicit, so that a plain number does not slip in as a handle. A child window's id, which
    // the API takes in the menu parameter, therefore has to be written HMENU(id), and it keeps 16
    // bits.
    constexpr explicit Handle(WORD v) : value(v) {}
    // A pen, brush, font or bitmap is a GDI object; the way back needs a cast, as on the platform.
    template <class Other>
    constexpr explicit(!(std::is_same_v<Tag, GdiTag> && IsGdiKind<Other>)) Handle(Handle<Other> other)
        : value(other.value) {}
    // Explicit, so a handle works as a condition but does not turn into a number in arithmetic or
    // in a comparison.
    constexpr explicit operator bool() const { return value != 0; }
    // Both sides must convert implicitly to one kind: an HGDIOBJ can be compared with an HPEN, an
    // HWND with an HDC cannot. The language derives != from this operator.
    friend constexpr bool operator==(Handle a, Handle b) { return a.value == b.value; }
};
}  // namespace win16

typedef win16::Handle<win16::WindowTag> HWND;
typedef win16::Handle<win16::DcTag> HDC;
typedef win16::Handle<win16::GdiTag> HGDIOBJ;
typedef win16::Handle<win16::PenTag> HPEN;
typedef win16::Handle<win16::BrushTag> HBRUSH;
typedef win16::Handle<win16::FontTag> HFONT;
typedef win16::Handle<win16::BitmapTag> HBITMAP;
typedef win16::Handle<win16::InstanceTag> HINSTANCE;
// An alias and not a new kind, so a module handle and an instance handle interchange without a
// cast.
typedef HINSTANCE HMODULE;
typedef win16::Handle<win16::IconTag> HICON;
typedef win16::Handle<win16::CursorTag> HCURSOR;
typedef win16::Handle<win16::MenuTag> HMENU;

// ---- procedures -------------------------------------------------------------------------------
typedef LRESULT (CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// By the Windows convention the result says whether the message was handled, not what the answer
// to it is. An answer is stored with SetWindowLong at DWL_MSGRESULT before returning TRUE; a few
// messages, WM_CTLCOLOR among them, are answered directly.
typedef BOOL (CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef LRESULT (CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);
typedef UINT (CALLBACK* TIMERPROC)(HWND, UINT message, UINT idTimer, DWORD time);
// Takes the same arguments as DLGPROC but returns an unsigned value, which makes it a different
// type: a dialog procedure does not convert to it without a cast.
typedef UINT (CALLBACK* COMMDLGHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (CALLBACK* FARPROC)();  // a procedure of any kind, cast to its own type to call

// ---- records ----------------------------------------------------------------------------------
struct POINT { INT16 x, y; };
// By GDI convention right and bottom lie just outside the area, so the width is right - left. That
// difference is computed as int and may not fit an INT16: from -20000 to 20000 it is 40000.
struct RECT { INT16 left, top, right, bottom; };
typedef POINT* LPPOINT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// GetMessage or PeekMessage fills this record, then TranslateMessage and DispatchMessage read it.
// The position in pt is in screen coordinates, unlike the client coordinates packed in the lParam
// of a client-area mouse message.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    // Extra bytes kept for each window, reached by GetWindowLong and GetWindowWord at offsets from
    // 0 up; the negative indexes belong to the predefined GWL_ and GWW_ values.
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // Windows also accepts a system colour index plus one here, as in HBRUSH(COLOR_WINDOW + 1),
    // which holds 6. The one is added because COLOR_SCROLLBAR is 0 and would otherwise look like
    // the null brush.
    HBRUSH hbrBackground;
    // May hold an integer id made by MAKEINTRESOURCE, so test it with IS_INTRESOURCE before
    // reading it as text.
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// The lParam of WM_NCCREATE and WM_CREATE points to this record. Its size and position run cy, cx,
// y, x, the reverse of the x, y, width, height order in CreateWindow, so an initialiser by
// position must follow the order here.
struct CREATESTRUCT {
    // Carries the last argument of CreateWindow or CreateWindowEx to the window procedure, so a
    // window can receive its own data while it is being created.
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    INT16 cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// Counts the terminating zero, so a face name has at most 31 characters.
#define LF_FACESIZE 32
struct LOGFONT {
    // A negative height asks for a character height, a positive one for a cell height that
    // includes internal leading, and 0 for a default. A size in points is converted with
    // LOGPIXELSY: 10 points at 96 pixels per inch is -(10 * 96 / 72), which is -13.
    INT16 lfHeight;
    INT16 lfWidth;
    // In tenths of a degree, counter-clockwise: 900 makes the text run upwards.
    INT16 lfEscapement;
    INT16 lfOrientation;
    INT16 lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    // The pitch sits in the low two bits and the family in the high four, so the two are combined
    // with OR: VARIABLE_PITCH | FF_SWISS is 0x22.
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;

// The style decides which other fields count: BS_SOLID uses the colour, BS_HATCHED the colour and
// the hatch, BS_NULL neither.
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    INT16 lbHatch;
};

// BeginPaint fills this record, and the same record must go to EndPaint, which releases the device
// context held in it.
struct PAINTSTRUCT {
    HDC hdc;
    // Nonzero means that the background has not been erased and the program must draw it.
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};

// The height is ascent plus descent; external leading is not part of it. The distance from one
// line to the next is therefore tmHeight + tmExternalLeading: with ascent 13, descent 3 and
// external leading 1 it is 17.
struct TEXTMETRIC {
    INT16 tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
    INT16 tmAveCharWidth, tmMaxCharWidth, tmWeight;
    BYTE tmItalic, tmUnderlined, tmStruckOut, tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar;
    // By the Windows convention the lowest bit is set here for a variable-pitch font, the opposite
    // of what FIXED_PITCH, also 1, means in a LOGFONT.
    BYTE tmPitchAndFamily, tmCharSet;
    INT16 tmOverhang, tmDigitizedAspectX, tmDigitizedAspectY;
};

// Flags decides which fields ChooseFont looks at: the hook needs CF_ENABLEHOOK, the template
// CF_ENABLETEMPLATE, the style text CF_USESTYLE and the size limits CF_LIMITSIZE. The caller sets
// lStructSize to the size of the record before the call.
struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    // The caller's own record. The choice is written to it, and with CF_INITTOLOGFONTSTRUCT its
    // contents also preselect the font.
    LOGFONT* lpLogFont;
    // In tenths of a point: 120 means 12 points.
    INT16 iPointSize;
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    COMMDLGHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    UINT nFontType;
    INT16 nSizeMin;
    INT16 nSizeMax;
};

// ---- helpers ----------------------------------------------------------------------------------
constexpr WORD LOWORD(DWORD v) { return WORD(v & 0xFFFF); }
// The parameter is a DWORD, so a pointer-wide LPARAM is first cut to its low 32 bits. From
// 0x00120034 this gives 0x0012 and LOWORD gives 0x0034.
constexpr WORD HIWORD(DWORD v) { return WORD((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(WORD v) { return BYTE(v & 0xFF); }
constexpr BYTE HIBYTE(WORD v) { return BYTE(v >> 8); }
// Each half becomes a DWORD before the shift, because a WORD would be promoted to int and a high
// half of 0x8000 or more would be shifted into the sign bit. MAKELONG(0x34, 0x12) is 0x00120034.
constexpr LONG MAKELONG(WORD low, WORD high) { return LONG(DWORD(low) | (DWORD(high) << 16)); }
// The step through DWORD stops sign extension. MAKELONG(0, 0x8000) is negative, and converted
// directly to a 64-bit LPARAM it would become 0xFFFFFFFF80000000; this way it stays 0x80000000.
#define MAKELPARAM(low, high) ((LPARAM)(DWORD)MAKELONG(low, high))
// Red is in the lowest byte: RGB(255, 128, 0) is 0x000080FF, not 0xFF8000. The parameters are
// bytes, so a sum such as 256 wraps to 0 and must be limited by the caller.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c); }
// The shift brings green to the bottom and the narrowing drops the rest: 0x000080FF becomes 0x80.
constexpr BYTE GetGValue(COLORREF c) { return BYTE(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE(c >> 16); }
// An integer resource id travels in the name pointer, as on the platform.
#define MAKEINTRESOURCE(id) ((LPCSTR)(std::uintptr_t)(WORD)(id))
// Holds for a pointer whose value fits 16 bits, which relies on real strings lying above 0xFFFF. A
// null pointer passes the test too, as id 0.
#define IS_INTRESOURCE(p) (((std::uintptr_t)(p)) <= 0xFFFF)
// The casts to INT16 restore the sign of coordinates left of or above the origin: 0xFFF60014 gives
// x 20 and y -10. The argument is evaluated twice, so it must have no side effects.
#define MAKEPOINT(l) (POINT{(INT16)LOWORD(l), (INT16)HIWORD(l)})

// ---- messages ---------------------------------------------------------------------------------
#define WM_NULL 0x0000
// A window procedure that answers -1 here makes the creation fail, and CreateWindow then returns
// the null handle.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// Makes GetMessage return 0 and so ends the message loop; it is not dispatched to a window.
// PostQuitMessage puts it there, with the exit code in wParam.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
// One message covers all the control kinds. On the 16-bit platform wParam is the device context,
// the low word of lParam the control's window and the high word one of the CTLCOLOR_ codes; the
// answer is the handle of the background brush.
#define WM_CTLCOLOR 0x0019
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_NEXTDLGCTL 0x0028
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_NCCREATE 0x0081
// The last message a window receives, after its children are gone, which makes it the place to
// free data kept for that window.
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
// Returning TRUE lets the dialog set the focus to its first control; a procedure that has set the
// focus itself returns FALSE.
#define WM_INITDIALOG 0x0110
// The 16-bit packing differs from the 32-bit one: wParam is the whole id, the low word of lParam
// the control's window and the high word its notification code. A menu choice has an lParam of 0.
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
// On the 16-bit platform wParam is the SB_ code, the low word of lParam the thumb position for the
// two thumb codes, and the high word the scroll bar control's window.
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
// Sent to windows whose class has CS_DBLCLKS, in place of the second WM_LBUTTONDOWN. Without that
// style the window gets two ordinary presses.
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
// Numbers from here up have a meaning private to the window class. DM_GETDEFID, STM_SETICON,
// BM_GETCHECK and EM_GETSEL are all 0x0400, so a control message sent to the wrong kind of window
// is taken for another one.
#define WM_USER 0x0400

// WM_CTLCOLOR
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// WM_ACTIVATE
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SYSCOMMAND
#define SC_SIZE 0xF000
// Windows uses the low four bits of wParam internally, so mask before comparing: 0xF012 & 0xFFF0
// is SC_MOVE.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_SCREENSAVE 0xF140
#define SC_HOTKEY 0xF150

// WM_NCHITTEST
#define HTERROR (-2)
// A negative answer survives in an LRESULT; kept in a UINT it would be 65535 and no longer equal
// this constant.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTBORDER 18

// mouse key flags
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// ---- virtual keys -----------------------------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
// The keypad digits follow one another, so VK_NUMPAD0 + 5 is keypad 5. Letters and the main digits
// have no constants here because their key codes are the ASCII codes of 'A' to 'Z' and '0' to '9'.
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2

// ---- window classes and styles ----------------------------------------------------------------
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// Zero, so it cannot be tested with &; a window is overlapped when neither WS_POPUP nor WS_CHILD
// is set.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
// The style bits lie above bit 15, so compare a masked style with 0 before storing it in a BOOL;
// the raw result of style & WS_VISIBLE would be cut to 0.
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// This is WS_BORDER and WS_DLGFRAME together. A window has a caption when (style & WS_CAPTION) ==
// WS_CAPTION; a nonzero result alone may be just a border.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. The bit means a box on a
// framed window and dialog navigation on a child control.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L

// The cast makes it -32768, so it keeps its value both as an int argument and in the INT16 fields
// of CREATESTRUCT. An uncast 0x8000 would be 32768 and would not compare equal to such a field.
#define CW_USEDEFAULT ((INT16)0x8000)

#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_MOUSEPRESENT 19
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_PENWINDOWS 41

// ---- dialogs and controls ---------------------------------------------------------------------
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// The high word of the answer to DM_GETDEFID when the dialog has a default button; the low word is
// then the button's id.
#define DC_HASDEFID 0x534B

#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// The static kinds are numbers in the low bits, not flags: SS_ICON, 3, contains the bits of
// SS_CENTER and SS_RIGHT. Mask the kind out and compare it whole; SS_NOPREFIX is a separate flag.
#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_BLACKRECT 0x04L
#define SS_GRAYRECT 0x05L
#define SS_WHITERECT 0x06L
#define SS_BLACKFRAME 0x07L
#define SS_GRAYFRAME 0x08L
#define SS_WHITEFRAME 0x09L
#define SS_SIMPLE 0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX 0x80L
#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

// The button kinds are also numbers, in the low four bits, with BS_LEFTTEXT as a flag beside them.
// Testing with & BS_DEFPUSHBUTTON would also match BS_AUTOCHECKBOX, which is 3.
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_3STATE 0x05L
#define BS_AUTO3STATE 0x06L
#define BS_GROUPBOX 0x07L
#define BS_USERBUTTON 0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW 0x0BL
#define BS_LEFTTEXT 0x20L
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED 0

#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_SETPASSWORDCHAR (WM_USER + 28)
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
// Sent before the edit control shows the changed text, whereas EN_CHANGE comes after it.
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_HASSTRINGS 0x0040L
#define LBS_NOINTEGRALHEIGHT 0x0100L
// Includes two window styles, so it needs the full 32-bit style: the value is 0x00A00003.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)
#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETCURSEL (WM_USER + 9)
// The message carries no buffer size. Ask LB_GETTEXTLEN first and provide one character more for
// the terminating zero.
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_GETITEMHEIGHT (WM_USER + 34)
#define LB_FINDSTRINGEXACT (WM_USER + 35)
#define LB_OKAY 0
// Compare it with a signed result. An answer stored in a UINT is 65535, which is promoted to int
// and does not equal -1.
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CB_LIMITTEXT (WM_USER + 1)
#define CB_ADDSTRING (WM_USER + 3)
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETCURSEL (WM_USER + 7)
#define CB_GETLBTEXT (WM_USER + 8)
#define CB_GETLBTEXTLEN (WM_USER + 9)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_FINDSTRING (WM_USER + 12)
#define CB_SELECTSTRING (WM_USER + 13)
#define CB_SETCURSEL (WM_USER + 14)
#define CB_SHOWDROPDOWN (WM_USER + 15)
#define CB_GETDROPPEDSTATE (WM_USER + 23)
#define CB_FINDSTRINGEXACT (WM_USER + 24)
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
// Differs from LBN_ERRSPACE, which is -2, so code shared by list boxes and combo boxes needs both
// names.
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8

#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SB_VERT 1
#define SB_CTL 2

#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
// Sent when the thumb is released, while SB_THUMBTRACK repeats during the drag. A window that
// scrolls live handles both.
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_YESNO 0x0004
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP 0x0010
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION 0x0040
// The icons are numbers in one field: MB_ICONEXCLAMATION, 0x30, has the bits of both MB_ICONHAND
// and MB_ICONQUESTION. Apply this mask, then compare for equality.
#define MB_ICONMASK 0x00F0
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000

// ---- menus, icons, cursors --------------------------------------------------------------------
#define MF_BYCOMMAND 0x0000
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
// The cursors reuse the icons' numbers; 32512 is IDI_APPLICATION for LoadIcon and the arrow for
// LoadCursor. The predefined ones are loaded with a null instance.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)

// ---- hooks ------------------------------------------------------------------------------------
#define WH_MSGFILTER (-1)
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_MOVE 3
#define MSGF_SIZE 4
#define MSGF_SCROLLBAR 5

// ---- system colours ---------------------------------------------------------------------------
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20

// ---- GDI --------------------------------------------------------------------------------------
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

// These brush styles share a prefix and values with the button styles; BS_NULL and
// BS_DEFPUSHBUTTON are both 1. They belong in LOGBRUSH, not in a window style.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3

// Bits 16 to 23 are the truth table of the operation, with pattern 0xF0, source 0xCC and
// destination 0xAA. SRCAND has 0xCC & 0xAA, which is 0x88, and SRCINVERT 0xCC ^ 0xAA, which is
// 0x66.
#define SRCCOPY 0x00CC0020L
#define SRCPAINT 0x00EE0086L
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define SRCERASE 0x00440328L
#define NOTSRCCOPY 0x00330008L
#define NOTSRCERASE 0x001100A6L
#define MERGECOPY 0x00C000CAL
#define MERGEPAINT 0x00BB0226L
#define PATCOPY 0x00F00021L
#define PATPAINT 0x00FB0A09L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L

#define R2_BLACK 1
#define R2_NOT 6
// Drawing the same shape twice in this mode restores the pixels, which is how a drag outline is
// removed without repainting; R2_NOT has the same property.
#define R2_XORPEN 7
#define R2_COPYPEN 13
#define R2_WHITE 16

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3

#define TRANSPARENT 1
#define OPAQUE 2

#define MM_TEXT 1
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
// This and DT_BOTTOM take effect together with DT_SINGLELINE.
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
// Measures and does not draw: DrawText adjusts the rectangle to the text instead, so pass a copy
// if the original is still needed.
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

#define OUT_DEFAULT_PRECIS 0
#define OUT_STROKE_PRECIS 3
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2

// GetDeviceCaps
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// ---- common dialogs and help ------------------------------------------------------------------
#define CF_SCREENFONTS 0x00000001L
#define CF_PRINTERFONTS 0x00000002L
#define CF_SHOWHELP 0x00000004L
#define CF_ENABLEHOOK 0x00000008L
#define CF_ENABLETEMPLATE 0x00000010L
#define CF_INITTOLOGFONTSTRUCT 0x00000040L
#define CF_USESTYLE 0x00000080L
#define CF_EFFECTS 0x00000100L
#define CF_ANSIONLY 0x00000400L
#define CF_LIMITSIZE 0x00002000L
#define SCREEN_FONTTYPE 0x2000
#define BOLD_FONTTYPE 0x0100
#define ITALIC_FONTTYPE 0x0200
#define REGULAR_FONTTYPE 0x0400

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003

// ---- KERNEL -----------------------------------------------------------------------------------
FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE instance);
// Takes the pointer that MakeProcInstance returned, not the original procedure, and must wait
// until nothing can call through it any more.
void WINAPI FreeProcInstance(FARPROC proc);
// Returns null when the name is not found, so test the result before casting it to the procedure's
// real type and calling it.
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);
int WINAPI lstrlen(LPCSTR text);
int WINAPI lstrcmp(LPCSTR a, LPCSTR b);
int WINAPI lstrcmpi(LPCSTR a, LPCSTR b);
// No size is passed; the destination needs room for the text and its terminating zero.
LPSTR WINAPI lstrcpy(LPSTR dest, LPCSTR src);
// The result is unsigned, so a stored or default -1 comes back as 65535; cast it to INT16 to
// recover the sign.
UINT WINAPI GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
int WINAPI GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                                   int size, LPCSTR file);
BOOL WINAPI WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
// Milliseconds, wrapping to 0 after about 49.7 days. Subtract two readings as DWORD instead of
// comparing them: from 0xFFFFFFFB to 5 the difference is still 10.
DWORD WINAPI GetTickCount();

// ---- USER: strings and resources --------------------------------------------------------------
int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name);
BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON icon);
LPSTR WINAPI AnsiUpper(LPSTR text);
// The variable arguments are not type-checked. Pass a handle's value member rather than the
// handle, which is a struct here, and make the buffer large enough, since no size is given.
int wsprintf(LPSTR buffer, LPCSTR format, ...);

// ---- USER: windows ----------------------------------------------------------------------------
ATOM WINAPI RegisterClass(const WNDCLASS* wc);
BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance);
HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                           int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                           void* param);
HWND WINAPI CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL WINAPI DestroyWindow(HWND hwnd);
BOOL WINAPI IsWindow(HWND hwnd);
BOOL WINAPI IsWindowVisible(HWND hwnd);
BOOL WINAPI IsWindowEnabled(HWND hwnd);
// Returns whether the window was visible before, not whether the call succeeded.
BOOL WINAPI ShowWindow(HWND hwnd, int cmdShow);
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable);
void WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
void WINAPI GetWindowRect(HWND hwnd, LPRECT rect);
void WINAPI GetClientRect(HWND hwnd, LPRECT rect);
void WINAPI ClientToScreen(HWND hwnd, LPPOINT point);
void WINAPI ScreenToClient(HWND hwnd, LPPOINT point);
HWND WINAPI WindowFromPoint(POINT point);
LONG WINAPI GetWindowLong(HWND hwnd, int index);
LONG WINAPI SetWindowLong(HWND hwnd, int index, LONG value);
WORD WINAPI GetWindowWord(HWND hwnd, int index);
HWND WINAPI GetParent(HWND hwnd);
void WINAPI SetWindowText(HWND hwnd, LPCSTR text);
int WINAPI GetWindowText(HWND hwnd, LPSTR buffer, int size);
int WINAPI GetWindowTextLength(HWND hwnd);
int WINAPI GetSystemMetrics(int index);
DWORD WINAPI GetSysColor(int index);
LRESULT WINAPI DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Lets a replacement window procedure pass on what it does not handle to the procedure it
// replaced.
LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- USER: messages and timers ----------------------------------------------------------------
BOOL WINAPI GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL WINAPI PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
BOOL WINAPI TranslateMessage(const MSG* msg);
LONG WINAPI DispatchMessage(const MSG* msg);
// Returns before the message is handled, so whatever lParam points to must live until then;
// SendMessage waits for the answer and can pass a local variable.
BOOL WINAPI PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
// The number is chosen at run time and is the same for equal names, so it has to be compared with
// if and cannot be a case label.
UINT WINAPI RegisterWindowMessage(LPCSTR name);
DWORD WINAPI GetMessagePos();
LONG WINAPI GetMessageTime();
// The interval is a 16-bit count of milliseconds, at most 65535. A result of 0 means that no timer
// was set.
UINT WINAPI SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc);
BOOL WINAPI KillTimer(HWND hwnd, UINT id);

// ---- USER: activation, focus, input -----------------------------------------------------------
HWND WINAPI SetFocus(HWND hwnd);
HWND WINAPI GetFocus();
HWND WINAPI GetActiveWindow();
HWND WINAPI SetActiveWindow(HWND hwnd);
HWND WINAPI SetCapture(HWND hwnd);
void WINAPI ReleaseCapture();
HWND WINAPI GetCapture();
BOOL WINAPI GetCursorPos(LPPOINT point);
void WINAPI SetCursorPos(int x, int y);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
// Changes a display count and not a flag, so each hiding call needs its own showing call.
int WINAPI ShowCursor(BOOL show);
// The top bit tells that the key is down, which makes the INT16 negative; the lowest bit is the
// toggle state of keys such as VK_CAPITAL.
INT16 WINAPI GetKeyState(int vk);
void WINAPI InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
void WINAPI ValidateRect(HWND hwnd, LPCRECT rect);
void WINAPI UpdateWindow(HWND hwnd);
// Marks the update region as painted. A WM_PAINT handler that skips this call and does not
// validate the window gets WM_PAINT again and again.
HDC WINAPI BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// ---- USER: scroll bars ------------------------------------------------------------------------
// `bar`: SB_CTL for a scroll bar control, SB_VERT for a window's WS_VSCROLL bar. A window's bar
// with an empty range (min == max) is hidden, as the platform does.
void WINAPI SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
void WINAPI GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int WINAPI GetScrollPos(HWND hwnd, int bar);

// ---- USER: hooks ------------------------------------------------------------------------------
HOOKPROC WINAPI SetWindowsHook(int hookId, HOOKPROC proc);
BOOL WINAPI UnhookWindowsHook(int hookId, HOOKPROC proc);
// Takes the address of the variable that holds what SetWindowsHook returned, so that variable must
// last as long as the hook is installed.
LRESULT WINAPI DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC* nextHook);
BOOL WINAPI CallMsgFilter(LPMSG msg, int code);

// ---- USER: dialogs ----------------------------------------------------------------------------
int WINAPI DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
// Does not return until EndDialog is called, and then returns the result given there. initParam
// arrives as the lParam of WM_INITDIALOG.
int WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                          LPARAM initParam);
void WINAPI EndDialog(HWND dialog, int result);
LRESULT WINAPI DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Nonzero means that the message has been handled, and it must not go on to TranslateMessage or
// DispatchMessage.
BOOL WINAPI IsDialogMessage(HWND dialog, LPMSG msg);
HWND WINAPI GetDlgItem(HWND dialog, int id);
int WINAPI GetDlgCtrlID(HWND hwnd);
void WINAPI SetDlgItemText(HWND dialog, int id, LPCSTR text);
int WINAPI GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
void WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// A result of 0 can be a real zero or a failure; translated tells them apart. With isSigned a
// negative number comes back wrapped, -5 as 65531, and needs a cast to INT16.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT WINAPI SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
void WINAPI MapDialogRect(HWND dialog, LPRECT rect);
int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert);
BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT flags);
BOOL WINAPI WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, DWORD data);

// ---- GDI --------------------------------------------------------------------------------------
HDC WINAPI GetDC(HWND hwnd);
// Pairs with GetDC; a device context from BeginPaint is given back by EndPaint instead.
int WINAPI ReleaseDC(HWND hwnd, HDC hdc);
HGDIOBJ WINAPI GetStockObject(int index);
// Returns the object selected before. Keep it and select it again before deleting the new one,
// since an object must not be deleted while it is selected.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HPEN WINAPI CreatePen(int style, int width, COLORREF color);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);
HFONT WINAPI CreateFontIndirect(const LOGFONT* font);
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
int WINAPI FillRect(HDC hdc, LPCRECT rect, HBRUSH brush);
void WINAPI InvertRect(HDC hdc, LPCRECT rect);
BOOL WINAPI Polygon(HDC hdc, const POINT* points, int count);
DWORD WINAPI MoveTo(HDC hdc, int x, int y);
// Draws up to but not including the end point, then makes that point the current position.
BOOL WINAPI LineTo(HDC hdc, int x, int y);
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                   DWORD rop);
BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                       int srcWidth, int srcHeight, DWORD rop);
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC hdc);
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC hdc);
int WINAPI SetBkMode(HDC hdc, int mode);
int WINAPI GetBkMode(HDC hdc);
int WINAPI SetROP2(HDC hdc, int mode);
int WINAPI SetStretchBltMode(HDC hdc, int mode);
int WINAPI GetStretchBltMode(HDC hdc);
int WINAPI SetMapMode(HDC hdc, int mode);
int WINAPI GetMapMode(HDC hdc);
DWORD WINAPI SetViewportOrg(HDC hdc, int x, int y);
DWORD WINAPI SetViewportExt(HDC hdc, int x, int y);
DWORD WINAPI SetWindowOrg(HDC hdc, int x, int y);
// With the viewport extents it sets the scale in MM_ISOTROPIC and MM_ANISOTROPIC: device x = (x -
// window origin) * viewport extent / window extent + viewport origin. With origins 0 and extents
// 200 over 100, x 30 lands on 60. In MM_ISOTROPIC set the window extents first.
DWORD WINAPI SetWindowExt(HDC hdc, int x, int y);
int WINAPI DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format);
BOOL WINAPI TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
// The width is in the low word and the height in the high word: 0x00100040 is 64 wide and 16 high.
DWORD WINAPI GetTextExtent(HDC hdc, LPCSTR text, int count);
BOOL WINAPI GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
int WINAPI GetDeviceCaps(HDC hdc, int index);
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);

// ---- USER: rectangles -------------------------------------------------------------------------
void WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
void WINAPI CopyRect(LPRECT dest, LPCRECT src);
// The left and top edges count as inside, right and bottom do not, so adjacent rectangles never
// both claim a point.
BOOL WINAPI PtInRect(LPCRECT rect, POINT point);
void WINAPI OffsetRect(LPRECT rect, int dx, int dy);
// Moves both opposite edges, so dx 2 makes the rectangle 4 wider; negative values shrink it.
void WINAPI InflateRect(LPRECT rect, int dx, int dy);
// Returns zero when the two do not overlap. From 0,0,10,10 and 5,5,20,20 it makes 5,5,10,10.
BOOL WINAPI IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b);
BOOL WINAPI IsRectEmpty(LPCRECT rect);

// ---- COMMDLG ----------------------------------------------------------------------------------
BOOL WINAPI ChooseFont(CHOOSEFONT* choose);

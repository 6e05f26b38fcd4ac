// ChooseFont: the common Font dialog, a dialog of the platform's own built from a template in
// code. Its three simple combo boxes offer the installed faces, their styles and the sizes;
// a sample shows the choice, and OK writes it into the caller's LOGFONT.
#include <cstring>
#include <string>
#include <vector>

#include "win16/commdlg/font_choice.h"
#include "win16/gdi/font_engine.h"
#include "win16/gdi/gdi.h"
#include "win16/task/platform.h"
#include "win16/user/dialog_manager.h"

using namespace win16;

namespace {

// The controls keep the ids that tools outside the program know them by.
constexpr int kFaceLabel = 0x440, kStyleLabel = 0x441, kSizeLabel = 0x442;
constexpr int kFaceBox = 0x470, kStyleBox = 0x471, kSizeBox = 0x472;
constexpr int kSampleGroup = 0x431, kSample = 0x444;

constexpr const char* kCaption = "Schriftart";
constexpr const char* kNoSuchFace =
    "Es gibt keine Schriftart mit diesem Namen.\nW\xE4hlen Sie eine Schriftart aus der Liste.";
constexpr const char* kNoSuchStyle =
    "Diesen Schriftstil gibt es f\xFCr diese Schriftart nicht.\nW\xE4hlen Sie einen Schriftstil aus der Liste.";
// The limits named here must match those of parsePoints, which decides when this message is shown.
constexpr const char* kBadSize = "Der Grad muss eine ganze Zahl zwischen 1 und 999 sein.";

DialogTemplate fontDialogTemplate() {
    DialogTemplate tpl;
    tpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    tpl.caption = kCaption;
    tpl.pointSize = 8;
    tpl.faceName = "Arial";
    // Position and size are in dialog units, as are those of the items below, so the layout grows
    // with the dialog's font.
    tpl.x = 8, tpl.y = 8, tpl.cx = 266, tpl.cy = 148;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // Without CBS_SORT the style and size lists keep the order in which they are filled. Sorted as
    // text, the size 10 would come before 8; only the face box adds the sort style.
    const DWORD combo = child | CBS_SIMPLE | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
    tpl.items = {
        {"Schrift&art:", kFaceLabel, "Static", child | SS_LEFT, 6, 3, 94, 9},
        {"", kFaceBox, "ComboBox", combo | CBS_SORT | CBS_AUTOHSCROLL, 6, 13, 94, 64},
        {"Schrift&stil:", kStyleLabel, "Static", child | SS_LEFT, 106, 3, 64, 9},
        {"", kStyleBox, "ComboBox", combo, 106, 13, 64, 64},
        {"&Grad:", kSizeLabel, "Static", child | SS_LEFT, 176, 3, 32, 9},
        {"", kSizeBox, "ComboBox", combo, 176, 13, 32, 64},
        {"OK", IDOK, "Button", child | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 216, 6, 44, 14},
        {"Abbrechen", IDCANCEL, "Button", child | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 216, 23, 44, 14},
        {"Muster", kSampleGroup, "Button", child | BS_GROUPBOX | WS_GROUP, 6, 82, 254, 60},
        {"AaBbYyZz", kSample, "Static", child | SS_CENTER | SS_NOPREFIX, 10, 92, 246, 46},
    };
    return tpl;
}

// A choice the dialog shows: a face of the list, one of its styles, a size in points.
struct Choice {
    // Left empty when no face is installed at all; the face field then starts blank.
    std::string face;
    FontStyle style = FontStyle::Regular;
    int points = 10;
};

// The state of one open dialog. ChooseFont makes it on its stack, init fills it and the controls,
// and command reacts to the user. The fields of the dialog hold the choice itself: it is read back
// from them each time it is needed, so there is no second copy to keep in step.
class FontDialog {
public:
    explicit FontDialog(CHOOSEFONT& choose) : choose_(choose) {}
    ~FontDialog() {
        // The dialog made this font for the sample control, so it must delete it; init may never
        // have run, or no sample font may have been made.
        if (sampleFont_) DeleteObject(sampleFont_);
    }

    void init(HWND dialog);
    void command(WORD id, WORD code);

private:
    LOGFONT logFont(const Choice& c) const;
    Choice startingChoice() const;
    const InstalledFace* face(const std::string& name) const;
    std::string text(int id) const;
    void fillStyles(FontStyle wanted);
    void select(int id, const std::string& item);
    std::optional<Choice> current() const;
    void showSample();
    void refuse(int id, const char* why);
    void confirm();

    // The caller's own structure. Only confirm writes to it, so a cancelled dialog leaves it and
    // its LOGFONT as they were.
    CHOOSEFONT& choose_;
    HWND dialog_;
    // Filled once by init and not changed afterwards, because face() hands out pointers into it.
    std::vector<InstalledFace> faces_;
    HFONT sampleFont_;
    // Screen pixels to a logical inch, the divisor or factor in each conversion between points and
    // pixels; it must stay above zero.
    int pixelsPerInch_ = 96;
};

int screenPixelsPerInch() {
    HDC hdc = GetDC(HWND{});
    int perInch = GetDeviceCaps(hdc, LOGPIXELSY);
    ReleaseDC(HWND{}, hdc);
    // The fallback also keeps pointsForEm from dividing by zero.
    return perInch > 0 ? perInch : 96;
}

// The metrics the platform gives a font, and what it reports of its pitch and family.
TEXTMETRIC metricsOf(const LOGFONT& font) {
    TEXTMETRIC tm{};
    HFONT f = CreateFontIndirect(&font);
    HDC hdc = GetDC(HWND{});
    // When the font could not be made, the system font is measured in its place, so that the
    // caller still gets usable metrics.
    HGDIOBJ old = SelectObject(hdc, f ? HGDIOBJ(f) : GetStockObject(SYSTEM_FONT));
    GetTextMetrics(hdc, &tm);
    // The old font goes back before the new one is deleted, since a GDI object must not be deleted
    // while a device context has it selected.
    SelectObject(hdc, old);
    ReleaseDC(HWND{}, hdc);
    if (f) DeleteObject(f);
    return tm;
}

// Finds an installed face by name, ignoring letter case. The result points into faces_ and is null
// for an unknown name, which is the usual case while the user is still typing.
const InstalledFace* FontDialog::face(const std::string& name) const {
    for (const InstalledFace& f : faces_)
        if (lstrcmpi(f.name.c_str(), name.c_str()) == 0) return &f;
    return nullptr;
}

LOGFONT FontDialog::logFont(const Choice& c) const {
    LOGFONT lf{};
    // A negative lfHeight asks for an em of that size, not a cell height: 10 points at 96 pixels
    // per inch give -13.
    lf.lfHeight = INT16(heightForPoints(c.points, pixelsPerInch_));
    lf.lfWeight = isBold(c.style) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = isItalic(c.style) ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    // The structure starts zeroed and the last byte is not written, so a longer name is cut but
    // still terminated.
    std::strncpy(lf.lfFaceName, c.face.c_str(), LF_FACESIZE - 1);
    return lf;
}

// The caller's font, or for a face that is not installed the face the platform draws it in.
Choice FontDialog::startingChoice() const {
    Choice c;
    // Without the flag the caller's LOGFONT counts as output only, and its contents are not read.
    const LOGFONT* given = (choose_.Flags & CF_INITTOLOGFONTSTRUCT) ? choose_.lpLogFont : nullptr;
    LOGFONT lf = given ? *given : LOGFONT{};
    // The caller's name may fill the whole array without a terminator.
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    const InstalledFace* f = face(lf.lfFaceName);
    // Fallbacks in order: the face asked for, the face it would be drawn in, then the first of the
    // list.
    if (!f) f = face(Platform::current().gdi().fonts().drawnFace(lf));
    if (!f && !faces_.empty()) f = &faces_.front();
    if (f) c.face = f->name;
    c.style = styleOf(lf);
    // A negative height is the em already: -13 at 96 pixels per inch becomes 10 points.
    int em = -lf.lfHeight;
    if (lf.lfHeight >= 0) {
        // A cell height, or the platform's default size: what it really draws.
        LOGFONT drawn = lf;
        std::strncpy(drawn.lfFaceName, c.face.c_str(), LF_FACESIZE - 1);
        TEXTMETRIC tm = metricsOf(drawn);
        // The cell height less the internal leading is the em, the measure that point sizes refer
        // to.
        em = tm.tmHeight - tm.tmInternalLeading;
    }
    // A tiny or huge font of the caller's must still start with a size that parsePoints accepts.
    c.points = std::clamp(pointsForEm(em, pixelsPerInch_), 1, 999);
    return c;
}

std::string FontDialog::text(int id) const {
    // Longer entries are cut to 63 characters and the terminator.
    char buffer[64] = {};
    GetDlgItemText(dialog_, id, buffer, sizeof buffer);
    return buffer;
}

// The item in the field, and in the list when the list has it.
void FontDialog::select(int id, const std::string& item) {
    LRESULT at = SendDlgItemMessage(dialog_, id, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(item.c_str()));
    // When nothing was found, at is CB_ERR, that is -1, which clears the selection and the field.
    // The text must therefore be set after this message, not before.
    SendDlgItemMessage(dialog_, id, CB_SETCURSEL, WPARAM(at), 0);
    if (at == CB_ERR) SetDlgItemText(dialog_, id, item.c_str());
}

// The styles of the face in the face field; the one shown stays when the face has it.
void FontDialog::fillStyles(FontStyle wanted) {
    const InstalledFace* f = face(text(kFaceBox));
    // A half-typed face name leaves the style list as it is, instead of emptying it at each
    // keystroke.
    if (!f) return;
    std::vector<FontStyle> styles = stylesOf(*f);
    SendDlgItemMessage(dialog_, kStyleBox, CB_RESETCONTENT, 0, 0);
    for (FontStyle s : styles) SendDlgItemMessage(dialog_, kStyleBox, CB_ADDSTRING, 0, LPARAM(styleName(s)));
    if (styles.empty()) return;
    bool has = std::find(styles.begin(), styles.end(), wanted) != styles.end();
    // A face without the wanted style falls back to its first one, so going from a face with
    // Kursiv to one that has only Standard shows Standard.
    select(kStyleBox, styleName(has ? wanted : styles.front()));
}

// Reads the three fields and gives a choice only when they are valid together. confirm makes the
// same tests one by one, because it has to say which field is wrong.
std::optional<Choice> FontDialog::current() const {
    const InstalledFace* f = face(text(kFaceBox));
    std::optional<FontStyle> style = styleNamed(text(kStyleBox));
    std::optional<int> points = parsePoints(text(kSizeBox));
    if (!f || !style || !points) return std::nullopt;
    std::vector<FontStyle> styles = stylesOf(*f);
    if (std::find(styles.begin(), styles.end(), *style) == styles.end()) return std::nullopt;
    return Choice{f->name, *style, *points};
}

// The sample shows the current choice, centred in its group; while a field holds no valid
// entry it keeps showing the last one.
void FontDialog::showSample() {
    std::optional<Choice> c = current();
    if (!c) return;
    LOGFONT lf = logFont(*c);
    HFONT font = CreateFontIndirect(&lf);
    if (!font) return;
    HWND sample = GetDlgItem(dialog_, kSample), group = GetDlgItem(dialog_, kSampleGroup);
    // The control gets the new font before the old one is deleted, so it does not hold a deleted
    // handle in between.
    SendMessage(sample, WM_SETFONT, font.value, FALSE);
    if (sampleFont_) DeleteObject(sampleFont_);
    sampleFont_ = font;
    RECT area;
    GetWindowRect(group, &area);
    // GetWindowRect gives screen coordinates, while MoveWindow places a child in its parent's
    // client area.
    POINT corner{area.left, area.top};
    ScreenToClient(dialog_, &corner);
    TEXTMETRIC tm = metricsOf(lf);
    RECT unit{4, 10, 4, 4};  // inside the group's frame and under its title
    // The structure holds four margins here, not a rectangle; the call turns them from dialog
    // units into pixels.
    MapDialogRect(dialog_, &unit);
    int width = area.right - area.left - 2 * unit.left, height = area.bottom - area.top - unit.top - unit.bottom;
    // The control is made as tall as the text and centred in the space: with 60 pixels of room and
    // a text 20 high, it starts 20 pixels down. A taller text is cut to the room there is.
    int shown = std::min<int>(tm.tmHeight, height);
    MoveWindow(sample, corner.x + unit.left, corner.y + unit.top + (height - shown) / 2, width, shown, FALSE);
    InvalidateRect(sample, nullptr, TRUE);
}

// The order matters: the faces and the resolution must be known before startingChoice, the lists
// filled before select searches them, and the face put in its field before fillStyles reads it
// from there.
void FontDialog::init(HWND dialog) {
    dialog_ = dialog;
    pixelsPerInch_ = screenPixelsPerInch();
    faces_ = Platform::current().gdi().fonts().installedFaces();
    for (const InstalledFace& f : faces_)
        SendDlgItemMessage(dialog, kFaceBox, CB_ADDSTRING, 0, LPARAM(f.name.c_str()));
    for (int points : offeredSizes())
        SendDlgItemMessage(dialog, kSizeBox, CB_ADDSTRING, 0, LPARAM(std::to_string(points).c_str()));
    SendDlgItemMessage(dialog, kFaceBox, CB_LIMITTEXT, LF_FACESIZE - 1, 0);
    Choice start = startingChoice();
    select(kFaceBox, start.face);
    fillStyles(start.style);
    select(kSizeBox, std::to_string(start.points));
    showSample();
}

void FontDialog::command(WORD id, WORD code) {
    bool changed = code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
    switch (id) {
        case kFaceBox:
            if (!changed) break;
            // The style is read before fillStyles empties the list, so it can survive a change of
            // face; an unrecognised one counts as Regular.
            fillStyles(styleNamed(text(kStyleBox)).value_or(FontStyle::Regular));
            showSample();
            break;
        case kStyleBox:
        case kSizeBox:
            if (changed) showSample();
            break;
        case IDOK: confirm(); break;
        case IDCANCEL: EndDialog(dialog_, 0); break;
        default: break;
    }
}

// Tells the user why and puts the focus on the field at fault; the dialog stays open.
void FontDialog::refuse(int id, const char* why) {
    MessageBox(dialog_, why, kCaption, MB_OK | MB_ICONEXCLAMATION);
    setDialogFocus(dialog_, GetDlgItem(dialog_, id));
}

// Nothing is written to the caller until all three fields have passed, so a refused entry leaves
// the structure untouched.
void FontDialog::confirm() {
    const InstalledFace* f = face(text(kFaceBox));
    if (!f) return refuse(kFaceBox, kNoSuchFace);
    std::optional<FontStyle> style = styleNamed(text(kStyleBox));
    std::vector<FontStyle> styles = stylesOf(*f);
    if (!style || std::find(styles.begin(), styles.end(), *style) == styles.end())
        return refuse(kStyleBox, kNoSuchStyle);
    std::optional<int> points = parsePoints(text(kSizeBox));
    if (!points) return refuse(kSizeBox, kBadSize);

    // The name comes from the installed face, not from the field, so the caller gets the installed
    // spelling whatever case was typed.
    LOGFONT lf = logFont({f->name, *style, *points});
    // Precision, quality, pitch and family as the platform's font mapping reports the face.
    TEXTMETRIC tm = metricsOf(lf);
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    // The high four bits carry the family. The low bit of tmPitchAndFamily means variable pitch
    // when set, despite its name TMPF_FIXED_PITCH.
    lf.lfPitchAndFamily = BYTE((tm.tmPitchAndFamily & 0xF0) | ((tm.tmPitchAndFamily & 0x01) ? VARIABLE_PITCH : FIXED_PITCH));
    *choose_.lpLogFont = lf;
    // In tenths of a point: 12 points are reported as 120.
    choose_.iPointSize = INT16(*points * 10);
    choose_.nFontType = UINT(SCREEN_FONTTYPE | (isBold(*style) ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                             (isItalic(*style) ? ITALIC_FONTTYPE : 0));
    EndDialog(dialog_, 1);
}

BOOL CALLBACK fontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* s = dialogState(dialog);
    switch (message) {
        case WM_INITDIALOG:
            // The pointer given to createDialog arrives with this message and is kept for the
            // commands that follow.
            s->context = reinterpret_cast<void*>(lParam);
            static_cast<FontDialog*>(s->context)->init(dialog);
            return TRUE;
        case WM_COMMAND:
            // In the 16-bit message layout wParam is the control's id, and the notification code
            // is the high word of lParam.
            static_cast<FontDialog*>(s->context)->command(WORD(wParam), HIWORD(DWORD(lParam)));
            return TRUE;
        default: return FALSE;
    }
}

}  // namespace

BOOL WINAPI ChooseFont(CHOOSEFONT* choose) {
    ApiCall call("ChooseFont", (void*)choose);
    if (call.failed() || !choose || choose->lStructSize != sizeof(CHOOSEFONT) || !choose->lpLogFont)
        return call.result(BOOL(FALSE));
    // Hooks and templates of the caller's own are not offered.
    if (choose->Flags & (CF_ENABLEHOOK | CF_ENABLETEMPLATE)) return call.result(BOOL(FALSE));
    // Lives on this stack frame while the modal loop runs; the dialog keeps only a pointer to it.
    FontDialog state(*choose);
    HWND dialog = createDialog(fontDialogTemplate(), HINSTANCE{}, choose->hwndOwner, fontDialogProc,
                               LPARAM(&state), false);
    if (!dialog) return call.result(BOOL(FALSE));
    return call.result(BOOL(runModalDialog(dialog, choose->hwndOwner) ? TRUE : FALSE));
}

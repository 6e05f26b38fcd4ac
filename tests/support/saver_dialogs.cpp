// Measuring the saver's dialogs on a platform of our own, and looking at them during a run.
#include "support/saver_dialogs.h"

#include <map>
#include <sstream>

#include "support/platform_run.h"
#include "win16/resources/resources.h"
#include "win16/task/platform.h"
#include "win16/user/dialog_manager.h"

namespace tivoran::test {

namespace {

// Finds where dialog controls lie by opening the dialogs on a headless platform, so that scripts
// can name a control by id. dialogLayout() opens one with a procedure that handles nothing, reads
// its rectangles and destroys it; saverDialogLayout() keeps the results, and placed() turns them
// into commands with coordinates. The functions from activeDialog() on look at the live windows of
// the running task instead.
BOOL CALLBACK inertProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

HWND open(int id, HWND owner) {
    const win16::DialogTemplate* tpl = win16::Platform::current().resources().dialog(MAKEINTRESOURCE(id));
    return tpl ? win16::createDialog(*tpl, HINSTANCE{}, owner, inertProc, 0, false) : HWND{};
}

win16::Rect screenRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return win16::Rect::fromRECT(r);
}

win16::Point centre(const win16::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

DialogLayout dialogLayout(int id, int ownerId) {
    DialogLayout layout;
    PlatformRun platform;
    platform.options.width = 640;
    platform.options.height = 480;
    // The window calls need a current platform, so the measuring runs as its task and fills
    // `layout` by reference.
    platform.run([&] {
        HWND owner = ownerId ? open(ownerId, HWND{}) : HWND{};
        HWND dialog = open(id, owner);
        // Rectangles and children are read while the windows still exist; after that the dialog
        // goes before its owner.
        layout.window = screenRect(dialog);
        const win16::Window* w = win16::Platform::current().windows().find(dialog);
        for (HWND c : w->children) layout.items.push_back({GetDlgCtrlID(c), screenRect(c)});
        DestroyWindow(dialog);
        if (owner) DestroyWindow(owner);
        return 0;
    });
    return layout;
}

const DialogLayout& saverDialogLayout(int id) {
    static std::map<int, DialogLayout> layouts;
    auto it = layouts.find(id);
    // Only the first request for an id starts a platform. Adding to a std::map moves no other
    // element, so references returned earlier stay valid.
    if (it == layouts.end()) it = layouts.emplace(id, dialogLayout(id, id == 2003 ? 0 : 2003)).first;
    return it->second;
}

std::string placed(const std::string& command) {
    if (command.empty() || command[0] != '@') return command;
    std::istringstream in(command.substr(1));
    std::string what, how = "click";
    int dialog = 0;
    in >> what >> dialog;
    const DialogLayout& layout = saverDialogLayout(dialog);
    if (what == "click") {
        int id = 0;
        in >> id;
        return layout.click(id);
    }
    in >> how;
    // With no third word the read fails and `how` keeps "click": "@menubox 150" clicks once,
    // "@menubox 150 dblclick" double-clicks.
    return layout.clickSystemMenuBox(how.c_str());
}

win16::Rect DialogLayout::item(int id) const {
    for (const auto& [itemId, r] : items)
        if (itemId == id) return r;
    return {};
}

std::string at(win16::Point p, const char* how) {
    return std::string(how) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
}

std::string DialogLayout::click(int id) const { return at(centre(item(id))); }

win16::Point DialogLayout::caption() const { return {(window.left + window.right) / 2, window.top + 14}; }

win16::Point DialogLayout::systemMenuBox() const { return {window.left + 14, window.top + 14}; }

std::string DialogLayout::clickCaption() const { return at(caption()); }

std::string DialogLayout::clickSystemMenuBox(const char* how) const { return at(systemMenuBox(), how); }

HWND activeDialog(const char* caption) {
    HWND active = GetActiveWindow();
    char text[64] = {};
    // The size includes the terminating null, so a caption longer than 63 characters is cut and
    // does not match.
    GetWindowText(active, text, sizeof text);
    return std::string(text) == caption ? active : HWND{};
}

std::string itemText(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

bool looksDefault(HWND dialog, int id) {
    // The low four bits of a button's style hold its kind; the mask drops the window flags, so
    // 0x50010001 gives 1, BS_DEFPUSHBUTTON.
    return (GetWindowLong(GetDlgItem(dialog, id), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
}

}  // namespace tivoran::test

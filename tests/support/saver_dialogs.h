// The saver's dialogs as tests see them: where their controls lie on the screen of a saver run,
// found by building the dialogs from their templates on a fresh platform of the same size, so
// that a script clicks where a user would; and which dialog is up while the run goes on.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win16/base/geometry.h"
#include "win16/windows.h"

namespace tivoran::test {

struct DialogLayout {
    win16::Rect window;                               // screen pixels
    std::vector<std::pair<int, win16::Rect>> items;  // id and screen rectangle, in template order

    win16::Rect item(int id) const;  // the first control with that id
    // Script commands at the centre of a control, of the caption bar's text and of the
    // system-menu box.
    std::string click(int id) const;
    std::string clickCaption() const;
    std::string clickSystemMenuBox(const char* how = "click") const;
    win16::Point caption() const;
    win16::Point systemMenuBox() const;
};

// Dialog `id` as it opens on a 640x480 screen, over the dialog `ownerId` (0: without owner).
DialogLayout dialogLayout(int id, int ownerId = 0);

// The layout of one of the saver's dialogs as the configuration mode opens it: 2003 alone, 150
// and 2000 over it. Measured on first use, so never while test tables are made during static
// initialisation.
const DialogLayout& saverDialogLayout(int id);

// A script command in which a test table names a control instead of a place:
// "@click 2003 108" (the centre of control 108 of dialog 2003), "@menubox 150 dblclick" (the
// system-menu box of dialog 150). Any other command comes back as it is.
std::string placed(const std::string& command);

std::string at(win16::Point p, const char* how = "click");

// The active window when its caption is `caption`, else 0.
HWND activeDialog(const char* caption);
inline constexpr char kConfigCaption[] = "Tivoran: Rav 3";
inline constexpr char kInfoCaption[] = "TIVORAN - Information";
inline constexpr char kChangeCaption[] = "\xC4ndere Kennwort...";  // dialog 2000 and its boxes
inline constexpr char kSaverTitle[] = "TIVORAN: RAV 3";

std::string itemText(HWND dialog, int id);
// Whether a push button is drawn as the default one.
bool looksDefault(HWND dialog, int id);

}  // namespace tivoran::test

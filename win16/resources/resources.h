// A program's resources, read from its resource script (*.rc) and module definition (*.def)
// when the task starts: the string table, dialog templates and icons that LoadString,
// DialogBox and LoadIcon hand out, and the platform's own stock icons.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "win16/base/picture.h"
#include "win16/task/task_image.h"
#include "win16/windows.h"

namespace win16 {

struct DialogItemTemplate {
    std::string text;       // ANSI
    int id = -1;
    std::string className;  // "BUTTON", "EDIT", "STATIC" or a registered class
    DWORD style = 0;        // WS_CHILD | WS_VISIBLE are part of it as the script gives them
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
    int id = 0;
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::string caption;  // ANSI
    int pointSize = 0;    // DS_SETFONT
    std::string faceName;
    std::vector<DialogItemTemplate> items;
};

struct ModuleDefinition {
    std::string name;         // NAME
    std::string description;  // DESCRIPTION
    std::map<std::string, int> exports;  // EXPORTS: name and ordinal
};

class Resources {
public:
    // Reads the program's files; a malformed script is a fault of the program and ends the
    // task with a message naming the line.
    explicit Resources(const TaskImage& image);

    const std::string* string(UINT id) const;
    // By integer id (MAKEINTRESOURCE) or by name ("#2003" names id 2003).
    const DialogTemplate* dialog(LPCSTR name) const;
    // The program's icons by id; the stock icons (IDI_*) when `instance` is 0.
    const Picture* icon(HINSTANCE instance, LPCSTR name) const;
    // The same icon always has the same handle; 0 when there is no such icon.
    HICON iconHandle(HINSTANCE instance, LPCSTR name) const;
    const Picture* iconPicture(HICON icon) const;
    const ModuleDefinition& module() const { return module_; }

private:
    WORD addIcon(Picture picture);

    std::map<UINT, std::string> strings_;
    std::map<int, DialogTemplate> dialogs_;
    std::vector<Picture> icons_;       // the icon table: handle kFirstIcon + index
    std::map<int, WORD> programIcons_;  // id to handle
    std::map<int, WORD> stockIcons_;
    ModuleDefinition module_;
};

}  // namespace win16

// The resource compiler: reads a program's resource script (*.rc) and module definition (*.def);
// a malformed file is a fault of the program, which ends with a message naming file and line.
//
// The script's dialect, in UTF-8 with texts turned into Windows ANSI:
//   STRINGTABLE BEGIN id, "text" ... END
//   id ICON "picture.png"
//   id DIALOG x, y, cx, cy
//   STYLE expression / CAPTION "text" / FONT points, "face"     (any order, each optional)
//   BEGIN CONTROL "text", id, "class", expression, x, y, cx, cy ... END
// BEGIN/END may be braces; an expression is window-style names and numbers joined by '|';
// strings know \n \t \" \\; comments run from // to the end of the line. A dialog's style
// is what STYLE says and nothing more.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "win16/resources/resources.h"

namespace win16 {

struct ResourceScript {
    struct Icon {
        std::string file;  // an embedded file of the program
        int line = 0;      // where the script names it
    };
    std::map<UINT, std::string> strings;
    std::map<int, DialogTemplate> dialogs;
    std::map<int, Icon> icons;
};

// Throw RunStopped{2, "file:line: what is wrong"}.
ResourceScript parseResourceScript(std::string_view text, std::string_view fileName);
ModuleDefinition parseModuleDefinition(std::string_view text, std::string_view fileName);

[[noreturn]] void resourceFault(std::string_view fileName, int line, std::string_view what);

}  // namespace win16

// A LOGFONT from its main fields, for tests that make fonts.
#pragma once

#include <cstring>

#include "win16/windows.h"

namespace tivoran::test {

inline LOGFONT logFont(int height, const char* face = "", int weight = FW_NORMAL, bool italic = false) {
    LOGFONT lf{};
    lf.lfHeight = INT16(height);
    lf.lfWeight = INT16(weight);
    lf.lfItalic = italic;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

}  // namespace tivoran::test

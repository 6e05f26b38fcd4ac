// Starting and ending FreeType.
#include "win16/gdi/free_type_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace win16 {

FreeTypeLibrary::FreeTypeLibrary() {
    // FreeType returns nonzero on failure; the null pointer then tells the destructor there is
    // nothing to end.
    if (FT_Init_FreeType(&library_)) library_ = nullptr;
}

FreeTypeLibrary::~FreeTypeLibrary() {
    if (library_) FT_Done_FreeType(library_);
}

}  // namespace win16

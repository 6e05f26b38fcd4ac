// The FreeType library instance, shared by the faces made from it so it outlives them all.
#pragma once

struct FT_LibraryRec_;

namespace win16 {

class FreeTypeLibrary {
public:
    FreeTypeLibrary();
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    FT_LibraryRec_* get() const { return library_; }  // null when FreeType failed to start

private:
    FT_LibraryRec_* library_ = nullptr;
};

}  // namespace win16

// Looking up embedded files by name.
#include "win16/task/task_image.h"

namespace win16 {

const EmbeddedFile* findEmbeddedFile(std::span<const EmbeddedFile> files, std::string_view name) {
    for (const EmbeddedFile& f : files)
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace win16

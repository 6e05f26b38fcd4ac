// Looking up the files that a program or the platform carries.
#pragma once

#include <span>
#include <string_view>

#include "win16/platform.h"

namespace win16 {

const EmbeddedFile* findEmbeddedFile(std::span<const EmbeddedFile> files, std::string_view name);

}  // namespace win16

// The platform's own files: stock icons.
std::span<const win16::EmbeddedFile> win16PlatformFiles();

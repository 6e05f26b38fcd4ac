// The saver's resource files, linked into the program by the build.
#pragma once

#include <span>

#include "win16/platform.h"

std::span<const win16::EmbeddedFile> tivoranFiles();

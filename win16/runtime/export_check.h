// The loader's check of a program's exports: each name its module definition exports must be
// one of the program's procedures, or the program does not start.
#pragma once

#include <span>

#include "win16/platform.h"
#include "win16/resources/resources.h"

namespace win16 {

// Throws RunStopped{2, one line naming every missing procedure}.
void checkExports(const ModuleDefinition& module, std::span<const ProgramProcedure> procedures);

}  // namespace win16

// The saver's procedures by name, for the loader: its callbacks that the module definition
// exports.
#pragma once

#include <span>

#include "win16/platform.h"

std::span<const win16::ProgramProcedure> tivoranProcedures();

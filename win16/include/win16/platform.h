// How a program starts on the platform: the run-time start-up code. It reads the WIN16_*
// environment, opens the display, joins the arguments into the command line, calls the
// program's entry function and turns its result into the process's exit status.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "win16/windows.h"

namespace win16 {

using EntryPoint = WORD (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                            UINT showState);

// A file linked into the executable, as a resource compiler links resources.
struct EmbeddedFile {
    const char* name;
    const unsigned char* data;
    std::size_t size;

    std::string_view text() const { return {reinterpret_cast<const char*>(data), size}; }
};

// A procedure of the program by name, as a linker lists it for the loader.
struct ProgramProcedure {
    const char* name;
    FARPROC address;
};
#define WIN16_PROCEDURE(procedure) ::win16::ProgramProcedure{#procedure, (FARPROC)(procedure)}

// What a program brings to the platform, as an executable file does: its entry function, its
// resources (the resource script "*.rc", the module definition "*.def", the pictures) and its
// procedures, among which must be every one that the module definition exports.
struct TaskImage {
    EntryPoint entry = nullptr;
    std::span<const EmbeddedFile> files;
    std::span<const ProgramProcedure> procedures;
};

// Runs the task with the command line and the WIN16_* environment, then ends the process with
// its exit status. Its first act makes the process private (makeProcessPrivate).
[[noreturn]] void RunTask(int argc, char** argv, const TaskImage& image);

}  // namespace win16

// The end of a run from outside the program's own flow: thrown by the part that finds the run
// cannot go on, turned into the process's exit status by the start-up code.
#pragma once

#include <string>

namespace win16 {

// Thrown to stop the run (the script is done, the connection is lost, a resource script or the
// module definition is malformed, the trace cannot be written, a saver run cannot read its
// profile file at the start).
struct RunStopped {
    int status;
    std::string message;
};

}  // namespace win16

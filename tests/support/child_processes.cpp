// /proc/PID/task/PID/children holds the children of the process's main thread, the only one.
#include "support/child_processes.h"

#include <fstream>
#include <string>

namespace tivoran::test {

std::vector<pid_t> childrenOf(pid_t pid) {
    const std::string tid = std::to_string(pid);
    std::ifstream list("/proc/" + tid + "/task/" + tid + "/children");
    std::vector<pid_t> children;
    for (pid_t child = 0; list >> child;) children.push_back(child);
    return children;
}

}  // namespace tivoran::test

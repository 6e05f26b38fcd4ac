// The processes a process started, as the kernel lists them: the saver's drawing process is the
// one child of the guard that the saver's own pid became.
#pragma once

#include <sys/types.h>

#include <vector>

namespace tivoran::test {

std::vector<pid_t> childrenOf(pid_t pid);

}  // namespace tivoran::test

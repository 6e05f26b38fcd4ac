// KERNEL's task state.
#include "win16/kernel/kernel.h"

namespace win16 {

namespace {
// Holds counters and flags that the API functions change through the current platform's Kernel. An
// instance count lives in the map only while it is above zero, so procInstanceCount can simply add
// them up.
constexpr WORD kPenModule = 0x0F00;
}

Kernel::Kernel(const PlatformOptions& options)
    : penWindows_(options.penWindows),
      profileRecall_(options.saverRun ? ProfileRecall::Rule::FirstRead : ProfileRecall::Rule::LastGood) {}

void Kernel::addProcInstance(FARPROC proc) { ++procInstances_[proc]; }

void Kernel::removeProcInstance(FARPROC proc) {
    auto it = procInstances_.find(proc);
    if (it == procInstances_.end()) return;
    if (--it->second == 0) procInstances_.erase(it);
}

int Kernel::procInstanceCount() const {
    int count = 0;
    for (const auto& [proc, made] : procInstances_) count += made;
    return count;
}

int Kernel::nextRandom() {
    // Unsigned arithmetic wraps at 32 bits by design. From state 1 the new state is 2745024, whose
    // upper half gives 41.
    randomState_ = randomState_ * 214013u + 2531011u;
    return int((randomState_ >> 16) & 0x7FFF);
}

HMODULE Kernel::penModule() const { return penWindows_ ? HMODULE(kPenModule) : HMODULE{}; }

void Kernel::recordPenRegistration(WORD flags, bool registered) {
    penAppFlags_ = flags;
    penAppRegistered_ = registered;
}

}  // namespace win16

// KERNEL's task state: procedure instances handed out, the C run-time's random generator, the
// pen extension's module and what the profile files answer.
#pragma once

#include <cstdint>
#include <map>

#include "win16/kernel/profile_recall.h"
#include "win16/task/platform.h"

namespace win16 {

class Kernel {
public:
    explicit Kernel(const PlatformOptions& options);

    // Procedure instances: the procedure itself, counted until it is freed.
    void addProcInstance(FARPROC proc);
    void removeProcInstance(FARPROC proc);  // one that was never made is ignored
    int procInstanceCount() const;

    // The classic linear congruential generator of the C run-time.
    int nextRandom();
    void seedRandom(unsigned seed) { randomState_ = seed; }

    // The pen extension's module handle, 0 when it is not installed.
    HMODULE penModule() const;
    // What RegisterPenApp last recorded.
    void recordPenRegistration(WORD flags, bool registered);
    bool penAppRegistered() const { return penAppRegistered_; }
    WORD penAppFlags() const { return penAppFlags_; }

    ProfileRecall& profileRecall() { return profileRecall_; }

private:
    std::map<FARPROC, int> procInstances_;
    std::uint32_t randomState_ = 1;
    bool penWindows_;
    bool penAppRegistered_ = false;
    WORD penAppFlags_ = 0;
    ProfileRecall profileRecall_;
};

}  // namespace win16

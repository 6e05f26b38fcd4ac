// KERNEL's calls on a running platform: procedure instances, the C run-time's generator and
// clocks, and the pen extension's lookup.
#include <gtest/gtest.h>

#include "support/platform_run.h"
#include "win16/crt.h"
#include "win16/kernel/kernel.h"
#include "win16/penwin.h"
#include "win16/task/platform.h"

namespace {

using tivoran::test::PlatformRun;
using win16::Platform;

// The clock tests hand this to the platform as its start time, so they compare with a fixed value
// and not with the moment of the test run.
constexpr std::time_t kStart = 1700000000;

// Serves only for its address: no test here calls it.
BOOL CALLBACK someDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The cast goes by way of void (*)(), the neutral function pointer type, because compilers may
// warn about a direct cast between unlike signatures.
FARPROC someProc() { return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(someDialogProc)); }

int procInstances() { return Platform::current().counts().procInstances; }

TEST(KernelApi, AProcInstanceIsTheProcedureCountedUntilFreed) {
    PlatformRun platform;
    EXPECT_EQ(platform.run([] {
        FARPROC made = MakeProcInstance(someProc(), HINSTANCE(0x1F0E));
        EXPECT_EQ(made, someProc());
        EXPECT_EQ(procInstances(), 1);
        FreeProcInstance(made);
        EXPECT_EQ(procInstances(), 0);
        FreeProcInstance(made);  // freeing it again does nothing
        EXPECT_EQ(procInstances(), 0);
        // A null procedure gives null and leaves the count at 0.
        EXPECT_FALSE(MakeProcInstance(nullptr, HINSTANCE(0x1F0E)));
        EXPECT_EQ(procInstances(), 0);
        return 0;
    }), 0);
}

TEST(KernelApi, AFailedProcInstanceIsNullAndNotCounted) {
    PlatformRun platform;
    // The number after @ picks the call that fails: the first succeeds, the second gives null, so
    // the count ends at 1 and not 2.
    platform.options.faults = "MakeProcInstance@2";
    EXPECT_EQ(platform.run([] {
        EXPECT_TRUE(MakeProcInstance(someProc(), HINSTANCE(0x1F0E)));
        EXPECT_FALSE(MakeProcInstance(someProc(), HINSTANCE(0x1F0E)));
        EXPECT_EQ(procInstances(), 1);
        return 0;
    }), 0);
}

TEST(KernelApi, RandFollowsSrand) {
    PlatformRun platform;
    EXPECT_EQ(platform.run([] {
        EXPECT_EQ(crt::rand(), 41);  // a task starts as if seeded with 1
        // Seeding restarts the sequence, so 41 comes a second time. Without it this second call
        // would already give 18467.
        crt::srand(1);
        EXPECT_EQ(crt::rand(), 41);
        EXPECT_EQ(crt::rand(), 18467);
        return 0;
    }), 0);
}

TEST(KernelApi, ClocksComeFromTheDisplay) {
    PlatformRun platform;
    platform.options.startTime = kStart;
    EXPECT_EQ(platform.run([] {
        std::time_t stored = 0;
        EXPECT_EQ(crt::time(&stored), kStart);
        EXPECT_EQ(stored, kStart);
        EXPECT_EQ(crt::time(nullptr), kStart);
        // Two separate reads are compared, so the display's clock must not advance between them.
        EXPECT_EQ(GetTickCount(), DWORD(Platform::current().display().now()));

        std::tm expected;
        // The expected fields come from the host's own conversion, which keeps the test
        // independent of the time zone it runs in.
        localtime_r(&kStart, &expected);
        const std::tm* local = crt::localtime(&stored);
        EXPECT_TRUE(local);
        if (local) {
            EXPECT_EQ(local->tm_hour, expected.tm_hour);
            EXPECT_EQ(local->tm_min, expected.tm_min);
        }
        EXPECT_FALSE(crt::localtime(nullptr));
        return 0;
    }), 0);
}

TEST(KernelApi, WithoutThePenExtensionThereIsNothingToFind) {
    PlatformRun platform;
    EXPECT_EQ(platform.run([] {
        EXPECT_FALSE(Platform::current().kernel().penModule());
        EXPECT_EQ(GetSystemMetrics(SM_PENWINDOWS), 0);
        EXPECT_FALSE(GetProcAddress(HMODULE{}, "RegisterPenApp"));
        return 0;
    }), 0);
}

TEST(KernelApi, ThePenExtensionExportsRegisterPenApp) {
    PlatformRun platform;
    platform.options.penWindows = true;
    EXPECT_EQ(platform.run([] {
        const win16::Kernel& kernel = Platform::current().kernel();
        // A program learns of the extension through this metric: it is 0 without it, otherwise the
        // module's handle, narrowed to 16 bits.
        HMODULE pen{WORD(GetSystemMetrics(SM_PENWINDOWS))};
        EXPECT_TRUE(pen);
        EXPECT_EQ(pen, kernel.penModule());

        using RegisterProc = void(WINAPI*)(WORD, BOOL);
        auto registerPenApp = reinterpret_cast<RegisterProc>(
            reinterpret_cast<void (*)()>(GetProcAddress(pen, "RegisterPenApp")));
        EXPECT_TRUE(registerPenApp == &RegisterPenApp);
        // ASSERT_TRUE cannot be used in a lambda that returns int, so the null case leaves by hand
        // before the pointer is called. The 1 then fails the outer comparison too.
        if (!registerPenApp) return 1;
        registerPenApp(RPA_DEFAULT, TRUE);
        EXPECT_TRUE(kernel.penAppRegistered());
        registerPenApp(RPA_DEFAULT, FALSE);
        EXPECT_FALSE(kernel.penAppRegistered());

        EXPECT_FALSE(GetProcAddress(pen, "UnknownCall"));
        // An ordinal is a small number inside the pointer, here the address 1, so the lookup must
        // not read it as a string.
        EXPECT_FALSE(GetProcAddress(pen, MAKEINTRESOURCE(1)));
        EXPECT_FALSE(GetProcAddress(HMODULE(0x1F0E), "RegisterPenApp"));
        return 0;
    }), 0);
}

TEST(KernelApi, AFailedLookupFindsNothing) {
    PlatformRun platform;
    // The extension is present, so the null below can come only from the fault.
    platform.options.penWindows = true;
    platform.options.faults = "GetProcAddress";
    EXPECT_EQ(platform.run([] {
        EXPECT_FALSE(GetProcAddress(Platform::current().kernel().penModule(), "RegisterPenApp"));
        return 0;
    }), 0);
}

}  // namespace

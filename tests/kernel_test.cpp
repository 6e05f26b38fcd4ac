// KERNEL's task state: the C run-time's random generator, procedure instance counting and
// the pen extension's module.
#include <gtest/gtest.h>

#include "win16/kernel/kernel.h"

namespace {

// Exercises the Kernel object on its own, without windows or a message loop. Each test builds its
// own Kernel from PlatformOptions, so seeds, instance counts and pen registrations do not pass
// from one test to another. The two window procedures serve as distinct addresses to count and are
// not called by the tests.
LRESULT CALLBACK someProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
LRESULT CALLBACK otherProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

TEST(KernelRandom, IsTheClassicGenerator) {
    win16::Kernel kernel{win16::PlatformOptions{}};
    // A new Kernel must start as if seeded with 1: these values come before any call of
    // seedRandom, and seeding with 1 below brings 41 again.
    const int firstFromSeedOne[] = {41, 18467, 6334, 26500, 19169};
    for (int expected : firstFromSeedOne) EXPECT_EQ(kernel.nextRandom(), expected);

    kernel.seedRandom(1);
    EXPECT_EQ(kernel.nextRandom(), 41);
    kernel.seedRandom(12345);
    int first = kernel.nextRandom();
    kernel.seedRandom(12345);
    EXPECT_EQ(kernel.nextRandom(), first);
}

TEST(KernelRandom, StaysWithin0To32767) {
    win16::Kernel kernel{win16::PlatformOptions{}};
    // Begins from the largest 32-bit seed; the ASSERTs end the loop at the first value out of
    // range.
    kernel.seedRandom(0xFFFFFFFFu);
    for (int i = 0; i < 10000; ++i) {
        int r = kernel.nextRandom();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

TEST(KernelProcInstances, CountsEachInstanceUntilItIsFreed) {
    win16::Kernel kernel{win16::PlatformOptions{}};
    FARPROC a = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(someProc));
    FARPROC b = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(otherProc));
    kernel.addProcInstance(a);
    kernel.addProcInstance(a);  // made twice, freed twice
    kernel.addProcInstance(b);
    // The count is of instances, not of different procedures: two for a and one for b.
    EXPECT_EQ(kernel.procInstanceCount(), 3);
    kernel.removeProcInstance(a);
    EXPECT_EQ(kernel.procInstanceCount(), 2);
    kernel.removeProcInstance(a);
    kernel.removeProcInstance(a);  // one too many: ignored
    EXPECT_EQ(kernel.procInstanceCount(), 1);
    // Removing null must leave the count alone, so that b is still there to be removed last.
    kernel.removeProcInstance(nullptr);
    kernel.removeProcInstance(b);
    EXPECT_EQ(kernel.procInstanceCount(), 0);
}

TEST(KernelPenWindows, TheModuleExistsOnlyWithTheExtension) {
    EXPECT_FALSE(win16::Kernel{win16::PlatformOptions{}}.penModule());
    win16::PlatformOptions withPen;
    withPen.penWindows = true;
    win16::Kernel kernel{withPen};
    EXPECT_TRUE(kernel.penModule());
    EXPECT_FALSE(kernel.penAppRegistered());
    // The first argument is kept as the flags; the second registers with true and takes the
    // registration back with false.
    kernel.recordPenRegistration(1, true);
    EXPECT_TRUE(kernel.penAppRegistered());
    EXPECT_EQ(kernel.penAppFlags(), 1);
    kernel.recordPenRegistration(1, false);
    EXPECT_FALSE(kernel.penAppRegistered());
}

}  // namespace

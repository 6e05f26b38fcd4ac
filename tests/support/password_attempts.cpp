// The attempts, each step waiting for what a user would see before the next.
#include "support/password_attempts.h"

#include <gtest/gtest.h>

#include "support/screen_check.h"
#include "support/wait_until.h"

namespace tivoran::test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kDialogFace = 0xC0C0C0;

bool prompting(const LockedScreen& screen) {
    std::optional<win16::Framebuffer> now = screen.picture();
    // A pixel count stands in for finding the dialog: a grey block of 100x100 is exactly 10000 and
    // not enough, 101x100 is. A picture that could not be taken counts as no prompt.
    return now && countPixels(*now, kDialogFace) > 10000;
}

std::size_t differing(const win16::Framebuffer& a, const win16::Framebuffer& b) {
    std::size_t n = 0;
    // Only the area both pictures share is compared, and the top byte is masked off, so 0xFF336699
    // equals 0x00336699.
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) n += (a.at(x, y) & 0xFFFFFF) != (b.at(x, y) & 0xFFFFFF);
    return n;
}

}  // namespace

std::optional<win16::Framebuffer> attempt(const LockedScreen& screen, const std::string& password) {
    // The first key may come before the saver reads the keyboard: it is given again.
    if (!waitUntil([&] { return screen.key("space") && waitUntil([&] { return prompting(screen); }, 1s); }))
        return std::nullopt;
    // Taken before typing, as the baseline that refusalShows compares with.
    std::optional<win16::Framebuffer> prompt = screen.picture();
    if (!password.empty() && !screen.type(password)) return std::nullopt;
    if (!screen.key("Return")) return std::nullopt;
    return prompt;
}

bool refusalShows(const LockedScreen& screen, const win16::Framebuffer& prompt) {
    return waitUntil([&] {
        std::optional<win16::Framebuffer> now = screen.picture();
        // The box is inferred from over 1000 changed pixels, not recognised by its look.
        return now && differing(*now, prompt) > 1000;
    });
}

bool refusalTakenAway(const LockedScreen& screen) {
    // Return goes out once; only the look at the screen is repeated.
    return screen.key("Return") && waitUntil([&] { return !prompting(screen); });
}

void expectOnlyTheRightPasswordOpens(const LockedScreen& screen, ChildProcess& saver,
                                     const std::vector<std::string>& refused, const std::string& right) {
    for (const std::string& wrong : refused) {
        SCOPED_TRACE("the attempt '" + wrong + "'");
        std::optional<win16::Framebuffer> prompt = attempt(screen, wrong);
        // A failed ASSERT returns from this function, so no later password is tried.
        ASSERT_TRUE(prompt) << "no prompt: " << saver.errors();
        ASSERT_TRUE(refusalShows(screen, *prompt)) << "no wrong-password box: " << saver.errors();
        ASSERT_TRUE(refusalTakenAway(screen)) << "the prompt stays";
        // An optional holding 0 is still true, so even a clean exit fails here.
        ASSERT_FALSE(saver.waitFor(300ms)) << "the saver ended: " << saver.errors();
    }
    ASSERT_TRUE(attempt(screen, right)) << "no prompt for the right password: " << saver.errors();
    // Still running gives an empty optional, which differs from 0 just as 137 (SIGKILL) does.
    EXPECT_EQ(saver.waitFor(10s), 0) << saver.errors();
}

}  // namespace tivoran::test

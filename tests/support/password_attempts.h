// A user at a protected saver on a real display: a key wakes it, the password is typed and
// Return pressed; a refused one shows the wrong-password box, which Return takes away.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "win16/display/framebuffer.h"

namespace tivoran::test {

// What the test can do on the display: the tools' keys and text, and a picture of the screen.
struct LockedScreen {
    std::function<bool(const std::string& keysym)> key;
    std::function<bool(const std::string& text)> type;
    std::function<std::optional<win16::Framebuffer>()> picture;
};

// Wakes the saver (the first key given again until the prompt comes, since it may come before
// the saver reads the keyboard), types `password` and Return: the prompt as it showed before
// Return, nothing when it did not come or a tool failed.
std::optional<win16::Framebuffer> attempt(const LockedScreen& screen, const std::string& password);
// Whether the wrong-password box comes up over `prompt`.
bool refusalShows(const LockedScreen& screen, const win16::Framebuffer& prompt);
// Takes the box away with Return: whether prompt and box are gone then.
bool refusalTakenAway(const LockedScreen& screen);

// Each of `refused` (an empty one: Return on the empty field) brings the prompt and then the
// box, and leaves the saver running; then `right` ends it with 0. Failures name the attempt.
void expectOnlyTheRightPasswordOpens(const LockedScreen& screen, ChildProcess& saver,
                                     const std::vector<std::string>& refused, const std::string& right);

}  // namespace tivoran::test

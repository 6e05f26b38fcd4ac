// The fixture of tests that run the executable on a headless sway of their own, as a launcher
// of a Wayland desktop starts it, and look at what the outputs show.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/headless_sway.h"
#include "support/password_attempts.h"
#include "support/sleep_lock.h"
#include "support/sway_test.h"

namespace tivoran::test {

class WaylandSaverTest : public SwayTest {
protected:
    static constexpr std::uint32_t kDesktop = 0x336699;  // the harness's background

    // The black screen at once and the clock a tick later, unless a test asks for an intro.
    void writeSettings(const std::string& extra = "", int introType = -2, int speed = 100);
    // The same with password protection on, `password` the one that opens.
    void writeProtectedSettings(const std::string& password = "geheim", int introType = -2, int speed = 100);
    void startSway(std::vector<HeadlessSway::Output> outputs = {HeadlessSway::Output{}});

    // The saver as a launcher starts it, with the descriptor xss-lock would hand it, which the
    // saver closes once the compositor has locked the session.
    std::unique_ptr<ChildProcess> start(std::map<std::string, std::string> env = {}, const std::string& argument = "/s");
    std::unique_ptr<ChildProcess> startLocked(std::map<std::string, std::string> env = {});

    win16::Framebuffer shot(const std::string& output = "");
    // The user at the locked screen: the tools' keys and text, the output's picture.
    LockedScreen lockedScreen(const std::string& output = "");
    // What the output shows once drawing has settled after an event: the compositor draws a
    // frame after it has the client's, so a few tries pass where one might be early.
    win16::Framebuffer shotWhen(const std::function<bool(const win16::Framebuffer&)>& wanted,
                                const std::string& output = "");

    static bool showsDesktop(const win16::Framebuffer& s);
    static bool noDesktop(const win16::Framebuffer& s);
    // The black screen with something drawn on it: the clock.
    static bool clockOnBlack(const win16::Framebuffer& s);

    std::unique_ptr<HeadlessSway> sway;
    std::unique_ptr<SleepLock> lock;
};

}  // namespace tivoran::test

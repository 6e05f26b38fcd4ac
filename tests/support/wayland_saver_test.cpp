// Starting the saver on the fixture's sway and taking its pictures.
#include "support/wayland_saver_test.h"

#include <fstream>
#include <thread>

#include "support/screen_check.h"
#include "support/stored_password.h"

namespace tivoran::test {

using namespace std::chrono_literals;

// Sets up a run of the saver on a headless sway and judges it by screenshots. A test writes the
// profile first, then `start` or `startLocked` brings up the sway if none runs yet and launches
// the binary with the folder, the compositor's environment and a fresh `SleepLock`. The picture
// helpers read the same `sway`, so they need it started. `extra` lands ahead of the second header,
// so its lines belong to the Rav3 section.
void WaylandSaverTest::writeSettings(const std::string& extra, int introType, int speed) {
    std::ofstream(folder / "control.ini") << "[Screen Saver.Tivoran Rav3]\nSpeed=" << speed << "\nFontHeight=-100\n"
                                          << extra << "[Screen Saver.Tivoran]\nintroType=" << introType << "\n";
}

// Appends, because the first call has just rewritten the whole file; in the other order the
// password would be lost.
void WaylandSaverTest::writeProtectedSettings(const std::string& password, int introType, int speed) {
    writeSettings("PWProtected=1\n", introType, speed);
    std::ofstream(folder / "control.ini", std::ios::app) << "[ScreenSaver]\nPassword=" << storedForm(password) << "\n";
}

void WaylandSaverTest::startSway(std::vector<HeadlessSway::Output> outputs) {
    sway = std::make_unique<HeadlessSway>(folder.path(), outputs);
    ASSERT_TRUE(sway->running()) << sway->log();
}

std::unique_ptr<ChildProcess> WaylandSaverTest::start(std::map<std::string, std::string> env,
                                                      const std::string& argument) {
    if (!sway) startSway();
    // `insert` keeps a key that is already there, so what the test passed in `env` wins over the
    // folder and the sway's own variables.
    env.insert({{"WIN16_DIR", folder.path().string()}});
    for (const auto& [name, value] : sway->clientEnv()) env.insert({name, value});
    std::vector<int> inherit;
    lock = std::make_unique<SleepLock>();
    lock->addTo(env, inherit);
    auto child = std::make_unique<ChildProcess>(std::vector<std::string>{TIVORAN_BINARY, argument}, env, inherit);
    lock->handedOver();
    return child;
}

std::unique_ptr<ChildProcess> WaylandSaverTest::startLocked(std::map<std::string, std::string> env) {
    auto saver = start(std::move(env));
    EXPECT_TRUE(lock->closedWithin(10s)) << "never locked: " << saver->errors() << sway->log();
    return saver;
}

win16::Framebuffer WaylandSaverTest::shot(const std::string& output) {
    std::optional<win16::Framebuffer> s = sway->screenshot(output);
    EXPECT_TRUE(s) << "grim failed";
    return s ? std::move(*s) : win16::Framebuffer(1, 1, 0xFFFFFF);
}

LockedScreen WaylandSaverTest::lockedScreen(const std::string& output) {
    return {[this](const std::string& k) { return sway->key(k); }, [this](const std::string& t) { return sway->type(t); },
            [this, output] { return sway->screenshot(output); }};
}

// Takes up to 51 pictures with 100 ms between them, and returns the last one even if `wanted`
// never held, so the caller still has to check it.
win16::Framebuffer WaylandSaverTest::shotWhen(const std::function<bool(const win16::Framebuffer&)>& wanted,
                                              const std::string& output) {
    win16::Framebuffer s = shot(output);
    for (int i = 0; i < 50 && !wanted(s); ++i) {
        std::this_thread::sleep_for(100ms);
        s = shot(output);
    }
    return s;
}

bool WaylandSaverTest::showsDesktop(const win16::Framebuffer& s) {
    return countPixels(s, kDesktop) == s.width() * s.height();
}

bool WaylandSaverTest::noDesktop(const win16::Framebuffer& s) { return countPixels(s, kDesktop) == 0; }

bool WaylandSaverTest::clockOnBlack(const win16::Framebuffer& s) { return noDesktop(s) && !areaNotOf(s, 0).empty(); }

}  // namespace tivoran::test

// Starting a test's server and client, and the X tools run on that server.
#include "support/x11_server_test.h"

#include "support/child_process.h"

namespace tivoran::test {

// Brings up a server with a client on it, and runs X tools against that server as child processes.
// The client goes first, while its old server still runs, and only then is the server replaced.
// The other methods use `server` or `client` unchecked, so they need a successful `startServer`
// before them.
void X11ServerTest::startServer(const XvfbOptions& options) {
    if (!Xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed";
    client.reset();
    server = std::make_unique<Xvfb>(options);
    ASSERT_FALSE(server->name().empty()) << "Xvfb did not start";
    client = std::make_unique<XClient>(server->name());
    ASSERT_TRUE(client->connected());
}

int X11ServerTest::onServer(std::vector<std::string> command) { return runToEnd(command, {{"DISPLAY", server->name()}}); }

int X11ServerTest::xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return onServer(std::move(args));
}

int X11ServerTest::xrandr(std::vector<std::string> args) {
    args.insert(args.begin(), "xrandr");
    return onServer(std::move(args));
}

std::map<std::string, std::string> X11ServerTest::programEnvironment() const {
    return {{"WIN16_DISPLAY", "x11"}, {"DISPLAY", server->name()}, {"WIN16_DIR", folder.path().string()}};
}

// The functions capture `this`, so they must not outlive the fixture; a key or text counts as sent
// when xdotool exits with 0.
LockedScreen X11ServerTest::lockedScreen() {
    return {[this](const std::string& k) { return xdotool({"key", k}) == 0; },
            [this](const std::string& t) { return xdotool({"type", t}) == 0; },
            [this] { return std::optional<win16::Framebuffer>(client->screen()); }};
}

}  // namespace tivoran::test

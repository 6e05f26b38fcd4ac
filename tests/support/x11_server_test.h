// The fixture of tests on an Xvfb of their own with the test's X client on it and a folder for
// what the test's programs read and write: skipped where Xvfb is not installed.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/password_attempts.h"
#include "support/temp_folder.h"
#include "support/x_client.h"
#include "support/xvfb.h"

namespace tivoran::test {

class X11ServerTest : public ::testing::Test {
protected:
    // A server in place of the test's last one, and a client on it; fails the test where either
    // does not come up. What follows goes on only `if (!HasFatalFailure() && !IsSkipped())`.
    void startServer(const XvfbOptions& options);

    // The tool with `args` on the server, run to its end: its exit status.
    int xdotool(std::vector<std::string> args);
    int xrandr(std::vector<std::string> args);
    // The environment of a program of the platform (the saver, the arrow demo) on the server,
    // with the folder for its profiles.
    std::map<std::string, std::string> programEnvironment() const;
    // The screen as a user at a locked saver meets it: keys and text by xdotool.
    LockedScreen lockedScreen();

    // In this order, so that the client leaves before the server stops, and the folder goes last.
    TempFolder folder;
    std::unique_ptr<Xvfb> server;
    std::unique_ptr<XClient> client;

private:
    int onServer(std::vector<std::string> command);
};

}  // namespace tivoran::test

// An X server of a test's own: Xvfb on a display number it picks itself, stopped afterwards.
#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"

namespace tivoran::test {

class Xvfb {
public:
    static bool installed();

    // Started and ready for clients; name() is empty when it could not start.
    explicit Xvfb(int width = 640, int height = 480);
    ~Xvfb();

    const std::string& name() const { return name_; }
    // Ends the server now, as when a display goes away under its clients.
    void stop();

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

}  // namespace tivoran::test

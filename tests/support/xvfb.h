// X servers of a test's own, each on a display number it picks itself, stopped afterwards:
// Xvfb, and others such as Xephyr inside it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace tivoran::test {

class XServer {
public:
    // `command` is the server with its arguments but no display number. Started and ready for
    // clients; name() is empty when it could not start.
    explicit XServer(std::vector<std::string> command, std::map<std::string, std::string> env = {});
    ~XServer();

    const std::string& name() const { return name_; }
    // Ends the server now, as when a display goes away under its clients.
    void stop();

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

// The screen of an Xvfb and its extensions: `composite` false, a server without Composite, as
// some remote ones are; `render` false, one without RENDER; `sharedMemory` false, one without
// MIT-SHM, as a forwarded display is.
struct XvfbOptions {
    int width = 640;
    int height = 480;
    bool composite = true;
    bool render = true;
    bool sharedMemory = true;
};

class Xvfb : public XServer {
public:
    static bool installed();
    explicit Xvfb(const XvfbOptions& options = {});
};

}  // namespace tivoran::test

// Starting X servers with -displayfd: the server chooses a free display number and writes it to
// a pipe once it accepts connections.
#include "support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace tivoran::test {

bool Xvfb::installed() { return onPath("Xvfb"); }

XServer::XServer(std::vector<std::string> command, std::map<std::string, std::string> env) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    command.insert(command.begin() + 1, {"-displayfd", std::to_string(fds[1])});
    server_ = std::make_unique<ChildProcess>(std::move(command), std::move(env), std::vector<int>{fds[1]});
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
}

XServer::~XServer() { stop(); }

// -noreset: the root window keeps what a test painted on it when the last client leaves.
Xvfb::Xvfb(const XvfbOptions& o)
    : XServer({"Xvfb", "-screen", "0", std::to_string(o.width) + "x" + std::to_string(o.height) + "x24", "-nolisten",
               "tcp", "-noreset", o.composite ? "+extension" : "-extension", "Composite",
               o.render ? "+extension" : "-extension", "RENDER", o.sharedMemory ? "+extension" : "-extension",
               "MIT-SHM"}) {}

void XServer::stop() {
    if (!server_) return;
    server_->signal(SIGTERM);
    server_->waitFor(std::chrono::seconds(5));
    server_.reset();
}

}  // namespace tivoran::test

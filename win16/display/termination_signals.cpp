// The self-pipe: a signal handler may do little more than set a flag and write(2), so it does
// just that; the flag answers without a system call, the byte wakes a sleeping poll().
#include "win16/display/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace win16 {
namespace {

int signalPipe = -1;
volatile std::sig_atomic_t signalled = 0;
struct sigaction previousTerm, previousInt, previousHup, previousPipe;

void onTermination(int) {
    signalled = 1;
    const int saved = errno;
    const char byte = 1;
    if (signalPipe >= 0 && ::write(signalPipe, &byte, 1) < 0) {
        // A full pipe already holds the news.
    }
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd_ = fds[0], writeEnd_ = fds[1];
    signalPipe = writeEnd_;
    signalled = 0;
    struct sigaction a{};
    a.sa_handler = onTermination;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &a, &previousTerm);
    sigaction(SIGINT, &a, &previousInt);
    // A closed terminal or a logout ends the saver as an asked-for end does.
    sigaction(SIGHUP, &a, &previousHup);
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previousPipe);
}

TerminationSignals::~TerminationSignals() {
    if (readEnd_ < 0) return;
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGHUP, &previousHup, nullptr);
    sigaction(SIGPIPE, &previousPipe, nullptr);
    signalPipe = -1;
    ::close(readEnd_);
    ::close(writeEnd_);
}

bool TerminationSignals::arrived() const { return signalled != 0; }

void TerminationSignals::rearm() {
    signalled = 0;
    char bytes[16];
    while (readEnd_ >= 0 && ::read(readEnd_, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace win16

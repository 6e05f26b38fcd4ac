// The real displays' one place to sleep: a watched descriptor's callback, its hangup, the
// deadline, a termination signal, and the pause between grab attempts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <vector>

#include "win16/display/event_loop.h"

using win16::EventLoop;

namespace {

// Owns both ends. A closed end is set to -1 so that the destructor doesn't close the same number
// again, which might by then belong to another file.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    void closeWriter() { ::close(fds[1]), fds[1] = -1; }
    int fds[2] = {-1, -1};
};

// The callbacks' arguments, in order.
struct Watched {
    // The callback keeps a pointer to this object, so it must stay in place for as long as the
    // loop may call it.
    explicit Watched(EventLoop& loop, int fd) {
        loop.watch(fd, [this](bool hungUp) { calls.push_back(hungUp); });
    }
    std::vector<bool> calls;
};

TEST(EventLoop, AReadableDescriptorRunsItsCallback) {
    EventLoop loop;
    Pipe pipe;
    Watched watched(loop, pipe.fds[0]);
    ASSERT_EQ(::write(pipe.fds[1], "x", 1), 1);
    // Without a deadline, a missed event would hang the test here rather than fail it.
    EXPECT_EQ(loop.sleep(std::nullopt), EventLoop::Wake::Ready);
    EXPECT_EQ(watched.calls, std::vector<bool>{false});
}

TEST(EventLoop, AHangupIsToldToTheCallback) {
    EventLoop loop;
    Pipe pipe;
    Watched watched(loop, pipe.fds[0]);
    // No byte was written, so the hangup is the only thing to report.
    pipe.closeWriter();
    EXPECT_EQ(loop.sleep(std::nullopt), EventLoop::Wake::Ready);
    EXPECT_EQ(watched.calls, std::vector<bool>{true});
}

TEST(EventLoop, NothingReadyWakesAtTheDeadline) {
    EventLoop loop;
    Pipe pipe;
    Watched watched(loop, pipe.fds[0]);
    const std::uint64_t deadline = loop.now() + 30;
    EXPECT_EQ(loop.sleep(deadline), EventLoop::Wake::Timeout);
    EXPECT_GE(loop.now(), deadline);
    // A past deadline must return at once as Timeout, not wait.
    EXPECT_EQ(loop.sleep(loop.now() - 1), EventLoop::Wake::Timeout) << "a deadline passed already";
    EXPECT_TRUE(watched.calls.empty());
}

TEST(EventLoop, ATerminationSignalEndsTheSleep) {
    EventLoop loop;
    Pipe pipe;
    Watched watched(loop, pipe.fds[0]);
    EXPECT_FALSE(loop.signalled());
    // Raised before the sleep begins: the loop has to remember the signal, or the sleep without a
    // deadline would never end.
    std::raise(SIGTERM);
    EXPECT_TRUE(loop.signalled());
    EXPECT_EQ(loop.sleep(std::nullopt), EventLoop::Wake::Signal);
    EXPECT_TRUE(watched.calls.empty());
}

}  // namespace

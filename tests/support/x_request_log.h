// The requests of one kind that the X clients connecting from now on make, each with the
// server's time, as the RECORD extension tells them: how often another program tries a
// grab, by the server's clock and not by a test's, which may lag on a loaded machine.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/record.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tivoran::test {

class XRequestLog {
public:
    // The core requests' numbers (<X11/Xproto.h>, which clashes with the platform's BOOL).
    static const int kGrabKeyboard;
    static const int kConfigureWindow;

    XRequestLog(const std::string& display, int majorOpcode);
    ~XRequestLog();
    XRequestLog(const XRequestLog&) = delete;
    XRequestLog& operator=(const XRequestLog&) = delete;

    bool logging() const { return context_ != 0; }
    // The server's time of each request so far, in milliseconds, oldest first.
    std::vector<unsigned long> times() const;

private:
    static void intercepted(XPointer self, XRecordInterceptData* data);

    // RECORD reports on a connection of its own, which the thread blocks on; the other one
    // sets up and stops it.
    ::Display* control_ = nullptr;
    ::Display* data_ = nullptr;
    XRecordContext context_ = 0;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<unsigned long> times_;
};

}  // namespace tivoran::test

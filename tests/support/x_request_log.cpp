// XRecordEnableContext blocks until XRecordDisableContext on the other connection ends it.
#include "support/x_request_log.h"

#include <X11/Xproto.h>

namespace tivoran::test {

// Records the times of one core request through two connections: one controls the context, the
// other is blocked in the reader thread, whose callback fills `times_` under the mutex. If setup
// fails, no context or thread exists and the log stays empty.
const int XRequestLog::kGrabKeyboard = X_GrabKeyboard;
const int XRequestLog::kConfigureWindow = X_ConfigureWindow;

XRequestLog::XRequestLog(const std::string& display, int majorOpcode) {
    control_ = XOpenDisplay(display.c_str());
    data_ = XOpenDisplay(display.c_str());
    int major = 0, minor = 0;
    if (!control_ || !data_ || !XRecordQueryVersion(control_, &major, &minor)) return;
    XRecordRange* range = XRecordAllocRange();
    if (!range) return;
    range->core_requests.first = range->core_requests.last = static_cast<unsigned char>(majorOpcode);
    XRecordClientSpec clients = XRecordFutureClients;
    context_ = XRecordCreateContext(control_, 0, &clients, 1, &range, 1);
    XFree(range);
    if (!context_) return;
    // Requests on separate connections have no order between them, so the context must exist on
    // the server before the thread enables it.
    XSync(control_, False);
    reader_ = std::thread([this] { XRecordEnableContext(data_, context_, intercepted, reinterpret_cast<XPointer>(this)); });
}

XRequestLog::~XRequestLog() {
    if (context_) {
        // Disabling ends the thread's blocking call; only after the join may the context and
        // `data_` go.
        XRecordDisableContext(control_, context_);
        XSync(control_, False);
        reader_.join();
        XRecordFreeContext(control_, context_);
    }
    if (data_) XCloseDisplay(data_);
    if (control_) XCloseDisplay(control_);
}

std::vector<unsigned long> XRequestLog::times() const {
    std::lock_guard lock(mutex_);
    return times_;
}

void XRequestLog::intercepted(XPointer self, XRecordInterceptData* data) {
    auto* log = reinterpret_cast<XRequestLog*>(self);
    // Start and end notices arrive here too, and their data must be freed as well.
    if (data->category == XRecordFromClient) {
        std::lock_guard lock(log->mutex_);
        log->times_.push_back(data->server_time);
    }
    XRecordFreeData(data);
}

}  // namespace tivoran::test

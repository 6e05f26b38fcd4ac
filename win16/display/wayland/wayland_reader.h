// Reads the compositor's socket on a thread of its own as events come, and there hands the
// events of one queue (the seat's input) to their listeners. A compositor drops a client whose
// socket fills, and the platform's thread may be busy for a while (a burst of keys, the prompt
// opening): the input then waits in our memory, not in the socket. The platform's thread
// dispatches every other event, woken through fd().
#pragma once

#include <wayland-client.h>

#include <functional>
#include <thread>

#include "win16/base/file_descriptor.h"

namespace win16 {

class WaylandReader {
public:
    explicit WaylandReader(wl_display* display);
    ~WaylandReader();
    WaylandReader(const WaylandReader&) = delete;
    WaylandReader& operator=(const WaylandReader&) = delete;

    // False when its descriptors could not be had (the process has too many open): it never
    // starts then.
    bool valid() const { return woken_.valid() && stop_.valid(); }
    // The queue whose events the thread dispatches; objects go on it before their first event.
    wl_event_queue* queue() const { return queue_; }
    // Called on the thread when what it dispatched is to go to the platform's thread: once the
    // socket has nothing more to read, and now and then in a flood.
    std::function<void()> onDispatched;
    // Starts the thread; stop() ends it, before the objects on the queue go and before a fork
    // (a thread does not live on in the child, and must not hold a lock of libwayland then).
    void start();
    void stop();
    // Readable once events were read since the last takeNews(), and once the connection broke.
    int fd() const { return woken_.get(); }
    // Whether it was; makes it unreadable again.
    bool takeNews();

private:
    void run();
    bool dispatch();  // false when the connection broke
    void handOver();  // onDispatched, then fd() readable

    wl_display* display_;
    wl_event_queue* queue_;
    FileDescriptor woken_, stop_;  // eventfds
    std::thread thread_;
};

}  // namespace win16

// The connection to the X server: opening it, the atoms the display uses, and error handling
// that logs an X error instead of ending the program as Xlib's default handler would.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace win16 {

class X11Connection {
public:
    // Null and a message in `error` when the server cannot be reached or shows no TrueColor
    // screen (the framebuffer's pixels need one).
    static std::unique_ptr<X11Connection> open(const std::string& name, std::string& error);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    ::Display* display() const { return display_; }
    int screen() const { return screen_; }
    ::Window root() const { return root_; }
    ::Visual* visual() const { return visual_; }
    int depth() const { return depth_; }
    int fd() const { return ConnectionNumber(display_); }
    const std::string& name() const { return name_; }
    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    // Runs `request` and waits for the server's answer: false when it caused an X error, which
    // is then expected and not logged (e.g. attaching shared memory that a remote server
    // cannot reach).
    template <class F>
    bool succeeds(F&& request) {
        XSync(display_, False);
        beginTrap();
        request();
        XSync(display_, False);
        return endTrap();
    }

    // A window of another program that we draw into (None: none any more): its going away
    // under our requests is no fault, so those errors are not logged.
    static void drawInForeignWindow(::Window window);
    // A window of ours that another client may destroy at any moment (the saver's cover), or
    // a picture drawn into one: its requests failing for that is no fault either.
    static void mayBeDestroyed(XID id);
    // RENDER's first error code, so that a picture gone with its window is known as such.
    static void pictureErrorsFrom(int renderErrorBase);

    // The server went away: from here on nothing may be sent, so tearing down sends nothing.
    void markLost() { lost_ = true; }
    bool lost() const { return lost_; }

private:
    X11Connection(::Display* display, std::string name);
    static void beginTrap();
    static bool endTrap();

    ::Display* display_;
    std::string name_;
    int screen_;
    ::Window root_;
    ::Visual* visual_;
    int depth_;
    bool lost_ = false;
};

}  // namespace win16

// One output (monitor) of the compositor as wl_output and xdg-output describe it: its name, its
// current mode in buffer pixels, its scale.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <string>


struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace win16 {

class WaylandOutput {
public:
    WaylandOutput(wl_output* output, std::uint32_t globalName, zxdg_output_manager_v1* xdgOutputs);
    ~WaylandOutput();
    WaylandOutput(const WaylandOutput&) = delete;
    WaylandOutput& operator=(const WaylandOutput&) = delete;

    wl_output* id() const { return output_; }
    std::uint32_t globalName() const { return globalName_; }
    // Once the compositor has told all of it (the first `done`).
    bool ready() const { return ready_; }
    const std::string& name() const { return name_; }
    int modeWidth() const { return modeWidth_; }
    int modeHeight() const { return modeHeight_; }
    // How many of its pixels one logical pixel spans each way (wl_output's whole number).
    int scale() const { return scale_; }

    std::function<void(WaylandOutput&)> onReady;    // called at the first `done`
    std::function<void(WaylandOutput&)> onChanged;  // at every later one (a new mode, a new scale)

private:
    static const wl_output_listener kListener;
    static void geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
    static void mode(void*, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t);
    static void done(void*, wl_output*);
    static void scaleChanged(void* data, wl_output*, int32_t factor);
    static void named(void*, wl_output*, const char* name);
    static void described(void*, wl_output*, const char*) {}
    static void xdgPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}
    static void xdgSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
    static void xdgDone(void*, zxdg_output_v1*) {}
    static void xdgName(void*, zxdg_output_v1*, const char* name);
    static void xdgDescription(void*, zxdg_output_v1*, const char*) {}

    wl_output* output_;
    std::uint32_t globalName_;
    zxdg_output_v1* xdgOutput_ = nullptr;
    bool ready_ = false;
    std::string name_;
    int modeWidth_ = 0, modeHeight_ = 0;
    int scale_ = 1;
};

}  // namespace win16

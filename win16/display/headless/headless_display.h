// The headless screen: a complete display in memory whose input comes from a script and whose
// clock is virtual, so a minute of timers runs in milliseconds and every run is the same.
#pragma once

#include <cstddef>
#include <ctime>

#include "win16/display/display.h"
#include "win16/display/headless/headless_keyboard.h"
#include "win16/display/headless/script.h"

namespace win16 {

class HeadlessDisplay : public Display {
public:
    // `desktop` is what the screen shows at first, from its top-left corner; `start` is the
    // wall-clock time at virtual time 0.
    HeadlessDisplay(int width, int height, Framebuffer desktop, std::time_t start, Script script);

    // Where 'shot' and 'windows' read the screen and the window tree and what callbacks get;
    // needed before the script reaches one of them.
    void setHost(ScriptHost* host) { host_ = host; }

    int width() const override { return width_; }
    int height() const override { return height_; }
    void captureDesktop(Framebuffer& screen) override;
    void repaintDesktop(Framebuffer& screen, const Rect& area) override;
    void present(const Framebuffer& screen, const Region& damaged) override;
    // Delivers what is due first: returns at a deadline that comes no later than the next
    // command; otherwise carries out that one command. Throws RunStopped (status 3) when the
    // program waits after the script is done, and (status 2) when a command cannot be done.
    void wait(std::optional<std::uint64_t> deadline, InputEvents& events) override;
    std::uint64_t now() override { return now_; }
    std::time_t wallClock() override { return start_ + std::time_t(now_ / 1000); }
    Point pointerPosition() override { return pointer_; }
    void warpPointer(Point p) override { pointer_ = clamped(p); }

    // How many rectangles the platform has presented, for tests.
    std::size_t presentedRects() const { return presentedRects_; }

private:
    void carryOut(const ScriptCommand& command, InputEvents& events);
    Point movePointer(Point to, InputEvents& events);  // clamped to the screen
    void mouse(const MouseCommand& command, InputEvents& events);
    void wheel(const WheelCommand& command, InputEvents& events);
    void writeFile(const ScriptCommand& command, const std::filesystem::path& file, const std::string& text);
    ScriptHost& host(const ScriptCommand& command);
    Point clamped(Point p) const;

    int width_, height_;
    Framebuffer desktop_;
    std::time_t start_;
    Script script_;
    std::size_t next_ = 0;  // the next command to carry out
    std::uint64_t now_ = 0;
    Point pointer_;
    HeadlessKeyboard keyboard_;
    ScriptHost* host_ = nullptr;
    std::size_t presentedRects_ = 0;
};

}  // namespace win16

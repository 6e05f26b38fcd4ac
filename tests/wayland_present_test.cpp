// The Wayland display on a headless sway, driven in this process as the platform drives it: after
// each present the locked output shows exactly the screen, enlarged in whole blocks and centred on
// black, whichever way the change went (small ones over the full picture, large ones as a new
// one), at scale 1 and 2 and with the screen off-centre on a larger output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "support/case_name.h"
#include "support/headless_sway.h"
#include "support/screen_check.h"
#include "support/sway_test.h"
#include "win16/display/wayland/wayland_display.h"

using tivoran::test::HeadlessSway;
using win16::Framebuffer;
using win16::Rect;

namespace {

struct PresentCase {
    const char* name;
    HeadlessSway::Output output;
    const char* mode;  // given while locked, "" for none: the screen keeps its size
    std::optional<int> scale = std::nullopt;  // as WIN16_SCALE gives it
};

void PrintTo(const PresentCase& c, std::ostream* out) { *out << c.name; }

// The compositor's address in this process's environment while the display lives.
class ClientEnvironment {
public:
    explicit ClientEnvironment(const std::map<std::string, std::string>& env) {
        for (const auto& [name, value] : env) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ClientEnvironment() {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class WaylandPresentTest : public tivoran::test::SwayTest, public ::testing::WithParamInterface<PresentCase> {
protected:
    void SetUp() override {
        SwayTest::SetUp();
        if (IsSkipped()) return;
        sway = std::make_unique<HeadlessSway>(folder.path(), std::vector<HeadlessSway::Output>{GetParam().output});
        ASSERT_TRUE(sway->running()) << sway->log();
        environment = std::make_unique<ClientEnvironment>(sway->clientEnv());
        std::string error;
        display = win16::openWaylandDisplay("", GetParam().scale, std::nullopt, nullptr, error);
        ASSERT_TRUE(display) << error;
        screen = std::make_unique<Framebuffer>(
            Framebuffer::onLentMemory(display->width(), display->height(), display->screenMemory()));
        ASSERT_TRUE(display->coverScreen());
        // As the platform does: all of it damaged, the display's to present or to take away.
        screen->damage(screen->bounds());
        display->captureDesktop(*screen);
    }
    void TearDown() override {
        display.reset();
        environment.reset();
    }

    // Hands what was drawn to the display as the platform does, then lets it run (frame
    // callbacks, releases) until the output shows the screen, or five seconds went by.
    ::testing::AssertionResult presentAndMatch(const char* label) {
        win16::ScreenDamage damage;
        screen->takeDamage(damage);
        display->presentDamage(*screen, damage);
        std::optional<Framebuffer> shot;
        for (int i = 0; i < 50; ++i) {
            win16::InputEvents events;
            for (int j = 0; j < 3; ++j) display->wait(display->now() + 30, events);
            shot = sway->screenshot();
            if (shot && showsScreen(*shot)) return ::testing::AssertionSuccess();
        }
        if (!shot) return ::testing::AssertionFailure() << label << ": grim failed";
        return tivoran::test::screenMatches(*shot, [&](int x, int y) { return expected(*shot, x, y); }, label);
    }

    // The screen's pixel in blocks of the largest whole size that fits the output, centred, black
    // around: worked out here from the output's size alone.
    std::uint32_t expected(const Framebuffer& shot, int x, int y) const {
        const int n = std::max(1, std::min(shot.width() / screen->width(), shot.height() / screen->height()));
        const int left = (shot.width() - screen->width() * n) / 2, top = (shot.height() - screen->height() * n) / 2;
        const int sx = x - left, sy = y - top;
        if (sx < 0 || sy < 0 || sx >= screen->width() * n || sy >= screen->height() * n) return 0;
        return screen->at(sx / n, sy / n);
    }
    bool showsScreen(const Framebuffer& shot) const {
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.at(x, y) != expected(shot, x, y)) return false;
        return true;
    }

    // Paints `r` with colours that differ from pixel to pixel, so that a shifted copy shows.
    void paint(const Rect& r, std::uint32_t seed) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) screen->at(x, y) = (seed + std::uint32_t(x) * 0x010307 + std::uint32_t(y) * 0x0B0503) & 0xFFFFFF;
        screen->damage(r);
    }

    std::unique_ptr<HeadlessSway> sway;
    std::unique_ptr<ClientEnvironment> environment;
    std::unique_ptr<win16::Display> display;
    std::unique_ptr<Framebuffer> screen;
};

TEST_P(WaylandPresentTest, TheOutputShowsTheScreenAfterEveryKindOfChange) {
    ASSERT_TRUE(presentAndMatch("the desktop's picture"));
    if (*GetParam().mode) {
        ASSERT_TRUE(sway->swaymsg(std::string("output HEADLESS-1 ") + GetParam().mode));
        ASSERT_TRUE(presentAndMatch("the screen placed on the new mode"));
    }
    const int w = screen->width(), h = screen->height();
    const Rect clock = Rect::ofSize(w / 2 - 14, h / 2 - 6, 27, 12);
    paint(clock, 0x102030);
    ASSERT_TRUE(presentAndMatch("a tick"));
    paint(clock, 0x405060);
    ASSERT_TRUE(presentAndMatch("the next tick"));
    // The prompt opens over the clock, and closes: what changed grows, and stays small.
    const Rect prompt = Rect::ofSize(w / 2 - w / 8, h / 2 - h / 8, w / 4, h / 4);
    paint(prompt, 0x708090);
    ASSERT_TRUE(presentAndMatch("the prompt"));
    paint(prompt, 0x203040);
    paint(clock, 0x506070);
    ASSERT_TRUE(presentAndMatch("the prompt gone"));
    // A change at the far corners takes all that changed beyond a quarter of the output.
    paint(Rect::ofSize(0, 0, 5, 3), 0x112233);
    paint(Rect::ofSize(w - 7, h - 4, 7, 4), 0x445566);
    ASSERT_TRUE(presentAndMatch("the corners"));
    paint(screen->bounds(), 0x778899);
    ASSERT_TRUE(presentAndMatch("a whole new picture"));
    paint(clock, 0x99AABB);
    ASSERT_TRUE(presentAndMatch("a tick after the whole picture"));
    // Each change apart from the last: the subsurface still shows every one since the whole picture.
    paint(clock.offset(0, 30), 0xCCDDEE);
    ASSERT_TRUE(presentAndMatch("a change below the clock"));
    paint(clock.offset(40, 30), 0x332211);
    ASSERT_TRUE(presentAndMatch("a change beside that one"));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, WaylandPresentTest,
    ::testing::Values(PresentCase{"scale 1", {640, 480, 1}, ""},
                      PresentCase{"scale 2", {1280, 960, 2}, ""},
                      // 640x480 in blocks of 2 on 1400x1000: 60 and 20 pixels of black at the sides.
                      PresentCase{"off centre", {640, 480, 1}, "resolution 1400x1000"},
                      // 640x480 in blocks of 2 on 1402x1002 at scale 2: the screen starts at 61, 21,
                      // amid a pixel of the surface.
                      PresentCase{"off centre at scale 2", {1280, 960, 2}, "resolution 1402x1002"},
                      // 333x233 in blocks of 3 on 1000x700: a column and a row of black from the start.
                      PresentCase{"black edges from the start", {1000, 700, 1}, "", 3}),
    tivoran::test::NamedCase{});

}  // namespace

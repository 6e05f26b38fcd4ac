// The Wayland display. A termination signal while the session is locked is handed to the saver
// as a key: without protection it ends and unlocks; with protection it asks for the password,
// which nobody can give a signal, so the run ends there and the session stays locked, as it does
// when the saver is killed. Without a lock a signal ends the run at once, as on X11. Under the
// lock's guard, which starts a new saver when one dies, a signal only ever wakes: the prompt
// stays for the password.
#include "win16/display/wayland/wayland_display.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "win16/base/visible_text.h"
#include "win16/display/wayland/wayland_screencopy.h"

namespace win16 {
namespace {

// How long the desktop's picture may take: a few frames of a compositor at 60 Hz.
constexpr std::uint64_t kCopyLimit = 100;

// Under the guard only the lock's first drawing process is told where its desktop comes from: one
// started again (after a crash, or for a new screen size) finds the session locked.
bool startedAgain(const GuardLink* guard) { return guard && !std::getenv(guard::kDesktopVariable); }

// A drawing process started again after WIN16_MONITOR's output went takes the first, as a running
// one moves its screen onto another when its output goes.
WaylandOutput* chooseOutput(const std::vector<WaylandOutput*>& outputs, const std::string& monitor,
                            bool startedAgain, const std::string& compositor, std::string& error) {
    if (outputs.empty()) {
        error = "the Wayland compositor '" + compositor + "' has no output to cover";
        return nullptr;
    }
    if (monitor.empty()) return outputs.front();
    std::string names;
    for (WaylandOutput* o : outputs) {
        if (o->name() == monitor) return o;
        names += (names.empty() ? "" : ", ") + o->name();
    }
    if (startedAgain) return outputs.front();
    error = "WIN16_MONITOR: the Wayland compositor '" + compositor + "' has no output '" + visibleText(monitor) +
            "' (it has " + names + ")";
    return nullptr;
}

}  // namespace

std::unique_ptr<Display> openWaylandDisplay(const std::string& monitor, std::optional<int> scale,
                                            const std::optional<DesktopSource>& desktop, GuardLink* guard,
                                            std::string& error) {
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::open(error);
    if (!connection) return nullptr;
    const WaylandGlobals& g = connection->globals();
    if (!g.sessionLock && !g.layerShell) {
        error = "the Wayland compositor '" + connection->name() +
                "' offers neither a session lock nor a layer shell: the saver cannot cover its screen";
        return nullptr;
    }
    WaylandOutput* output =
        chooseOutput(connection->outputs(), monitor, startedAgain(guard), connection->name(), error);
    if (!output) return nullptr;
    if (output->modeWidth() <= 0 || output->modeHeight() <= 0) {
        error = "the Wayland compositor '" + connection->name() + "' gives the output '" + output->name() + "' no size";
        return nullptr;
    }
    std::unique_ptr<WaylandDisplay> display(new WaylandDisplay(std::move(connection), *output, scale, desktop, guard));
    if (!display->reader_->valid()) {
        error = "too many open files: no descriptor left to wait on the Wayland compositor";
        return nullptr;
    }
    return display;
}

std::pair<int, int> WaylandDisplay::screenSizeOn(const WaylandOutput& output, std::optional<int> scale) {
    const int n = scale.value_or(output.scale());
    return {std::max(1, output.modeWidth() / n), std::max(1, output.modeHeight() / n)};
}

WaylandDisplay::WaylandDisplay(std::unique_ptr<WaylandConnection> connection, WaylandOutput& screenOutput,
                               std::optional<int> scale, std::optional<DesktopSource> desktop, GuardLink* guard)
    : connection_(std::move(connection)),
      screenOutput_(&screenOutput),
      scale_(scale),
      desktop_(std::move(desktop)),
      width_(screenSizeOn(screenOutput, scale).first),
      height_(screenSizeOn(screenOutput, scale).second),
      outputGives_(width_, height_),
      screenPixels_(width_, height_),
      guard_(guard) {
    reader_ = std::make_unique<WaylandReader>(connection_->display());
    loop_.watch(reader_->fd(), [this](bool) { dispatch(); });
    seat_ = std::make_unique<WaylandSeat>(connection_->bindSeat(), reader_->queue(), connection_->globals(),
                                          [this](wl_surface* s, double x, double y) {
                                              return cover_ ? cover_->toScreen(s, x, y) : std::nullopt;
                                          });
    // The screen follows the outputs: when its own goes, onto another; onto the first to come
    // when there was none.
    connection_->onOutputAdded = [this](WaylandOutput& o) {
        if (cover_) cover_->addOutput(o);
        if (!screenOutput_) showScreenOn(o);
    };
    // A new mode or scale of the screen's output that gives another screen size asks for a new
    // screen; meanwhile the old one is placed anew. The compositor also tells of outputs that
    // did not change (another went): those ask for nothing.
    connection_->onOutputChanged = [this](WaylandOutput& o) {
        if (cover_) cover_->outputChanged(o);
        if (&o != screenOutput_) return;
        const std::pair<int, int> gives = screenSizeOn(o, scale_);
        if (gives == outputGives_) return;
        outputGives_ = gives;
        newScreenDue_ = gives != std::pair(width_, height_);
    };
    connection_->onOutputRemoved = [this](WaylandOutput& o) {
        if (cover_) cover_->removeOutput(o);
        if (&o != screenOutput_) return;
        screenOutput_ = nullptr;
        for (WaylandOutput* other : connection_->outputs())
            if (other != &o) return showScreenOn(*other);
    };
    // The seat's keyboard and pointer, and what they say first, before the thread takes over.
    for (int i = 0; i < 2; ++i) wl_display_roundtrip_queue(connection_->display(), reader_->queue());
    seat_->publish();
    reader_->onDispatched = [this] { seat_->publish(); };
    reader_->start();
}

void WaylandDisplay::showScreenOn(WaylandOutput& output) {
    screenOutput_ = &output;
    outputGives_ = screenSizeOn(output, scale_);
    newScreenDue_ = false;
    if (cover_) cover_->moveScreen(output);
}

WaylandDisplay::~WaylandDisplay() {
    if (!keepLocked_) endCover();
    reader_->stop();  // before the seat goes
}

// Unlocks and waits until the compositor has it, so that the desktop is back when we exit; an
// output that comes meanwhile finds no cover to join.
void WaylandDisplay::endCover() {
    if (!cover_ || connection_->lost()) return;
    cover_->unlock();
    cover_.reset();
    connection_->roundtrip();
}

std::unique_ptr<WaylandShmBuffer> WaylandDisplay::takeDesktop() {
    if (std::exchange(desktopTaken_, true) || startedAgain(guard_)) return nullptr;
    // A desktop of the user's choice (WIN16_DESKTOP) takes the place of the output's picture.
    if (desktop_) {
        paintDesktop(screenPixels_, *desktop_);
        return nullptr;
    }
    std::optional<WaylandScreencopy> copy;
    if (screenOutput_) copy.emplace(*connection_, *screenOutput_);
    // An output that renders no new frame never answers: the lock does not wait for it.
    const std::uint64_t limit = now() + kCopyLimit;
    while (copy && !copy->done() && now() < limit)
        if (!sleep(limit)) throw RunStopped{0, ""};
    if (copy && copy->copyInto(screenPixels_)) return copy->takeBuffer();
    paintDesktop(screenPixels_, DesktopColor{});
    return nullptr;
}

void WaylandDisplay::captureDesktop(Framebuffer& screen) {
    takeDesktop();
    // The cover shows these very pixels already (the screen's are ours): nothing of them is new.
    ScreenDamage shown;
    screen.takeDamage(shown);
    if (cover_) cover_->show(screen, Region{});
}

void WaylandDisplay::presentDamage(const Framebuffer& screen, const ScreenDamage& damage) {
    if (!cover_) return;
    cover_->show(screen, damage.all());
    if (cover_->flush()) wl_display_flush(connection_->display());
    // The saver window shows, its settings read: from now on a death is a crash to the guard,
    // while a refusal at the start ends the lock with its status.
    if (guard_ && !guard_->told() && cover_->state() == WaylandCover::State::Covered) {
        guard_->covers();
        guardRecords_ = true;
        loop_.watch(guard_->fd(), [](bool) {});
    }
}

bool WaylandDisplay::coverScreen() {
    if (cover_) return cover_->state() == WaylandCover::State::Covered;
    // Until the saver draws, its output keeps showing the desktop it had.
    std::unique_ptr<WaylandShmBuffer> copied = takeDesktop();
    // With no output left the lock still comes: the next output to come takes the screen.
    cover_ = std::make_unique<WaylandCover>(*connection_, screenOutput_);
    cover_->show(screenPixels_, Region(screenPixels_.bounds()));
    // The first frame goes into the copy's memory, which is made already: at 3840x2160 a new
    // buffer's pages took some 15 ms before the lock could be granted.
    cover_->adopt(std::move(copied));
    while (cover_->state() == WaylandCover::State::Covering)
        if (!sleep(std::nullopt)) throw RunStopped{0, ""};
    if (cover_->state() != WaylandCover::State::Covered) {
        std::fprintf(stderr, "win16: the Wayland compositor '%s' refused to lock the session (is another locker "
                             "running?)\n", connection_->name().c_str());
        cover_.reset();
        return false;
    }
    if (!cover_->locks())
        std::fprintf(stderr, "win16: the Wayland compositor '%s' has no session lock: the saver covers the screen "
                             "but does not lock it\n", connection_->name().c_str());
    // What a launcher waits for: every output is ours now.
    connection_->roundtrip();
    // It may fork, and the process that goes on reads again.
    reader_->stop();
    coverSignal_.covered();
    reader_->start();
    return true;
}

void WaylandDisplay::uncoverScreen() {
    if (!keepLocked_) endCover();
}

void WaylandDisplay::wait(std::optional<std::uint64_t> deadline, InputEvents& events) {
    for (;;) {
        dispatch();
        if (loop_.signalled()) stopOnSignal(events);
        if (guardRecords_) takeGuardRecords(events);
        if (cover_ && cover_->state() == WaylandCover::State::Ended)
            throw RunStopped{0, "the Wayland compositor ended the session lock"};
        handOverIfDue();
        if (cover_ && cover_->flush()) wl_display_flush(connection_->display());
        seat_->take(now(), events);
        if (!events.empty()) return;
        std::optional<std::uint64_t> until = deadline;
        if (std::optional<std::uint64_t> repeat = seat_->nextRepeat()) until = until ? std::min(*until, *repeat) : *repeat;
        if (deadline && now() >= *deadline) return;
        sleep(until);
    }
}

void WaylandDisplay::stopOnSignal(InputEvents& events) {
    const bool locked = cover_ && cover_->locks() && cover_->state() == WaylandCover::State::Covered;
    if (guard_ && locked) {
        loop_.takeSignal();
        appendWakingKey(events);
        return;
    }
    if (!locked) throw RunStopped{0, ""};
    if (wokenBySignal_) {
        // The saver did not end on the key: it waits for a password.
        keepLocked_ = true;
        throw RunStopped{0, ""};
    }
    wokenBySignal_ = true;
    appendWakingKey(events);
}

// The guard's new drawing process takes the lock over at the new size, from black, as after a
// crash. A layer cover would show the desktop between the two, and without a guard nobody would
// start the new one: there the old screen stays, placed anew.
void WaylandDisplay::handOverIfDue() {
    if (!newScreenDue_ || !guardRecords_ || !cover_ || !cover_->locks() ||
        cover_->state() != WaylandCover::State::Covered)
        return;
    newScreenDue_ = false;
    if (!guard_->newScreen()) return;
    keepLocked_ = true;
    throw RunStopped{2, ""};  // the guard does not look at it; 0 would say the session is unlocked
}

void WaylandDisplay::takeGuardRecords(InputEvents& events) {
    records_.clear();
    // A guard that went away leaves the lock to this process and the compositor.
    if (!guard_->receive(records_)) {
        guardRecords_ = false;
        loop_.unwatch(guard_->fd());
    }
    for (const guard::InputRecord& r : records_)
        if (r.kind == guard::RecordKind::Terminate) appendWakingKey(events);
}

bool WaylandDisplay::sleep(std::optional<std::uint64_t> deadline) {
    // A request that could not be made (no descriptor left for a buffer) breaks the connection
    // on this thread, with nothing for the reader to read.
    if (wl_display_flush(connection_->display()) < 0 && connection_->lost()) lost();
    loop_.sleep(deadline);
    return !loop_.signalled();
}

// Only when the reader has read something: the display's lock, taken on every wait, would hold
// the reader up through a burst.
void WaylandDisplay::dispatch() {
    if (!reader_->takeNews()) return;
    if (connection_->lost()) lost();
    wl_display_dispatch_pending(connection_->display());
}

void WaylandDisplay::lost() {
    // Nothing can be unlocked any more; the compositor decides what the session does.
    keepLocked_ = true;
    throw RunStopped{2, "lost the connection to the Wayland compositor '" + connection_->name() + "'"};
}

Point WaylandDisplay::pointerPosition() {
    if (std::optional<Point> p = seat_->pointer()) return *p;
    return Display::pointerPosition();
}

}  // namespace win16

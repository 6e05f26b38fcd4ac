// The restart rules. A failure is told on stderr when a series of them begins and once more
// when the pause has grown to its longest; between, the pause doubles from nothing to a second.
#include "win16/guard/supervisor.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <span>

namespace win16::guard {
namespace {

std::string describe(int status) {
    if (WIFSIGNALED(status)) return std::string("ended by signal ") + std::to_string(WTERMSIG(status)) + " (" +
                                    strsignal(WTERMSIG(status)) + ")";
    if (WEXITSTATUS(status) == 0) return "ended without a wake";
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

Supervisor::Supervisor(int program, char* const* argv, bool seesInput, Environment environment)
    : program_(program), argv_(argv), seesInput_(seesInput), environment_(std::move(environment)) {}

bool Supervisor::start() { return launch(); }

bool Supervisor::launch() {
    std::string error;
    // Before anything else, so that a crash and a rewritten profile cannot change what opens it.
    const std::span<const std::byte> settings = settings_.kept() ? settings_.record() : std::span<const std::byte>{};
    // On X11 its window goes with the guard; on Wayland it holds the session's lock itself.
    process_ = DrawingProcess::start(program_, argv_, environment_(first_), seesInput_, settings, error);
    if (!process_) {
        std::fprintf(stderr, "tivoran-guard: %s\n", error.c_str());
        return false;
    }
    startedAt_ = Clock::now();
    covers_ = woken_ = handsOver_ = false;
    restartAt_.reset();
    if (terminating_) {
        const InputRecord ask{RecordKind::Terminate, 0, 0, 0, 0, 0};
        woken_ = process_->send(&ask, sizeof ask);
    }
    return true;
}

void Supervisor::readRecords() {
    alignas(RecordKind) static std::byte buffer[kRecordLimit];
    for (;;) {
        const long n = process_->receive(buffer);
        if (n <= 0) return;  // none left, or its end closed: the pidfd tells the rest
        if (std::size_t(n) < sizeof(RecordKind) || std::size_t(n) > kRecordLimit) continue;
        RecordKind kind;
        std::memcpy(&kind, buffer, sizeof kind);
        if (kind == RecordKind::Covers) {
            covers_ = everCovered_ = true;
        } else if (kind == RecordKind::Settings) {
            // The first reading the guard is given is the lock's: a later one may be of a
            // rewritten control.ini, read anew after a crash.
            settings_.keep(std::span<const std::byte>(buffer + sizeof kind, std::size_t(n) - sizeof kind));
            explicit_bzero(buffer, std::size_t(n));
        } else if (kind == RecordKind::NewScreen) {
            handsOver_ = true;
        }
    }
}

void Supervisor::forward(const InputRecord& record) {
    if (!process_ || !process_->send(&record, sizeof record)) return;
    woken_ = woken_ || record.kind == RecordKind::KeyDown || record.kind == RecordKind::ButtonDown ||
             record.kind == RecordKind::PointerMove;
}

void Supervisor::terminate() {
    terminating_ = true;
    forward(InputRecord{RecordKind::Terminate, 0, 0, 0, 0, 0});
    if (process_) woken_ = true;
}

Supervisor::End Supervisor::reap() {
    const int status = process_->reap();
    const bool covered = covers_, woken = woken_, first = first_, handsOver = handsOver_;
    process_.reset();
    // No failure: its screen changed size, and it left the lock to a new process of the new one.
    if (handsOver) {
        first_ = false;
        restartAt_ = Clock::now();
        return {After::Restart, 0};
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && (woken || !seesInput_)) return {After::Unlock, 0};
    // A refusal at start (an unreadable profile, a screen it cannot use) is the launcher's to know.
    if (first && !covered && WIFEXITED(status) && WEXITSTATUS(status) != 0) return {After::End, WEXITSTATUS(status)};
    first_ = false;
    scheduleRestart(describe(status));
    return {After::Restart, 0};
}

void Supervisor::scheduleRestart(const std::string& why) {
    const bool longLived = Clock::now() - startedAt_ >= kLongLife;
    failuresInRow_ = longLived ? 1 : failuresInRow_ + 1;
    const int pause = failuresInRow_ == 1 ? 0 : kLongestPauseMs >> std::max(0, kFailingAfter - failuresInRow_);
    if (failuresInRow_ == 1)
        std::fprintf(stderr, "tivoran-guard: the drawing process %s; starting it again\n", why.c_str());
    else if (failuresInRow_ == kFailingAfter)
        std::fprintf(stderr, "tivoran-guard: the drawing process keeps failing (%s); starting it again every second\n",
                     why.c_str());
    restartAt_ = Clock::now() + std::chrono::milliseconds(pause);
}

void Supervisor::restartNow() {
    process_.reset();
    first_ = false;
    if (!launch()) restartAt_ = Clock::now() + std::chrono::milliseconds(kLongestPauseMs);
}

std::optional<int> Supervisor::restartDueIn() const {
    if (!restartAt_) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*restartAt_ - Clock::now()).count();
    return int(std::max<long>(0, left));
}

void Supervisor::restartIfDue() {
    if (!restartAt_ || Clock::now() < *restartAt_) return;
    if (!launch()) restartAt_ = Clock::now() + std::chrono::milliseconds(kLongestPauseMs);
}

}  // namespace win16::guard

// The trace file, the fault plan and the table of calls that can be made to fail.
#include "win16/task/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "win16/base/visible_text.h"

namespace win16 {

namespace {

// Names match exactly, letter case included. FaultPlan::parse refuses a name that is not in this
// table, so a call has to be listed here before WIN16_FAIL can name it.
constexpr std::array kFailableCalls = {
    "BeginPaint", "ChooseFont", "CreateBrushIndirect", "CreateFontIndirect", "CreatePen",
    "CreateSolidBrush", "CreateWindow", "CreateWindowEx", "DialogBox", "DialogBoxParam",
    "GetDC", "GetProcAddress", "LoadCursor", "LoadIcon", "LoadString", "MakeProcInstance",
    "MessageBox", "RegisterClass", "RegisterWindowMessage", "SetTimer", "SetWindowsHook",
    "WinHelp", "WritePrivateProfileString",
};

// Made on first use, so that a call during static initialisation finds it ready.
Tracer& quietTracer() {
    static Tracer quiet;
    return quiet;
}

// Null outside a session, when tracer() answers with the quiet one. It does not own its target:
// runSession points it at a local Tracer and clears it before that one goes.
Tracer* activeTracer = nullptr;

}  // namespace

bool isFailableCall(std::string_view name) {
    return std::find(kFailableCalls.begin(), kFailableCalls.end(), name) != kFailableCalls.end();
}

Tracer& tracer() { return activeTracer ? *activeTracer : quietTracer(); }

void setActiveTracer(Tracer* t) { activeTracer = t; }

void formatTraceValue(std::string& out, long long v) { out += std::to_string(v); }
void formatTraceValue(std::string& out, unsigned long long v) { out += std::to_string(v); }

void formatTraceValue(std::string& out, const void* pointer) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llX", (unsigned long long)(std::uintptr_t)pointer);
    out += buffer;
}

void formatTraceHandle(std::string& out, WORD handle) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04X", handle);
    out += buffer;
}

// The integer test comes first because such a value, null included, is no address to read from; it
// is written as a number, null as 0x0.
void formatTraceValue(std::string& out, const char* text) {
    if (IS_INTRESOURCE(text)) {
        formatTraceValue(out, (const void*)text);
        return;
    }
    // Must precede the loop below, which would write the characters themselves. Five secret
    // characters come out as five asterisks in quotes.
    if (tracer().secrets().holds(text)) {
        ((out += '"').append(std::strlen(text), '*')) += '"';
        return;
    }
    out += '"';
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        if (*p == '"' || *p == '\\') out += '\\';
        appendVisible(out, *p);
    }
    out += '"';
}

// Entries add to the plan as they are read, so those before a bad one stay in it when this returns
// false. "GetDC@3, SetTimer" makes the third GetDC fail and every SetTimer.
bool FaultPlan::parse(std::string_view list, std::string& error) {
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        // Without the test for npos, comma + 1 would wrap to 0 and the last item would be read
        // again for ever.
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item.empty()) continue;
        std::size_t at = item.find('@');
        std::string name(item.substr(0, at));
        if (!isFailableCall(name)) {
            error = "WIN16_FAIL: no call named '" + name + "' can be made to fail";
            return false;
        }
        if (at == std::string_view::npos) {
            failAlways(name);
            continue;
        }
        std::string_view count = item.substr(at + 1);
        unsigned n = 0;
        auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
        // The end check refuses trailing text such as "3x", and ec an empty or overflowing number.
        // Zero could never match, as countCall numbers calls from 1.
        if (ec != std::errc{} || end != count.data() + count.size() || n == 0) {
            error = "WIN16_FAIL: '" + std::string(item) + "' needs a call number from 1";
            return false;
        }
        failOnce(name, n);
    }
    return true;
}

bool FaultPlan::shouldFail(std::string_view name, unsigned callNumber) const {
    if (always_.find(name) != always_.end()) return true;
    // A name may have several entries: "GetDC@2,GetDC@5" fails the second call and the fifth.
    auto [first, last] = nth_.equal_range(name);
    return std::any_of(first, last, [&](const auto& entry) { return entry.second == callNumber; });
}

void SecretBuffers::note(const char* buffer, std::size_t size, bool secret) {
    const Range range{std::uintptr_t(buffer), std::uintptr_t(buffer) + size};
    // Ranges are half open, so neighbours that only touch do not overlap. Whatever overlaps the
    // new range is dropped whole, so memory noted again as not secret is no longer masked.
    std::erase_if(ranges_, [&](const Range& r) { return r.begin < range.end && range.begin < r.end; });
    if (secret && size) ranges_.push_back(range);
}

bool SecretBuffers::holds(const char* text) const {
    // A pointer into the middle of a noted buffer counts too, not just its start.
    const std::uintptr_t at = std::uintptr_t(text);
    return std::any_of(ranges_.begin(), ranges_.end(), [&](const Range& r) { return r.begin <= at && at < r.end; });
}

Tracer::~Tracer() {
    if (file_) std::fclose(file_);
}

bool Tracer::open(const std::string& path) {
    path_ = path;
    // The trace shows how long each typed password was: a new one is for its owner alone.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // On success the stream owns the descriptor and the destructor closes both; on failure it must
    // be closed here.
    file_ = ::fdopen(fd, "a");
    if (!file_) ::close(fd);
    return file_ != nullptr;
}

void Tracer::write(const std::string& line) {
    // Flushed line by line, so the trace is complete up to the last call if the process dies. The
    // file must be open.
    if (std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fputc('\n', file_) != EOF &&
        std::fflush(file_) == 0)
        return;
    // The message is built before fclose, which may change errno. runSession reports it once the
    // program has returned.
    failure_ = "WIN16_TRACE: cannot write to '" + path_ + "': " + std::strerror(errno);
    std::fclose(std::exchange(file_, nullptr));
}

bool Tracer::countCall(std::string_view name) {
    // With no plan nothing is counted.
    if (faults_.empty()) return false;
    auto it = counts_.find(name);
    if (it == counts_.end()) it = counts_.emplace(std::string(name), 0).first;
    // Raised before the test, so the first call is number 1.
    unsigned n = ++it->second;
    return faults_.shouldFail(name, n);
}

}  // namespace win16

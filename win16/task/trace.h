// The record of the program's own platform calls: WIN16_TRACE appends one line per call,
// `Name(arg, ...) = result`, and WIN16_FAIL makes chosen calls fail. Calls that the platform
// makes for itself are neither traced nor failed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "win16/windows.h"

namespace win16 {

// Formats one argument or result for the trace.
void formatTraceValue(std::string& out, long long v);
void formatTraceValue(std::string& out, unsigned long long v);
void formatTraceValue(std::string& out, const char* text);  // also integer resource ids
void formatTraceValue(std::string& out, const void* pointer);
void formatTraceHandle(std::string& out, WORD handle);

template <class T>
void formatTraceArg(std::string& out, const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        formatTraceValue(out, (long long)v);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        formatTraceValue(out, (long long)v);
    } else if constexpr (std::is_integral_v<T>) {
        formatTraceValue(out, (unsigned long long)v);
    } else if constexpr (std::is_same_v<T, const char*>) {
        formatTraceValue(out, v);
    } else if constexpr (requires { v.value; WORD(v.value); }) {
        formatTraceHandle(out, v.value);
    } else if constexpr (std::is_pointer_v<T>) {
        formatTraceValue(out, (const void*)v);
    } else {
        static_assert(sizeof(T) == 0, "no trace format for this type");
    }
}

// Which calls of the program's own code fail: `Name` (every call) or `Name@N` (the Nth).
class FaultPlan {
public:
    // Parses a WIN16_FAIL list; false and a message for an unknown name or a bad count.
    bool parse(std::string_view list, std::string& error);
    bool shouldFail(std::string_view name, unsigned callNumber) const;
    bool empty() const { return always_.empty() && nth_.empty(); }
    void failAlways(const std::string& name) { always_.insert(name); }
    void failOnce(const std::string& name, unsigned n) { nth_.emplace(name, n); }

private:
    std::set<std::string, std::less<>> always_;
    std::multimap<std::string, unsigned, std::less<>> nth_;
};

// The names of the calls that can be made to fail: every call whose failure the program
// handles and every call that creates something.
bool isFailableCall(std::string_view name);

// Buffers of the program that hold a password or its stored form: the trace shows their text
// as one * a character, wherever the program passes them. A platform call that copies text
// into a buffer says whether that text is secret.
class SecretBuffers {
public:
    void note(const char* buffer, std::size_t size, bool secret);
    bool holds(const char* text) const;

private:
    struct Range {
        std::uintptr_t begin, end;
    };
    std::vector<Range> ranges_;
};

class Tracer {
public:
    Tracer() = default;
    Tracer(const Tracer&) = delete;
    Tracer& operator=(const Tracer&) = delete;
    ~Tracer();

    bool open(const std::string& path);  // appends
    bool enabled() const { return file_ != nullptr; }
    // A line that cannot be written closes the trace: a record with holes would mislead. The
    // run then ends at its next wait with failure() as its message and status 2.
    void write(const std::string& line);
    const std::string* failure() const { return failure_.empty() ? nullptr : &failure_; }

    FaultPlan& faults() { return faults_; }
    SecretBuffers& secrets() { return secrets_; }
    // Counts one call of the program's own code; true when it is to fail. Without a fault plan
    // nothing needs the count, and every call of the program would pay for the lookup.
    bool countCall(std::string_view name);

    // Depth of platform calls under way; 0 while the program's own code runs.
    int depth = 0;

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string failure_;
    FaultPlan faults_;
    SecretBuffers secrets_;
    std::map<std::string, unsigned, std::less<>> counts_;
};

Tracer& tracer();
// A session installs its own tracer for its run; null puts back the quiet default.
void setActiveTracer(Tracer* tracer);

// One API call: traced and failable when the program's own code made it.
//   HDC GetDC(HWND hwnd) { ApiCall call("GetDC", hwnd); if (call.failed()) return call.result(HDC{}); ... }
class ApiCall {
public:
    template <class... Args>
    ApiCall(const char* name, const Args&... args) : tracer_(tracer()), fromProgram_(tracer_.depth == 0) {
        ++tracer_.depth;
        if (!fromProgram_) return;
        failed_ = tracer_.countCall(name);
        if (tracer_.enabled()) {
            line_ = name;
            line_ += '(';
            bool first = true;
            ((first ? void() : void(line_ += ", "), first = false, formatTraceArg(line_, args)), ...);
            line_ += ')';
        }
    }
    ApiCall(const ApiCall&) = delete;
    ApiCall& operator=(const ApiCall&) = delete;
    ~ApiCall() {
        --tracer_.depth;
        if (fromProgram_ && tracer_.enabled()) tracer_.write(line_);
    }

    bool failed() const { return failed_; }

    template <class T>
    T result(T value) {
        if (fromProgram_ && tracer_.enabled()) {
            line_ += " = ";
            formatTraceArg(line_, value);
            tracer_.write(line_);
            fromProgram_ = false;
        }
        return value;
    }

private:
    // The tracer of the call's start: its depth is the one to put back.
    Tracer& tracer_;
    bool fromProgram_;
    bool failed_ = false;
    std::string line_;
};

// Work the platform does for itself outside any API call (setting up a task): its calls are
// not the program's.
class PlatformWork {
public:
    PlatformWork() { ++tracer().depth; }
    ~PlatformWork() { --tracer().depth; }
    PlatformWork(const PlatformWork&) = delete;
    PlatformWork& operator=(const PlatformWork&) = delete;
};

// Calls back into the program (a window, dialog, hook or timer procedure): the calls made from
// there are the program's own again.
class ProgramCallback {
public:
    ProgramCallback() : saved_(tracer().depth) { tracer().depth = 0; }
    ~ProgramCallback() { tracer().depth = saved_; }
    ProgramCallback(const ProgramCallback&) = delete;
    ProgramCallback& operator=(const ProgramCallback&) = delete;

private:
    int saved_;
};

}  // namespace win16

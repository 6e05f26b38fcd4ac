// Splitting a trace into calls, finding the calls of one device context or one message, and
// following a sequence of calls through it.
#include "support/saver_trace.h"

#include <algorithm>
#include <sstream>

namespace tivoran::test {

// Treats a trace as text with one call a line, "name(arguments) = result", and picks lines or
// ranges of lines out of the vector that traceLines makes. The range functions return copies,
// which can be searched again with the same helpers. Calls are recognised by prefix, so a pattern
// that includes the "(" does not match a longer function name.
std::vector<std::string> traceLines(const std::string& trace) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> firstDcSection(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!startsWith(lines[i], "GetDC(")) continue;
        // For "GetDC(0) = 5" this is "5", and the release must contain ", 5)"; the comma and
        // bracket keep 5 from matching 15 or 50.
        const std::string dc = resultOf(lines[i]);
        for (std::size_t j = i + 1; j < lines.size(); ++j)
            if (startsWith(lines[j], "ReleaseDC(") && lines[j].find(", " + dc + ")") != std::string::npos)
                return {lines.begin() + std::ptrdiff_t(i), lines.begin() + std::ptrdiff_t(j) + 1};
        // Only the first GetDC counts: when it is not released, later pairs are not tried.
        return {};
    }
    return {};
}

std::vector<std::string> firstHandling(const std::vector<std::string>& lines, const std::string& defaultCall) {
    for (std::size_t end = 0; end < lines.size(); ++end) {
        if (lines[end] != defaultCall) continue;
        // Walks back to the nearest GetMessage; without one the range begins at the first line.
        std::size_t start = end;
        while (start > 0 && !startsWith(lines[start], "GetMessage(")) --start;
        return {lines.begin() + std::ptrdiff_t(start), lines.begin() + std::ptrdiff_t(end) + 1};
    }
    return {};
}

std::string resultOf(const std::string& line) {
    // The last " = " is taken, as an argument may hold one too: f("a = b") = 7 gives "7".
    std::size_t at = line.rfind(" = ");
    return at == std::string::npos ? std::string() : line.substr(at + 3);
}

std::string firstArgument(const std::string& line) {
    const std::size_t open = line.find('(');
    if (open == std::string::npos) return {};
    // npos is the largest value, so min picks whichever mark exists. In "f(12, 1)" the bracket is
    // at 1 and the comma at 4, which leaves the two characters "12".
    const std::size_t end = std::min(line.find(", ", open), line.find(')', open));
    return end == std::string::npos ? std::string() : line.substr(open + 1, end - open - 1);
}

bool startsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

std::size_t findLine(const std::vector<std::string>& lines, const std::string& prefix, std::size_t from) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (startsWith(lines[i], prefix)) return i;
    return std::string::npos;
}

std::string firstLine(const std::vector<std::string>& lines, const std::string& prefix) {
    const std::size_t at = findLine(lines, prefix);
    return at == std::string::npos ? std::string() : lines[at];
}

::testing::AssertionResult inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& prefixes) {
    std::size_t from = 0;
    for (const std::string& prefix : prefixes) {
        const std::size_t at = findLine(lines, prefix, from);
        if (at == std::string::npos) {
            ::testing::AssertionResult missing = ::testing::AssertionFailure() << "no line starting with \"" << prefix << "\"";
            if (from > 0) missing << " after line " << from << " (\"" << lines[from - 1] << "\")";
            return missing;
        }
        // Going on behind the hit means that two equal prefixes need two lines. It also makes
        // `from` the hit's line number counted from 1, as the failure text prints it.
        from = at + 1;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace tivoran::test

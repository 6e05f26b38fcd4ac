// Splitting a trace into calls and finding the calls of one device context.
#include "support/saver_trace.h"

#include <sstream>

namespace tivoran::test {

std::vector<std::string> traceLines(const std::string& trace) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> firstDcSection(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!startsWith(lines[i], "GetDC(")) continue;
        const std::string dc = resultOf(lines[i]);
        for (std::size_t j = i + 1; j < lines.size(); ++j)
            if (startsWith(lines[j], "ReleaseDC(") && lines[j].find(", " + dc + ")") != std::string::npos)
                return {lines.begin() + std::ptrdiff_t(i), lines.begin() + std::ptrdiff_t(j) + 1};
        return {};
    }
    return {};
}

std::string resultOf(const std::string& line) {
    std::size_t at = line.rfind(" = ");
    return at == std::string::npos ? std::string() : line.substr(at + 3);
}

bool startsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

std::size_t findLine(const std::vector<std::string>& lines, const std::string& prefix, std::size_t from) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (startsWith(lines[i], prefix)) return i;
    return std::string::npos;
}

}  // namespace tivoran::test

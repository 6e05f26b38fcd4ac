// Reading a saver run's trace: its lines, the calls made on the first device context, and
// the results they returned.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tivoran::test {

std::vector<std::string> traceLines(const std::string& trace);

// The calls from the first GetDC to the ReleaseDC of the same context, both included; empty
// when there is no such pair.
std::vector<std::string> firstDcSection(const std::vector<std::string>& lines);

// What a call returned: the text after " = ", empty when the line shows no result.
std::string resultOf(const std::string& line);

bool startsWith(const std::string& line, const std::string& prefix);

// The first line at or after `from` that starts with `prefix`; npos when there is none.
std::size_t findLine(const std::vector<std::string>& lines, const std::string& prefix, std::size_t from = 0);

}  // namespace tivoran::test

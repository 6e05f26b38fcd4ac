// Reading a saver run's trace: its lines, the calls made on the first device context or for
// one message, the results they returned, and calls that must come in a given order.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tivoran::test {

std::vector<std::string> traceLines(const std::string& trace);

// The calls from the first GetDC to the ReleaseDC of the same context, both included; empty
// when there is no such pair.
std::vector<std::string> firstDcSection(const std::vector<std::string>& lines);

// The calls made for the first message whose default handling is the line `defaultCall`: from
// the GetMessage that fetched it to that line, both included; empty when there is none.
std::vector<std::string> firstHandling(const std::vector<std::string>& lines, const std::string& defaultCall);

// What a call returned: the text after " = ", empty when the line shows no result.
std::string resultOf(const std::string& line);

// A call's first argument: the text from its "(" to the first ", " or ")"; empty when the
// line shows no call.
std::string firstArgument(const std::string& line);

bool startsWith(const std::string& line, const std::string& prefix);

// The first line at or after `from` that starts with `prefix`; npos when there is none.
std::size_t findLine(const std::vector<std::string>& lines, const std::string& prefix, std::size_t from = 0);

// The first line that starts with `prefix`; empty when there is none.
std::string firstLine(const std::vector<std::string>& lines, const std::string& prefix);

// Success when `lines` hold, in this order, a line starting with each of `prefixes` (other
// lines may lie between); the failure names the first one missing and the line after which it
// was looked for.
::testing::AssertionResult inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& prefixes);

}  // namespace tivoran::test

// Counts the heap allocations of the benchmark binary, through its own global operator new,
// so that a benchmark can report how many a measured step makes.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t allocationCount();

}  // namespace bench

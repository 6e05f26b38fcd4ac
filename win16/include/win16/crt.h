// The C run-time services a program of the platform uses: the clock and the pseudo-random
// generator. They come from the platform so that a headless run can set the time and keep
// virtual time, and so that every call shows in the trace.
#pragma once

#include <ctime>

namespace crt {

std::time_t time(std::time_t* out);
std::tm* localtime(const std::time_t* when);
int rand();  // 0 to 32767
void srand(unsigned seed);

}  // namespace crt

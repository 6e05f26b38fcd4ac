// Waiting for what another process does: asking again every few milliseconds.
#pragma once

#include <chrono>
#include <functional>

namespace tivoran::test {

// Asks again every few milliseconds until `condition` holds or `limit` has passed.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace tivoran::test

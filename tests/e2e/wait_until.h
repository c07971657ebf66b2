#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace tavrel::e2e {

// Polls for a state another process brings about; true once it holds, false
// when the deadline passes without it (asked once more at the end).
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

}  // namespace tavrel::e2e

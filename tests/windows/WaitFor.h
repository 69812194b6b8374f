#pragma once
// Waiting for what a test expects to happen, never for a fixed time.
#include <QTest>
#include <chrono>
#include <functional>

namespace mirvanta::test {

// Runs the event loop (deferred deletions too) until Condition holds; false when it
// still does not after Timeout.
inline bool WaitFor(const std::function<bool()>& Condition,
                    std::chrono::milliseconds Timeout = std::chrono::seconds(10)) {
  return QTest::qWaitFor([&] { return Condition(); }, static_cast<int>(Timeout.count()));
}

}  // namespace mirvanta::test

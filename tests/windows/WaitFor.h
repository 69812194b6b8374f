#pragma once
// Waiting for what a test expects to happen, never for a fixed time.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTest>
#include <chrono>
#include <functional>

namespace mirvanta::test {

// Runs the event loop (deferred deletions too) until Condition holds; false when it
// still does not after Timeout. Files and child processes are looked at again every
// few milliseconds, as nothing in the loop tells of them.
inline bool WaitFor(const std::function<bool()>& Condition,
                    std::chrono::milliseconds Timeout = std::chrono::seconds(10)) {
  const QDeadlineTimer Deadline(Timeout);
  while (!Condition()) {
    if (Deadline.hasExpired()) return Condition();
    QTest::qWait(5);
  }
  return true;
}

}  // namespace mirvanta::test

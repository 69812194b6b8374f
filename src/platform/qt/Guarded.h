#pragma once
#include <exception>
#include <utility>

namespace mirvanta {

// Shows the top-level error box for an exception that ended a user action:
// caption "Mirvanta", error icon, the text and a full stop ("Out of memory." for
// std::bad_alloc). Never throws.
void ReportException(std::exception_ptr Error) noexcept;

// Runs one event handler's work; a failure ends the work at that step and is
// reported in the error box, so no exception ever reaches Qt.
template <class F>
void Guarded(F&& Work) noexcept {
  try {
    std::forward<F>(Work)();
  } catch (...) {
    ReportException(std::current_exception());
  }
}

// For a paint handler, where no box may open: the failure ends the painting and is
// reported once the event loop is back, one box at a time however often painting
// fails meanwhile.
void ReportExceptionLater(std::exception_ptr Error) noexcept;

template <class F>
void GuardedPaint(F&& Work) noexcept {
  try {
    std::forward<F>(Work)();
  } catch (...) {
    ReportExceptionLater(std::current_exception());
  }
}

}  // namespace mirvanta

#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/ComparisonState.h"
#include "platform/Language.h"

class QProgressDialog;
class QWidget;

namespace mirvanta {

// While it lives, the reading of a pair reports to it; once the reading has taken
// longer than Delay, a modal progress dialog over Owner shows how far it has come.
// Everything stays on the one thread: the dialog is repainted from inside the scan's
// callback, with user input held back so that nothing can start meanwhile.
class LoadProgressDialog {
 public:
  using Clock = std::chrono::steady_clock;
  LoadProgressDialog(ComparisonState& State, QWidget* Owner,
               std::chrono::milliseconds Delay = std::chrono::milliseconds(500),
               const Phrase* Label = nullptr,  // the reading's text by default
               std::function<Clock::time_point()> Now = Clock::now);
  ~LoadProgressDialog();
  LoadProgressDialog(const LoadProgressDialog&) = delete;
  LoadProgressDialog& operator=(const LoadProgressDialog&) = delete;

  void Update(Pos Done, Pos Total);
  QProgressDialog* Dialog() const { return Box.get(); }

 private:
  ComparisonState& State;
  QWidget* Owner;
  std::chrono::milliseconds Delay;
  Phrase Label;
  std::function<Clock::time_point()> Now;
  std::optional<Clock::time_point> Started, LastPump;
  std::unique_ptr<QProgressDialog> Box;
};

}  // namespace mirvanta

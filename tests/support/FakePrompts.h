#pragma once
// The one stand-in for the program's message boxes in the tests.
#include <deque>
#include <string>
#include <vector>

#include "DialogAnswers.h"
#include "platform/Prompts.h"

namespace mirvanta::test {

// Records every box and answers each question from a script, one answer a question in
// order. It answers only what the real box can: a scripted answer the question's
// buttons do not have fails the test, and so does a question left without an answer
// (unless Rest says how to answer the rest); the box then gets what Esc gives.
class FakePrompts : public Prompts {
 public:
  struct Entry {
    bool Question = false;
    std::string Text;
    TMsgDlgButtons Buttons = TMsgDlgButtons::OkCancel;
  };
  // How the questions past the script are answered.
  enum class Otherwise {
    Fail,     // an unexpected question fails the test
    Agree,    // OK or Yes, whichever the box has
    Decline,  // what Esc gives: Cancel, or No where the box has no Cancel
  };

  FakePrompts() = default;
  explicit FakePrompts(Otherwise R) : Rest(R) {}

  void ShowMessage(const std::string& Text) override;
  TModalResult MessageDlg(const std::string& Text, TMsgDlgButtons Buttons) override;

  // Appends a marker line to the log, e.g. from a repaint callback, to check order.
  void Mark(const std::string& What) { Log.push_back({false, "#" + What, {}}); }

  std::vector<std::string> Texts() const;      // of every entry
  std::vector<std::string> Questions() const;  // of the questions alone
  std::vector<std::string> Messages() const;   // of the plain messages alone

  std::vector<Entry> Log;
  std::deque<TModalResult> Answers;
  Otherwise Rest = Otherwise::Fail;
};

}  // namespace mirvanta::test

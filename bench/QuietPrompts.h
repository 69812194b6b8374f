#pragma once
// The benchmarks' answers to the core's questions, only ever ones the real box can give
// (the rule the tests' stand-in keeps).
#include <string>

#include "platform/Prompts.h"
#include "support/DialogAnswers.h"

namespace mirvanta::bench {

// Answers No where the box has it, Cancel where it has not, and shows nothing: a load in
// a benchmark asks no one.
struct QuietPrompts : Prompts {
  void ShowMessage(const std::string&) override {}
  TModalResult MessageDlg(const std::string&, TMsgDlgButtons Buttons) override {
    return test::CanAnswer(Buttons, mrNo) ? mrNo : mrCancel;
  }
};

// Consents to every question: OK, or Yes.
struct YesPrompts : Prompts {
  void ShowMessage(const std::string&) override {}
  TModalResult MessageDlg(const std::string&, TMsgDlgButtons Buttons) override {
    return test::AgreeAnswer(Buttons);
  }
};

}  // namespace mirvanta::bench

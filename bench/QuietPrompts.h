#pragma once
// Answers every question No and shows nothing: a load in a benchmark asks no one.
#include <string>

#include "platform/Prompts.h"

namespace mirvanta::bench {

struct QuietPrompts : Prompts {
  void ShowMessage(const std::string&) override {}
  TModalResult MessageDlg(const std::string&, TMsgDlgButtons) override { return mrNo; }
};

}  // namespace mirvanta::bench

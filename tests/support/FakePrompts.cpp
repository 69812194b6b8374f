/*
 * Every call logs its box first, so a rejected or unexpected question is still recorded. Then
 * MessageDlg takes the next scripted answer and checks it against the buttons with CanAnswer.
 * Texts, Questions and Messages each filter the same Log, and Mark's "#" lines are left out of
 * Messages.
 */
#include "FakePrompts.h"

#include <gtest/gtest.h>

namespace mirvanta::test {

void FakePrompts::ShowMessage(const std::string& Text) { Log.push_back({false, Text, {}}); }

TModalResult FakePrompts::MessageDlg(const std::string& Text, TMsgDlgButtons Buttons) {
  Log.push_back({true, Text, Buttons});
  if (Answers.empty()) {
    switch (Rest) {
      case Otherwise::Agree: return AgreeAnswer(Buttons);
      case Otherwise::Decline: return EscapeAnswer(Buttons);
      case Otherwise::Fail: break;
    }
    // Only Fail mode gets here: the test is marked failed but goes on, and the box still gets its
    // Esc answer.
    ADD_FAILURE() << "unexpected question (" << ButtonsName(Buttons) << "): " << Text;
    return EscapeAnswer(Buttons);
  }
  const TModalResult Answer = Answers.front();
  // The answer is used up even when it is rejected below, so later questions keep their scripted
  // order.
  Answers.pop_front();
  if (!CanAnswer(Buttons, Answer)) {
    ADD_FAILURE() << "the script answers " << AnswerName(Answer) << " to a box with "
                  << ButtonsName(Buttons) << ", which cannot give it: " << Text;
    return EscapeAnswer(Buttons);
  }
  return Answer;
}

std::vector<std::string> FakePrompts::Texts() const {
  std::vector<std::string> Out;
  for (const Entry& E : Log) Out.push_back(E.Text);
  return Out;
}

std::vector<std::string> FakePrompts::Questions() const {
  std::vector<std::string> Out;
  for (const Entry& E : Log)
    if (E.Question) Out.push_back(E.Text);
  return Out;
}

std::vector<std::string> FakePrompts::Messages() const {
  std::vector<std::string> Out;
  for (const Entry& E : Log)
    if (!E.Question && !E.Text.starts_with('#')) Out.push_back(E.Text);
  return Out;
}

}  // namespace mirvanta::test

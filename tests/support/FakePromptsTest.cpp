// The stand-in for the boxes holds a test to what a user can answer: a script that
// answers a button the box lacks, or leaves a question unanswered, fails the test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/FakePrompts.h"

namespace mirvanta::test {
namespace {

// mrNone counts as an answer no box can give, so scripting it fails like any button the box lacks.
TEST(FakePrompts, AnAnswerTheBoxCannotGiveFailsTheTestAndGetsEsc) {
  const struct {
    TMsgDlgButtons Buttons;
    TModalResult Scripted, Given;
  } Cases[] = {
      {TMsgDlgButtons::OkCancel, mrYes, mrCancel},
      {TMsgDlgButtons::OkCancel, mrNone, mrCancel},
      {TMsgDlgButtons::YesNoCancel, mrOk, mrCancel},
      {TMsgDlgButtons::YesNoDefaultNo, mrCancel, mrNo},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(ButtonsName(C.Buttons)) + " answered " + AnswerName(C.Scripted));
    FakePrompts P;
    // Two answers are scripted so that, after the first is rejected, exactly one remains; this
    // shows the rejected answer was used up.
    P.Answers = {C.Scripted, C.Scripted};
    TModalResult Given = mrNone;
    // The macro catches the ADD_FAILURE inside MessageDlg and checks that its message contains
    // this text. The assignment inside still records what the box got.
    EXPECT_NONFATAL_FAILURE(Given = P.MessageDlg("Продолжить?", C.Buttons), "cannot give it: Продолжить?");
    EXPECT_EQ(Given, C.Given);
    EXPECT_EQ(P.Answers.size(), 1u);  // the next question gets the next answer
  }
}

TEST(FakePrompts, QuestionsPastTheScript) {
  FakePrompts Strict;
  Strict.Answers = {mrOk};
  EXPECT_EQ(Strict.MessageDlg("first", TMsgDlgButtons::OkCancel), mrOk);
  TModalResult Given = mrNone;
  // Strict has used its only answer, so this question falls to Fail mode, and the Yes/No box gets
  // No.
  EXPECT_NONFATAL_FAILURE(Given = Strict.MessageDlg("second", TMsgDlgButtons::YesNoDefaultNo),
                          "unexpected question (Yes/No (default No)): second");
  EXPECT_EQ(Given, mrNo);

  const struct {
    TMsgDlgButtons Buttons;
    TModalResult Agreed, Declined;
  } Cases[] = {
      {TMsgDlgButtons::OkCancel, mrOk, mrCancel},
      {TMsgDlgButtons::YesNoCancel, mrYes, mrCancel},
      {TMsgDlgButtons::YesNoDefaultNo, mrYes, mrNo},
  };
  // Both start with an empty script, so every question goes to their Otherwise mode.
  FakePrompts Agreeing(FakePrompts::Otherwise::Agree), Declining(FakePrompts::Otherwise::Decline);
  for (const auto& C : Cases) {
    EXPECT_EQ(Agreeing.MessageDlg("?", C.Buttons), C.Agreed) << ButtonsName(C.Buttons);
    EXPECT_EQ(Declining.MessageDlg("?", C.Buttons), C.Declined) << ButtonsName(C.Buttons);
  }
  Declining.ShowMessage("done");
  Declining.Mark("repaint");
  // The three loop questions are logged in order; "done" is the only plain message, and the
  // "#repaint" marker is kept out of Messages but ends Texts.
  EXPECT_EQ(Declining.Questions(), (std::vector<std::string>{"?", "?", "?"}));
  EXPECT_EQ(Declining.Messages(), std::vector<std::string>{"done"});
  EXPECT_EQ(Declining.Texts().back(), "#repaint");
}

}  // namespace
}  // namespace mirvanta::test

/*
 * Tells, for each button set, which answers a box can return, what Esc or the close box gives and
 * which button consents, and names both for failure messages. Every answer EscapeAnswer or
 * AgreeAnswer returns also passes CanAnswer for the same buttons.
 */
#include "DialogAnswers.h"

namespace mirvanta::test {

bool CanAnswer(TMsgDlgButtons Buttons, TModalResult Answer) {
  switch (Buttons) {
    case TMsgDlgButtons::OkCancel: return Answer == mrOk || Answer == mrCancel;
    case TMsgDlgButtons::YesNoCancel: return Answer == mrYes || Answer == mrNo || Answer == mrCancel;
    case TMsgDlgButtons::YesNoDefaultNo: return Answer == mrYes || Answer == mrNo;
  }
  // Reached only for a value outside the three listed button sets, so no answer counts as possible
  // then.
  return false;
}

TModalResult EscapeAnswer(TMsgDlgButtons Buttons) {
  // Only the Yes/No box lacks Cancel, so its Esc answer is No.
  return Buttons == TMsgDlgButtons::YesNoDefaultNo ? mrNo : mrCancel;
}

TModalResult AgreeAnswer(TMsgDlgButtons Buttons) {
  return Buttons == TMsgDlgButtons::OkCancel ? mrOk : mrYes;
}

const char* ButtonsName(TMsgDlgButtons Buttons) {
  switch (Buttons) {
    case TMsgDlgButtons::OkCancel: return "OK/Cancel";
    case TMsgDlgButtons::YesNoCancel: return "Yes/No/Cancel";
    case TMsgDlgButtons::YesNoDefaultNo: return "Yes/No (default No)";
  }
  return "?";
}

const char* AnswerName(TModalResult Answer) {
  switch (Answer) {
    case mrNone: return "none";
    case mrOk: return "OK";
    case mrCancel: return "Cancel";
    case mrYes: return "Yes";
    case mrNo: return "No";
  }
  return "?";
}

}  // namespace mirvanta::test

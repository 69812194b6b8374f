#pragma once
// What a box of the program can answer, by its buttons: the rule every stand-in for
// the boxes keeps, so that none answers what the real box never can.
#include "platform/Prompts.h"

namespace mirvanta::test {

// True when a box with Buttons can give Answer (Esc and the close box included).
bool CanAnswer(TMsgDlgButtons Buttons, TModalResult Answer);
// What Esc and the close box answer.
TModalResult EscapeAnswer(TMsgDlgButtons Buttons);
// The consenting button: OK, or Yes.
TModalResult AgreeAnswer(TMsgDlgButtons Buttons);

const char* ButtonsName(TMsgDlgButtons Buttons);
const char* AnswerName(TModalResult Answer);

}  // namespace mirvanta::test

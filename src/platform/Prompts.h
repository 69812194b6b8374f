#pragma once
#include <string>

namespace mirvanta {

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
// mbOK+mbCancel, mbYes+mbNo+mbCancel; YesNoDefaultNo: mbYes+mbNo with No the default, for a
// question whose Yes takes a risk (Esc and the close box answer No).
enum class TMsgDlgButtons { OkCancel, YesNoCancel, YesNoDefaultNo };

// Every box the core shows goes through this; the windows supply message boxes,
// the tests a scripted fake.
class Prompts {
 public:
  virtual ~Prompts() = default;
  // Plain message captioned "Mirvanta", no icon, one "OK".
  virtual void ShowMessage(const std::string& Text) = 0;
  // Information box captioned "Information"; Esc and the close box answer mrCancel
  // (mrNo for YesNoDefaultNo).
  virtual TModalResult MessageDlg(const std::string& Text, TMsgDlgButtons Buttons) = 0;
};

}  // namespace mirvanta

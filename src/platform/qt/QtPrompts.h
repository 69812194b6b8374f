#pragma once
#include "platform/Prompts.h"

class QMessageBox;
class QWidget;

namespace mirvanta {

// The message boxes of the platform, over QMessageBox. Each box is modal over the
// active window (or over Owner when one is given).
class QtPrompts : public Prompts {
 public:
  explicit QtPrompts(QWidget* Owner = nullptr) : Owner(Owner) {}
  // Caption "Mirvanta", no icon, one "OK".
  void ShowMessage(const std::string& Text) override;
  // Caption "Information", the information icon; OK (default) + Cancel, or Yes
  // (default) + No + Cancel. Esc and the close box answer mrCancel. YesNoDefaultNo:
  // Yes + No (default), Esc and the close box answer mrNo.
  TModalResult MessageDlg(const std::string& Text, TMsgDlgButtons Buttons) override;

 private:
  QWidget* Owner;
};

// Gives the box's standard buttons the texts "OK", "Cancel", "&Yes" and "&No",
// whatever language Qt's own texts are in.
void KeepButtonTexts(QMessageBox& Box);

}  // namespace mirvanta

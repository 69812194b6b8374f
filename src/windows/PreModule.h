#pragma once
// The file selection dialog, Form2.
#include <QDialog>
#include <chrono>
#include <functional>

#include "core/ComparisonState.h"
#include "platform/Prompts.h"
#include "platform/qt/FileDialog.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mirvanta {

class TSpinEdit;
class WordWrapButton;

// Two states in one window: the input state (names, tolerance, load button) while no
// pair is loaded, the loaded state (only the unloading) while one is.
class TForm2 : public QDialog {
  Q_OBJECT
 public:
  TForm2(ComparisonState& State, Prompts& Prompts, QWidget* Parent = nullptr);

  // Shows the dialog in its present state; mrOk exactly when a pair was loaded.
  TModalResult ShowModal();
  // The load flow's switch: Panel1 hidden, Panel2 shown.
  void ShowLoadedState();

  // Supplied by the main window: the diagrams' redraw (ClosePair needs it after
  // restoring all ranges) and the return of the main window to its empty state.
  std::function<void()> RepaintDiagrams;
  std::function<void()> ResetMainWindow;

  // How long the reading may take before the progress dialog shows.
  std::chrono::milliseconds ProgressDelay{500};

  void FormActivate();
  void Button_Choice1Click();
  void Button_Choice2Click();
  void Button_OKClick();
  void Button_CancelClick();
  void Button_FilesOutClick();

  QFrame* Panel1;
  QLabel* Label1;
  QLabel* Label3;
  QLabel* Label2;
  QPushButton* Button_Choice1;
  QPushButton* Button_Choice2;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  TSpinEdit* SpinEdit1;
  QPushButton* Button_OK;
  QFrame* Panel2;
  QLabel* Label4;
  WordWrapButton* Button_FilesOut;
  QPushButton* Button_Cancel;
  TFileDialog OpenDialog1{TFileDialog::Kind::Open};

 protected:
  // Esc presses no button here.
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void ChooseInto(QLineEdit* Edit, const std::string& StoredName);

  ComparisonState& State;
  Prompts& Ask;
};

}  // namespace mirvanta

#pragma once
// The main window, Form1.
#include <QMainWindow>

#include "core/ComparisonState.h"
#include "platform/Prompts.h"
#include "platform/qt/FileDialog.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace mirvanta {

class Diagrams;
class TForm2;
class WordWrapButton;

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  TForm1(ComparisonState& State, Prompts& Prompts);

  // Form2 is created after Form1; the load flow shows it and it unloads through us.
  void AttachForm2(TForm2* Form);

  void N_FilesInClick();
  void N_AllRangesToRightClick();
  void N_AllRangesInvertionClick();
  void N_TXTClick();
  void N_PatchClick();
  void N_EmulInClick();
  void Button_ShellExecuteClick();
  void N_HexDecClick();
  // The close query: true lets the window (and the program) close.
  bool FormCloseQuery();
  void ResetMainWindow();
  void ShowRangeInfo();
  // The patch item is enabled with a pair loaded and a range applied.
  void UpdatePatchItem();

  Diagrams& Pictures() const { return *Diagram; }

  QWidget* Client;  // the client area below the menu bar
  QLabel* Label1;
  WordWrapButton* Button_ShellExecute;
  QPlainTextEdit* Memo1;
  QPlainTextEdit* Memo2;
  QPlainTextEdit* Memo3;
  QMenu* N1;
  QAction* N_FilesIn;
  QAction* N_EmulIn;
  QAction* N_TXT;
  QAction* N_Patch;
  QAction* N1_0;
  QAction* N_AllRangesToRight;
  QAction* N_AllRangesInvertion;
  QMenu* N2;
  QAction* N_HexDec;
  TFileDialog SaveDialog1{TFileDialog::Kind::Save};
  TFileDialog OpenDialogEmul{TFileDialog::Kind::Open};
  TFileDialog SavePatchDialog{TFileDialog::Kind::Save};

 protected:
  void closeEvent(QCloseEvent* Event) override;
  // The keyboard of the diagrams, whichever control of the window has the focus.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void BuildMenu();
  void BuildLeftColumn();
  bool DiagramKey(QWidget* Target, int Key);
  char DecimalSeparator() const;

  ComparisonState& State;
  Prompts& Ask;
  TForm2* Form2 = nullptr;
  Diagrams* Diagram = nullptr;
};

}  // namespace mirvanta

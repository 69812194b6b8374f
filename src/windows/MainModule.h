#pragma once
// The main window, Form1.
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/ComparisonState.h"
#include "platform/Prompts.h"
#include "patches/Patches.h"
#include "platform/qt/FileDialog.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace mirvanta {

class BytesWindow;
class Diagrams;
class SearchWindow;
class TForm2;
class WordWrapButton;

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  TForm1(ComparisonState& State, Prompts& Prompts);

  // Form2 is created after Form1; the load flow shows it and it unloads through us.
  void AttachForm2(TForm2* Form);

  void N_FilesInClick();
  // The pair named on the command line: put into Form2's fields and loaded through
  // the dialog's own load button, with the same questions and messages.
  void OpenPairAtStart(const std::string& Name1, const std::string& Name2, int Tolerance);
  // The external program given on the command line, as if chosen in the menu (but not
  // remembered for the next start: the menu's choice stays).
  void SetExternalProgram(const std::string& Program);
  void N_AllRangesToRightClick();
  void N_AllRangesInvertionClick();
  // The selection commands.
  void N_SelectionToLeftClick();
  void N_SelectionToRightClick();
  void N_SelectAllClick();
  void N_SelectAppliedClick();
  // Opens the guided search window over the selection (or all ranges).
  void N_SearchClick();
  // The bytes window: opened (or brought up) over the current range; go-to in it.
  void N_BytesClick();
  void N_GoToClick();
  // Range Index becomes current as a move of the keys makes it (never a toggle).
  void MakeRangeCurrent(Pos Index);
  // While the search window is open: no load or unload, no command and no pick
  // that toggles ranges, so that file 1 stays as the step wrote it.
  void LockRanges(bool Locked);
  void N_TXTClick();
  void N_PatchClick();
  // The patch of every range but the selected ones; file 1 is not changed.
  void N_PatchWithoutSelectedClick();
  // Asks for a name in the patch dialog and saves the patch of the ranges Chosen marks
  // (one entry a range), file 1 untouched.
  void SaveRangeSetPatchAs(const std::vector<std::uint8_t>& Chosen);
  void N_EmulInClick();
  void Button_ShellExecuteClick();
  void N_HexDecClick();
  // The close query: true lets the window (and the program) close.
  bool FormCloseQuery();
  void ResetMainWindow();
  void ShowRangeInfo();
  // Memo2 and Memo3 for range Index.
  void ShowRangeInfoOf(Pos Index);
  // The window's caption, followed while a pair is loaded by the counts of applied
  // and of selected ranges.
  void UpdateCaption();
  // After a change of the ranges' states or of the selection: both diagrams and the
  // caption shown afresh.
  void RangesChanged();
  // The patch item is enabled with a pair loaded and a range applied; the item of the
  // patch without the selection with a pair loaded and a range not selected.
  void UpdatePatchItem();

  Diagrams& Pictures() const { return *Diagram; }

 signals:
  // Another range became current, or a pair was loaded.
  void CurrentRangeShown();
  // The ranges' states, the selection or the pair changed.
  void RangesShown();

 public:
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
  QAction* N1_1;
  QAction* N_SelectionToLeft;
  QAction* N_SelectionToRight;
  QAction* N_SelectAll;
  QAction* N_SelectApplied;
  QAction* N_Search;
  QPointer<SearchWindow> Search;
  QAction* N_Bytes;
  QAction* N_GoTo;
  QAction* N_PatchWithoutSelected;
  QPointer<BytesWindow> Bytes;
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
  // The main window's half of a successful load: diagrams, texts, menu, dialog state.
  void ShowLoadedPair();
  void BuildMenu();
  // The program chosen in the menu at an earlier run, if it is still there.
  void RecallExternalProgram();
  // The patch dialog, preset beside file 1 and named after it: the name and the format
  // chosen, false when cancelled.
  bool AskPatchName(std::string& Name, PatchFormat& Format);
  // A bulk command: the progress dialog when it takes long, the diagrams repainted after.
  void RunBulkCommand(const std::function<void()>& Command);
  void BuildLeftColumn();
  bool DiagramKey(QWidget* Target, int Key, bool Shift = false);
  // The one place that enables the menu items and the program button from whether a
  // pair is loaded and the search holds the ranges (the patch item: UpdatePatchItem).
  void UpdateItems();
  char DecimalSeparator() const;

  ComparisonState& State;
  Prompts& Ask;
  TForm2* Form2 = nullptr;
  Diagrams* Diagram = nullptr;
  bool RangesLocked = false;
  Pos InfoShown = -1;  // the range Memo2 and Memo3 show
};

}  // namespace mirvanta

#pragma once
// The bytes view's model without widgets, the other half: src/bytesview/.
// "Байты участка": a modeless window with the bytes of both files around the current
// range, following it as the main window moves it; go to, find, the text column's
// encoding or table file.
#include <QWidget>
#include <memory>

#include "bytesview/TextTable.h"
#include "core/ComparisonState.h"
#include "platform/Language.h"
#include "platform/Prompts.h"
#include "platform/qt/FileDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QShortcut;
class QTimer;

namespace mirvanta {

class BytesView;
class FindRun;
class TForm1;

class BytesWindow : public QWidget {
  Q_OBJECT
 public:
  BytesWindow(const ComparisonState& State, Prompts& Ask, TForm1& Form1);
  ~BytesWindow() override;

  // The current range shown: scrolled to it unless some of it is in view already.
  void FollowCurrentRange();
  // The ranges' states or the pair changed: drawn afresh.
  void RangesChanged();
  // Ctrl+G and Ctrl+F: the field takes the focus, its text selected.
  void FocusGoTo();
  void FocusFind();
  // The typed place: the cursor goes there and its range (or the nearest) becomes
  // current in the main window.
  void GoToClick();
  // Starts finding the typed bytes or text from the cursor on (or back from it) on a
  // thread of its own; the cursor goes to the match when it is over. Meanwhile the
  // ranges stay as they are (the main window takes no toggle, load or unload).
  void FindClick(bool Forward);
  bool Finding() const { return Running != nullptr; }
  // Esc or the stop button: the running find ends as soon as it notices.
  void StopFind();
  // Reads a table file for the text columns; Report: tell the user about lines left
  // out. False (and the text column unchanged) when nothing could be read.
  bool LoadTable(const QString& Path, bool Report);

  BytesView* View;
  QScrollBar* ScrollBar;
  QComboBox* TextChoice;
  QLabel* TableName;
  QLineEdit* GoToEdit;
  QLineEdit* FindEdit;
  QComboBox* FindKind;
  QComboBox* FindFile;
  QPushButton* FindBack;
  QPushButton* FindNext;
  QLabel* Status;
  QProgressBar* FindProgress;  // these two shown only while a find runs
  QPushButton* FindStop;
  TFileDialog TableDialog{TFileDialog::Kind::Open};

 protected:
  void closeEvent(QCloseEvent* Event) override;
  // The main window's close waits for a running find: it reads the pair's files.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void FindEnded();
  // Stops a running find and waits for it (a close); the window says so.
  void EndFindNow();
  void ShowFinding(bool On);
  void HoldRanges(bool Hold);
  // The table file's entries, or null with the reason in Why; Skipped tells of lines
  // left out.
  std::shared_ptr<const TextTable> ReadTable(const QString& Path, QString& Why, QString& Skipped) const;
  // The table in force for the text columns, and remembered.
  void UseTable(std::shared_ptr<const TextTable> Read, const QString& Path);
  void TextChoiceChanged(int Index);
  void ApplyText(int Index);
  void ShowCursorPlace(const Phrase& Pattern);
  // Asks the main window to make Index current without this window jumping away.
  void Steer(Pos Index);

  const ComparisonState& State;
  Prompts& Ask;
  TForm1& Form1;
  std::shared_ptr<const TextTable> Table;
  QString TablePath;
  int TextIndex = 0;  // the choice in force
  bool Steering = false;
  std::unique_ptr<FindRun> Running;
  QShortcut* StopKey;
  QTimer* ProgressTimer;
  bool HoldingRanges = false;  // this window locked the main window's ranges
};

}  // namespace mirvanta

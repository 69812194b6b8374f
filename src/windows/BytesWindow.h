#pragma once
// "Байты участка": a modeless window with the bytes of both files around the current
// range, following it as the main window moves it; go to, find, the text column's
// encoding or table file.
#include <QWidget>
#include <memory>

#include "bytesview/TextTable.h"
#include "core/ComparisonState.h"
#include "platform/Prompts.h"
#include "platform/qt/FileDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace mirvanta {

class BytesView;
class TForm1;

class BytesWindow : public QWidget {
  Q_OBJECT
 public:
  BytesWindow(const ComparisonState& State, Prompts& Ask, TForm1& Form1);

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
  // Finds the typed bytes or text from the cursor on (or back from it).
  void FindClick(bool Forward);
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
  TFileDialog TableDialog{TFileDialog::Kind::Open};

 private:
  void TextChoiceChanged(int Index);
  void ApplyText(int Index);
  void ShowCursorPlace(const char* Pattern);
  // Asks the main window to make Index current without this window jumping away.
  void Steer(Pos Index);

  const ComparisonState& State;
  Prompts& Ask;
  TForm1& Form1;
  std::shared_ptr<const TextTable> Table;
  QString TablePath;
  int TextIndex = 0;  // the choice in force
  bool Steering = false;
};

}  // namespace mirvanta

#pragma once
#include <QString>
#include <QStringList>
#include <string>

class QFileDialog;
class QWidget;

namespace mirvanta {

// The designer's filter ("Text files (*.txt)|*.txt|...") as QFileDialog name filters.
// "*.*" means every file; an entry whose pattern is "*.exe" stands for the programs
// of this system (files one may execute) and becomes "Description (*)".
QStringList QtNameFilters(const QString& Filter);

// An open or save dialog as the window's designer sets it up; one object lives as long
// as its window and keeps the last confirmed name. Always Qt's own dialog, never the
// desktop's, so it looks and behaves the same everywhere (and tests can drive it).
class TFileDialog {
 public:
  enum class Kind { Open, Save };
  explicit TFileDialog(Kind K) : DialogKind(K) {}

  QString Title;
  QString Filter;          // designer form, see QtNameFilters
  int FilterIndex = 1;     // 1-based; the user's last choice after Execute
  QString DefaultExt;      // without the dot; save dialogs only
  std::string InitialDir;  // UTF-8; empty: the current folder
  std::string FileName;    // UTF-8; preset, then the last confirmed full path
  QString ObjectName;      // names the dialog widget while it is shown

  // Shows the dialog modally; true when the user confirmed a name (FileName is set).
  // The dialog accepts names of files that do not exist and never asks about
  // overwriting: the caller does.
  bool Execute(QWidget* Owner);

 private:
  void Prepare(QFileDialog& Dialog) const;
  Kind DialogKind;
};

}  // namespace mirvanta

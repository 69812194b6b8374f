#include "FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace mirvanta {

namespace {

const QString kExecutables = QStringLiteral("*.exe");

struct FilterEntry {
  QString Description;
  QStringList Patterns;
};

std::vector<FilterEntry> ParseFilter(const QString& Filter) {
  std::vector<FilterEntry> Entries;
  const QStringList Parts = Filter.split(QLatin1Char('|'));
  for (int i = 0; i + 1 < Parts.size(); i += 2) {
    FilterEntry E{Parts[i], {}};
    for (QString P : Parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      P = P.trimmed();
      if (P == QStringLiteral("*.*")) P = QStringLiteral("*");
      if (!P.isEmpty()) E.Patterns << P;
    }
    Entries.push_back(E);
  }
  return Entries;
}

bool IsExecutablesEntry(const FilterEntry& E) {
  return E.Patterns == QStringList{kExecutables};
}

// The description without a pattern list in parentheses at its end: Qt shows the
// patterns itself and reads them from the last parentheses.
QString BareDescription(const QString& Description) {
  QString D = Description.trimmed();
  if (D.endsWith(QLatin1Char(')'))) {
    const qsizetype Open = D.lastIndexOf(QLatin1Char('('));
    if (Open > 0) D = D.left(Open).trimmed();
  }
  return D;
}

}  // namespace

QStringList QtNameFilters(const QString& Filter) {
  QStringList Result;
  for (const FilterEntry& E : ParseFilter(Filter)) {
    const QString Patterns =
        IsExecutablesEntry(E) ? QStringLiteral("*") : E.Patterns.join(QLatin1Char(' '));
    Result << BareDescription(E.Description) + QStringLiteral(" (") + Patterns +
                  QLatin1Char(')');
  }
  return Result;
}

void TFileDialog::Prepare(QFileDialog& Dialog) const {
  Dialog.setObjectName(ObjectName);
  Dialog.setWindowTitle(Title);
  Dialog.setOption(QFileDialog::DontUseNativeDialog);
  Dialog.setFileMode(QFileDialog::AnyFile);
  if (DialogKind == Kind::Save) {
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setOption(QFileDialog::DontConfirmOverwrite);
    Dialog.setDefaultSuffix(DefaultExt);
  } else {
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  }

  const std::vector<FilterEntry> Entries = ParseFilter(Filter);
  const QStringList Filters = QtNameFilters(Filter);
  bool HasExecutables = false;
  for (const FilterEntry& E : Entries) HasExecutables |= IsExecutablesEntry(E);
  // "Programs (*)" would read oddly: show the descriptions alone.
  if (HasExecutables) Dialog.setOption(QFileDialog::HideNameFilterDetails);
  Dialog.setNameFilters(Filters);

  const QDir::Filters Plain = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs;
  auto ApplyEntry = [&Dialog, Entries, Filters, Plain](const QString& Selected) {
    const qsizetype i = Filters.indexOf(Selected);
    const bool Programs = i >= 0 && IsExecutablesEntry(Entries[static_cast<size_t>(i)]);
    Dialog.setFilter(Programs ? (QDir::AllDirs | QDir::Files | QDir::Executable |
                                 QDir::NoDotAndDotDot)
                              : Plain);
  };
  if (HasExecutables) QObject::connect(&Dialog, &QFileDialog::filterSelected, ApplyEntry);
  if (FilterIndex >= 1 && FilterIndex <= Filters.size()) {
    Dialog.selectNameFilter(Filters[FilterIndex - 1]);
    ApplyEntry(Filters[FilterIndex - 1]);
  }

  if (!InitialDir.empty()) Dialog.setDirectory(QString::fromStdString(InitialDir));
  if (!FileName.empty()) {
    const QString Name = QString::fromStdString(FileName);
    // With a folder given, the folder wins and the box offers the bare name.
    Dialog.selectFile(InitialDir.empty() ? Name : QFileInfo(Name).fileName());
  }
}

bool TFileDialog::Execute(QWidget* Owner) {
  QFileDialog Dialog(Owner);
  Prepare(Dialog);
  if (Dialog.exec() != QDialog::Accepted) return false;
  const QStringList Chosen = Dialog.selectedFiles();
  if (Chosen.isEmpty()) return false;
  FileName = QFileInfo(Chosen.first()).absoluteFilePath().toStdString();
  const qsizetype i = Dialog.nameFilters().indexOf(Dialog.selectedNameFilter());
  if (i >= 0) FilterIndex = static_cast<int>(i) + 1;
  return true;
}

}  // namespace mirvanta

#include "FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTreeView>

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

// The entry of a name filter as the dialog reports it, which may leave out the
// pattern list.
qsizetype IndexOfFilter(const QStringList& Filters, const QString& Selected) {
  for (qsizetype i = 0; i < Filters.size(); ++i)
    if (Filters[i] == Selected || BareDescription(Filters[i]) == Selected) return i;
  return -1;
}

// Shows folders and the files one may execute while the programs entry is chosen
// (QDir's permission filters cannot say "executable files only").
class ProgramsOnly : public QSortFilterProxyModel {
 public:
  explicit ProgramsOnly(QObject* Parent) : QSortFilterProxyModel(Parent) {}
  void SetActive(bool On) {
    if (On == Active) return;
    Active = On;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int Row, const QModelIndex& Parent) const override {
    auto* Files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!Active || !Files) return true;
    const QFileInfo Info = Files->fileInfo(Files->index(Row, 0, Parent));
    return Info.isDir() || Info.isExecutable();
  }

 private:
  bool Active = false;
};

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

  ProgramsOnly* Proxy = nullptr;
  if (HasExecutables) {
    Proxy = new ProgramsOnly(&Dialog);
    Dialog.setProxyModel(Proxy);
  }
  auto ApplyEntry = [Proxy, Entries, Filters](const QString& Selected) {
    const qsizetype i = IndexOfFilter(Filters, Selected);
    if (Proxy) Proxy->SetActive(i >= 0 && IsExecutablesEntry(Entries[static_cast<size_t>(i)]));
  };
  if (Proxy) QObject::connect(&Dialog, &QFileDialog::filterSelected, Proxy, ApplyEntry);
  if (FilterIndex >= 1 && FilterIndex <= Filters.size()) {
    Dialog.selectNameFilter(Filters[FilterIndex - 1]);
    ApplyEntry(Filters[FilterIndex - 1]);
  }

  // Qt sizes its columns and the places on the left for English texts; in
  // Russian they would be cut. The name takes what room is left.
  if (auto* View = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* Header = View->header();
    for (int Column = 1; Column < Header->count(); ++Column)
      Header->setSectionResizeMode(Column, QHeaderView::ResizeToContents);
    Header->setSectionResizeMode(0, QHeaderView::Stretch);
    Header->setStretchLastSection(false);
  }
  if (auto* Places = Dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar")))
    Places->setMinimumWidth(Places->sizeHintForColumn(0) + 2 * Places->frameWidth() +
                            Places->style()->pixelMetric(QStyle::PM_ScrollBarExtent));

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
  const qsizetype i = IndexOfFilter(Dialog.nameFilters(), Dialog.selectedNameFilter());
  if (i >= 0) FilterIndex = static_cast<int>(i) + 1;
  return true;
}

}  // namespace mirvanta

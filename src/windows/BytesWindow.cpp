// The bytes view's model without widgets, the other half: src/bytesview/.
#include "platform/qt/UiText.h"
#include "windows/BytesWindow.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "bytesview/GoTo.h"
#include "platform/qt/Guarded.h"
#include "windows/AppSettings.h"
#include "windows/BytesFindRun.h"
#include "windows/BytesTexts.h"
#include "windows/BytesView.h"
#include "windows/Controls.h"
#include "windows/MainModule.h"

namespace mirvanta {

namespace {
// The index of the table entry in TextChoice, after the three built-in encodings. ApplyText's
// Kinds array covers only indexes 0..2, so index 3 goes through UseTable instead.
constexpr int kTableItem = 3;
// 16 << 20 is 16,777,216 bytes. ReadTable refuses a larger file before reading any of it.
constexpr qint64 kLargestTable = qint64{16} << 20;
// At most 20 line numbers are named in a message.
constexpr int kBadLinesNamed = 20;
// The saved text choice index, and the table's absolute path. The path is read back only when the
// saved index is kTableItem.
const char* const kTextKey = "BytesView/Text";
const char* const kTableKey = "BytesView/Table";

// Every 100 ms, the bar takes the running find's Permille, which matches FindProgress's range of
// 0..1000.
constexpr int kProgressEveryMs = 100;

// "3, 9, 12 …": the first numbers of a list.
QString LineNumbers(const std::vector<int>& Lines) {
  QStringList Numbers;
  // For example, {3, 9, 12} gives "3, 9, 12", while 25 lines give the first 20 followed by " …".
  for (std::size_t i = 0; i < Lines.size() && i < kBadLinesNamed; ++i) Numbers << QString::number(Lines[i]);
  QString List = Numbers.join(QStringLiteral(", "));
  if (Lines.size() > kBadLinesNamed) List += QStringLiteral(" …");
  return List;
}
}  // namespace

// The widgets, layouts and connections are built first, and the saved text choice is restored
// last. That order matters because ApplyText and UseTable use TextChoice, TableName and View. With
// Form1 as parent and Qt::Window, this is a separate top-level window owned by the main window.
BytesWindow::BytesWindow(const ComparisonState& State, Prompts& Ask, TForm1& Form1)
    : QWidget(&Form1, Qt::Window), State(State), Ask(Ask), Form1(Form1) {
  setObjectName(QStringLiteral("BytesWindow"));
  setWindowTitle(UiText(texts::kBytesCaption));
  setFont(WindowFont());

  TextChoice = new QComboBox(this);
  TextChoice->addItems({QStringLiteral("ASCII"), QStringLiteral("Windows-1251"),
                        QStringLiteral("Shift-JIS"), UiText(texts::kTextTableItem)});
  TableName = new QLabel(this);
  GoToEdit = new QLineEdit(this);
  GoToEdit->setObjectName(QStringLiteral("GoToEdit"));
  GoToEdit->setPlaceholderText(QStringLiteral("0x3D5DF, № 214"));
  FindEdit = new QLineEdit(this);
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  FindEdit->setToolTip(UiText(texts::kFindTip));
  FindKind = new QComboBox(this);
  FindKind->addItems({UiText(texts::kFindHexItem), UiText(texts::kFindTextItem)});
  FindFile = new QComboBox(this);
  FindFile->addItems({UiText(texts::kFindIn1Item), UiText(texts::kFindIn2Item)});
  FindBack = new QPushButton(UiText(texts::kFindBackCaption), this);
  FindNext = new QPushButton(UiText(texts::kFindNextCaption), this);
  ScrollBar = new QScrollBar(Qt::Vertical, this);
  // The view is handed the scroll bar, so the scroll bar must exist first.
  View = new BytesView(State, ScrollBar, this);
  Status = new QLabel(this);
  Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FindProgress = new QProgressBar(this);
  FindProgress->setRange(0, 1000);
  FindProgress->setMaximumWidth(160);
  FindProgress->hide();
  FindStop = new QPushButton(UiText(texts::kFindStopCaption), this);
  FindStop->hide();
  ProgressTimer = new QTimer(this);
  ProgressTimer->setInterval(kProgressEveryMs);

  auto* Top = new QHBoxLayout;
  Top->addWidget(new QLabel(UiText(texts::kTextLabel), this));
  Top->addWidget(TextChoice);
  Top->addWidget(TableName, 1);
  Top->addWidget(new QLabel(UiText(texts::kGoToLabel), this));
  Top->addWidget(GoToEdit);
  auto* Find = new QHBoxLayout;
  Find->addWidget(new QLabel(UiText(texts::kFindLabel), this));
  Find->addWidget(FindEdit, 1);
  Find->addWidget(FindKind);
  Find->addWidget(FindFile);
  Find->addWidget(FindBack);
  Find->addWidget(FindNext);
  auto* Bytes = new QHBoxLayout;
  Bytes->setSpacing(0);
  Bytes->addWidget(View, 1);
  Bytes->addWidget(ScrollBar);
  auto* All = new QVBoxLayout(this);
  All->addLayout(Top);
  All->addLayout(Find);
  All->addLayout(Bytes, 1);
  auto* Bottom = new QHBoxLayout;
  Bottom->addWidget(Status, 1);
  Bottom->addWidget(FindProgress);
  Bottom->addWidget(FindStop);
  All->addLayout(Bottom);
  // The width comes from the layout's size hint; the height is fixed at 460.
  resize(sizeHint().width(), 460);

  TableDialog.ObjectName = QStringLiteral("TableDialog");
  TableDialog.Title = UiText(texts::kTableTitle);
  TableDialog.Filter = UiText(texts::kTableFilter);

  // activated fires only on the user's choice, not on setCurrentIndex. So the index changes made
  // in ApplyText, UseTable and TextChoiceChanged do not call back into TextChoiceChanged.
  connect(TextChoice, &QComboBox::activated, this, [this](int I) { TextChoiceChanged(I); });
  connect(GoToEdit, &QLineEdit::returnPressed, this, [this] { GoToClick(); });
  connect(FindEdit, &QLineEdit::returnPressed, this, [this] { FindClick(true); });
  connect(FindNext, &QPushButton::clicked, this, [this] { FindClick(true); });
  connect(FindBack, &QPushButton::clicked, this, [this] { FindClick(false); });
  connect(FindStop, &QPushButton::clicked, this, [this] { StopFind(); });
  // The progress is polled from the GUI thread. The check skips a tick that comes when no find is
  // running.
  connect(ProgressTimer, &QTimer::timeout, this, [this] {
    if (Running) FindProgress->setValue(Running->Permille());
  });
  // Each shortcut is parented to this window, so it works only while this window is active.
  auto Key = [this](QKeySequence Keys, auto Work) {
    connect(new QShortcut(Keys, this), &QShortcut::activated, this, Work);
  };
  Key(QKeySequence(Qt::CTRL | Qt::Key_G), [this] { FocusGoTo(); });
  Key(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { FocusFind(); });
  Key(QKeySequence(Qt::Key_F3), [this] { FindClick(true); });
  Key(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { FindClick(false); });
  // Escape is enabled only while a find runs (see ShowFinding), so at other times this window does
  // not take the key.
  StopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  StopKey->setEnabled(false);
  connect(StopKey, &QShortcut::activated, this, [this] { StopFind(); });
  // eventFilter watches the main window for Close, so that a running find can be ended first.
  Form1.installEventFilter(this);

  View->OnCursorMoved = [this] { ShowCursorPlace(texts::kCursorAt); };
  // A click makes the range holding the byte, or the nearest one, current. Steer keeps the cursor
  // where it was clicked.
  View->OnByteClicked = [this](Pos Offset) { Steer(NearestRange(this->State, Offset)); };

  // The text column as chosen last time. A table that cannot be read now gives way to
  // ASCII, and the dialog offers it again.
  QSettings S = AppSettings();
  // When nothing is saved, the default is 0, the first item.
  const int Saved = S.value(QString::fromLatin1(kTextKey), 0).toInt();
  if (Saved == kTableItem) {
    const QString Path = S.value(QString::fromLatin1(kTableKey)).toString();
    QString Why, Skipped;
    // Lines left out of a table are not reported at startup; only a failure to read is.
    if (auto Read = ReadTable(Path, Why, Skipped)) {
      UseTable(std::move(Read), Path);
    } else {
      ApplyText(0);
      S.setValue(QString::fromLatin1(kTextKey), 0);
      // TablePath keeps the failed path, so the next time the table is chosen the dialog opens on
      // it.
      TablePath = Path;
      Ask.ShowMessage((Why + QLatin1Char(' ') + UiText(texts::kTableFellBack)).toStdString());
    }
  } else {
    // Values out of range are pulled into 0..2: a saved 7 gives 2, and -1 gives 0.
    ApplyText(std::clamp(Saved, 0, kTableItem - 1));
  }
}

// Resetting in the body ends the find before the QWidget base destructor deletes the child
// widgets.
BytesWindow::~BytesWindow() { Running.reset(); }  // before the pair's handles can go

void BytesWindow::ApplyText(int Index) {
  static constexpr TextKind Kinds[] = {TextKind::Ascii, TextKind::Windows1251, TextKind::ShiftJis};
  TextIndex = Index;
  TextChoice->setCurrentIndex(Index);
  // TableName shows a file name only while a table is in force.
  TableName->clear();
  View->SetText(ByteText(Kinds[Index]));
}

void BytesWindow::TextChoiceChanged(int Index) {
  Guarded([&] {
    if (Index == kTableItem) {
      // The dialog starts at the last table, including one that failed to load at startup.
      if (!TablePath.isEmpty()) TableDialog.FileName = TablePath.toStdString();
      // On success, LoadTable has already set the index and the settings through UseTable. With
      // Report true, any lines left out or any failure are shown to the user.
      if (TableDialog.Execute(this) && LoadTable(QString::fromStdString(TableDialog.FileName), true))
        return;
      // After a cancel or an unreadable file, the settings keep the previous choice too.
      TextChoice->setCurrentIndex(TextIndex);  // the choice in force stays
      return;
    }
    ApplyText(Index);
    // Saved at once, so the constructor restores this choice at the next start.
    AppSettings().setValue(QString::fromLatin1(kTextKey), Index);
  });
}

std::shared_ptr<const TextTable> BytesWindow::ReadTable(const QString& Path, QString& Why,
                                                        QString& Skipped) const {
  const QString Name = QFileInfo(Path).fileName();
  QFile File(Path);
  // An empty path, a failed open and an oversized file all get the same message, naming the full
  // path. The size is checked before readAll, so a large file is never loaded.
  if (Path.isEmpty() || !File.open(QIODevice::ReadOnly) || File.size() > kLargestTable) {
    Why = UiText(texts::kTableUnreadable).arg(Path);
    return nullptr;
  }
  const QByteArray Content = File.readAll();
  TextTable::Problems Found;
  // Parse collects the numbers of bad lines into Found while keeping the good entries.
  auto Read = std::make_shared<TextTable>(
      TextTable::Parse(std::string_view(Content.constData(), Content.size()), Found));
  QStringList Reasons;
  if (!Found.Unreadable.empty())
    Reasons << UiText(texts::kTableUnreadableLines).arg(LineNumbers(Found.Unreadable));
  if (!Found.TooLong.empty())
    Reasons << UiText(texts::kTableLongLines)
                   .arg(LineNumbers(Found.TooLong))
                   .arg(TextTable::kLongestText);
  // A table with no entries fails. Why reads "no entries" when no line was bad, and otherwise
  // names the bad lines that spoiled it.
  if (Read->Empty()) {
    Why = Reasons.empty() ? UiText(texts::kTableNoEntries).arg(Name)
                          : UiText(texts::kTableNothingRead).arg(Name, Reasons.join(QStringLiteral("; ")));
    return nullptr;
  }
  // A partial table is accepted; Skipped lists what was left out.
  if (!Reasons.empty())
    Skipped = UiText(texts::kTableBadLines).arg(Name, Reasons.join(QStringLiteral("; ")));
  return Read;
}

bool BytesWindow::LoadTable(const QString& Path, bool Report) {
  QString Why, Skipped;
  std::shared_ptr<const TextTable> Read = ReadTable(Path, Why, Skipped);
  // On success the message is Skipped, which may be empty; on failure it is Why.
  const QString& Tell = Read ? Skipped : Why;
  if (Report && !Tell.isEmpty()) Ask.ShowMessage(Tell.toStdString());
  // On failure, Table, TablePath and the text column all stay as they were.
  if (!Read) return false;
  UseTable(std::move(Read), Path);
  return true;
}

void BytesWindow::UseTable(std::shared_ptr<const TextTable> Read, const QString& Path) {
  Table = std::move(Read);
  // The path is made absolute, so the saved setting does not depend on the working directory.
  TablePath = QFileInfo(Path).absoluteFilePath();
  TextIndex = kTableItem;
  TextChoice->setCurrentIndex(kTableItem);
  TableName->setText(QFileInfo(Path).fileName());
  // The view and Table share ownership of the same parsed table.
  View->SetText(ByteText(TextKind::Table, Table));
  QSettings S = AppSettings();
  S.setValue(QString::fromLatin1(kTextKey), kTableItem);
  S.setValue(QString::fromLatin1(kTableKey), TablePath);
}

void BytesWindow::FollowCurrentRange() {
  View->Refresh();
  // While Steering, this window itself made the range current, so the cursor stays where it is. A
  // LastRange of -1 means there are no ranges.
  if (Steering || State.LastRange == -1) return;
  const TRange& R = State.Ranges[static_cast<std::size_t>(State.CurrentRange)];
  // If the cursor is already inside the current range, it stays; otherwise it jumps to the range's
  // start.
  if (R.Bytes().Contains(View->Cursor())) return;
  View->MoveCursor(R.Start);
}

void BytesWindow::RangesChanged() {
  View->Refresh();
  // Clears the status when no ranges are left, so no stale address remains.
  if (State.LastRange == -1) Status->clear();
}

void BytesWindow::FocusGoTo() {
  GoToEdit->setFocus(Qt::ShortcutFocusReason);
  // The text is selected so that typing replaces it.
  GoToEdit->selectAll();
}

void BytesWindow::FocusFind() {
  FindEdit->setFocus(Qt::ShortcutFocusReason);
  FindEdit->selectAll();
}

void BytesWindow::GoToClick() {
  Guarded([&] {
    if (State.LastRange == -1) return;
    // The trimmed text is parsed, and an error comes back as a ready message that is shown as it
    // is.
    const GoToPlace Place = FindGoToPlace(State, GoToEdit->text().trimmed().toStdString());
    if (!Place.Error.empty()) {
      Ask.ShowMessage(Place.Error);
      return;
    }
    // The cursor is placed before Steer, which raises Steering around the main window's change. So
    // FollowCurrentRange, if it is called during that change, leaves the cursor at Place.Offset.
    View->MoveCursor(Place.Offset);
    Steer(Place.Range);
  });
}

void BytesWindow::ShowCursorPlace(const Phrase& Pattern) {
  if (State.LastRange == -1) return;
  const Pos At = View->Cursor();
  const Pos Range = RangeHolding(State, At);
  // Ranges are shown counting from 1, so index 0 appears as "1".
  const QString Where = Range >= 0 ? UiText(texts::kInRange).arg(Range + 1)
                                   : UiText(texts::kOutsideRanges);
  // The offset is shown in uppercase hex: 255 appears as "FF".
  Status->setText(UiText(Pattern).arg(QString::number(At, 16).toUpper(), Where));
}

void BytesWindow::Steer(Pos Index) {
  // A negative index (no range) or the range already current changes nothing.
  if (Index < 0 || Index == State.CurrentRange) return;
  Steering = true;
  Form1.MakeRangeCurrent(Index);
  Steering = false;
  // Repaints so the newly current range shows.
  View->update();
}

}  // namespace mirvanta

#include "windows/BytesWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QVBoxLayout>

#include "bytesview/ByteFind.h"
#include "bytesview/BytesViewTexts.h"
#include "bytesview/GoTo.h"
#include "core/ByteSource.h"
#include "platform/qt/Guarded.h"
#include "windows/AppSettings.h"
#include "windows/BytesTexts.h"
#include "windows/BytesView.h"
#include "windows/Controls.h"
#include "windows/MainModule.h"

namespace mirvanta {

namespace {
constexpr int kTableItem = 3;
constexpr qint64 kLargestTable = qint64{16} << 20;
constexpr int kBadLinesNamed = 20;
const char* const kTextKey = "BytesView/Text";
const char* const kTableKey = "BytesView/Table";

struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

BytesWindow::BytesWindow(const ComparisonState& State, Prompts& Ask, TForm1& Form1)
    : QWidget(&Form1, Qt::Window), State(State), Ask(Ask), Form1(Form1) {
  setObjectName(QStringLiteral("BytesWindow"));
  setWindowTitle(QString::fromUtf8(texts::kBytesCaption));
  setFont(WindowFont());

  TextChoice = new QComboBox(this);
  TextChoice->addItems({QStringLiteral("ASCII"), QStringLiteral("Windows-1251"),
                        QStringLiteral("Shift-JIS"), QString::fromUtf8(texts::kTextTableItem)});
  TableName = new QLabel(this);
  GoToEdit = new QLineEdit(this);
  GoToEdit->setObjectName(QStringLiteral("GoToEdit"));
  GoToEdit->setPlaceholderText(QStringLiteral("0x3D5DF, № 214"));
  FindEdit = new QLineEdit(this);
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  FindKind = new QComboBox(this);
  FindKind->addItems({QString::fromUtf8(texts::kFindHexItem), QString::fromUtf8(texts::kFindTextItem)});
  FindFile = new QComboBox(this);
  FindFile->addItems({QString::fromUtf8(texts::kFindIn1Item), QString::fromUtf8(texts::kFindIn2Item)});
  FindBack = new QPushButton(QString::fromUtf8(texts::kFindBackCaption), this);
  FindNext = new QPushButton(QString::fromUtf8(texts::kFindNextCaption), this);
  ScrollBar = new QScrollBar(Qt::Vertical, this);
  View = new BytesView(State, ScrollBar, this);
  Status = new QLabel(this);
  Status->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* Top = new QHBoxLayout;
  Top->addWidget(new QLabel(QString::fromUtf8(texts::kTextLabel), this));
  Top->addWidget(TextChoice);
  Top->addWidget(TableName, 1);
  Top->addWidget(new QLabel(QString::fromUtf8(texts::kGoToLabel), this));
  Top->addWidget(GoToEdit);
  auto* Find = new QHBoxLayout;
  Find->addWidget(new QLabel(QString::fromUtf8(texts::kFindLabel), this));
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
  All->addWidget(Status);
  resize(sizeHint().width(), 460);

  TableDialog.ObjectName = QStringLiteral("TableDialog");
  TableDialog.Title = QString::fromUtf8(texts::kTableTitle);
  TableDialog.Filter = QString::fromUtf8(texts::kTableFilter);

  connect(TextChoice, &QComboBox::activated, this, [this](int I) { TextChoiceChanged(I); });
  connect(GoToEdit, &QLineEdit::returnPressed, this, [this] { GoToClick(); });
  connect(FindEdit, &QLineEdit::returnPressed, this, [this] { FindClick(true); });
  connect(FindNext, &QPushButton::clicked, this, [this] { FindClick(true); });
  connect(FindBack, &QPushButton::clicked, this, [this] { FindClick(false); });
  auto Key = [this](QKeySequence Keys, auto Work) {
    connect(new QShortcut(Keys, this), &QShortcut::activated, this, Work);
  };
  Key(QKeySequence(Qt::CTRL | Qt::Key_G), [this] { FocusGoTo(); });
  Key(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { FocusFind(); });
  Key(QKeySequence(Qt::Key_F3), [this] { FindClick(true); });
  Key(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { FindClick(false); });

  View->OnCursorMoved = [this] { ShowCursorPlace(texts::kCursorAt); };
  View->OnByteClicked = [this](Pos Offset) { Steer(NearestRange(this->State, Offset)); };

  // The text column as chosen last time; a table that cannot be read now is let go quietly.
  QSettings S = AppSettings();
  const int Saved = S.value(QString::fromLatin1(kTextKey), 0).toInt();
  if (Saved == kTableItem) {
    if (!LoadTable(S.value(QString::fromLatin1(kTableKey)).toString(), false)) ApplyText(0);
  } else {
    ApplyText(std::clamp(Saved, 0, kTableItem - 1));
  }
}

void BytesWindow::ApplyText(int Index) {
  static constexpr TextKind Kinds[] = {TextKind::Ascii, TextKind::Windows1251, TextKind::ShiftJis};
  TextIndex = Index;
  TextChoice->setCurrentIndex(Index);
  TableName->clear();
  View->SetText(ByteText(Kinds[Index]));
}

void BytesWindow::TextChoiceChanged(int Index) {
  Guarded([&] {
    if (Index == kTableItem) {
      if (!TablePath.isEmpty()) TableDialog.FileName = TablePath.toStdString();
      if (TableDialog.Execute(this) && LoadTable(QString::fromStdString(TableDialog.FileName), true))
        return;
      TextChoice->setCurrentIndex(TextIndex);  // the choice in force stays
      return;
    }
    ApplyText(Index);
    AppSettings().setValue(QString::fromLatin1(kTextKey), Index);
  });
}

bool BytesWindow::LoadTable(const QString& Path, bool Report) {
  const QString Name = QFileInfo(Path).fileName();
  auto Tell = [&](const QString& Text) {
    if (Report) Ask.ShowMessage(Text.toStdString());
  };
  QFile File(Path);
  if (Path.isEmpty() || !File.open(QIODevice::ReadOnly) || File.size() > kLargestTable) {
    Tell(QString::fromUtf8(texts::kTableUnreadable).arg(Path));
    return false;
  }
  const QByteArray Content = File.readAll();
  std::vector<int> Bad;
  auto Read = std::make_shared<TextTable>(
      TextTable::Parse(std::string_view(Content.constData(), Content.size()), Bad));
  if (Read->Empty()) {
    Tell(QString::fromUtf8(texts::kTableNoEntries).arg(Name));
    return false;
  }
  if (!Bad.empty()) {
    QStringList Numbers;
    for (std::size_t i = 0; i < Bad.size() && i < kBadLinesNamed; ++i)
      Numbers << QString::number(Bad[i]);
    QString List = Numbers.join(QStringLiteral(", "));
    if (Bad.size() > kBadLinesNamed) List += QStringLiteral(" …");
    Tell(QString::fromUtf8(texts::kTableBadLines).arg(Name, List));
  }
  Table = std::move(Read);
  TablePath = QFileInfo(Path).absoluteFilePath();
  TextIndex = kTableItem;
  TextChoice->setCurrentIndex(kTableItem);
  TableName->setText(Name);
  View->SetText(ByteText(TextKind::Table, Table));
  QSettings S = AppSettings();
  S.setValue(QString::fromLatin1(kTextKey), kTableItem);
  S.setValue(QString::fromLatin1(kTableKey), TablePath);
  return true;
}

void BytesWindow::FollowCurrentRange() {
  View->Refresh();
  if (Steering || State.LastRange == -1) return;
  const TRange& R = State.Ranges[static_cast<std::size_t>(State.CurrentRange)];
  if (View->Cursor() >= R.Start && View->Cursor() < R.Start + R.Length) return;
  View->MoveCursor(R.Start);
}

void BytesWindow::RangesChanged() {
  View->Refresh();
  if (State.LastRange == -1) Status->clear();
}

void BytesWindow::FocusGoTo() {
  GoToEdit->setFocus(Qt::ShortcutFocusReason);
  GoToEdit->selectAll();
}

void BytesWindow::FocusFind() {
  FindEdit->setFocus(Qt::ShortcutFocusReason);
  FindEdit->selectAll();
}

void BytesWindow::GoToClick() {
  Guarded([&] {
    if (State.LastRange == -1) return;
    const GoToPlace Place = FindGoToPlace(State, GoToEdit->text().trimmed().toStdString());
    if (!Place.Error.empty()) {
      Ask.ShowMessage(Place.Error);
      return;
    }
    View->MoveCursor(Place.Offset);
    Steer(Place.Range);
  });
}

void BytesWindow::FindClick(bool Forward) {
  Guarded([&] {
    if (State.LastRange == -1) return;
    std::string Error;
    BytePattern Pattern;
    if (FindKind->currentIndex() == 0) {
      Pattern = ParseHexPattern(FindEdit->text().toStdString(), Error);
    } else if (FindEdit->text().isEmpty()) {
      Error = texts::kFindEmpty;
    } else if (!View->Text().Encode(FindEdit->text(), Pattern.Bytes)) {
      Error = texts::kFindNotEncodable;
    } else {
      Pattern.Any.assign(Pattern.Bytes.size(), false);
    }
    if (!Error.empty()) {
      Ask.ShowMessage(Error);
      return;
    }
    const std::unique_ptr<ByteSource> Source =
        FindFile->currentIndex() == 0 ? File1Source(State) : File2Source(State);
    const Pos Cursor = View->Cursor();
    Pos Hit;
    {
      WaitCursor Wait;
      Hit = Forward ? FindForward(*Source, Pattern, View->FoundStart() == Cursor ? Cursor + 1 : Cursor)
                    : FindBackward(*Source, Pattern, Cursor);
    }
    if (Hit < 0) {
      Status->setText(QString::fromUtf8(Forward ? texts::kNotFoundForward : texts::kNotFoundBack));
      return;
    }
    View->MarkFound(Hit, static_cast<Pos>(Pattern.Size()));
    View->MoveCursor(Hit);
    ShowCursorPlace(texts::kFoundAt);
  });
}

void BytesWindow::ShowCursorPlace(const char* Pattern) {
  if (State.LastRange == -1) return;
  const Pos At = View->Cursor();
  const Pos Range = RangeHolding(State, At);
  const QString Where = Range >= 0 ? QString::fromUtf8(texts::kInRange).arg(Range + 1)
                                   : QString::fromUtf8(texts::kOutsideRanges);
  Status->setText(QString::fromUtf8(Pattern).arg(QString::number(At, 16).toUpper(), Where));
}

void BytesWindow::Steer(Pos Index) {
  if (Index < 0 || Index == State.CurrentRange) return;
  Steering = true;
  Form1.MakeRangeCurrent(Index);
  Steering = false;
  View->update();
}

}  // namespace mirvanta

#include "platform/qt/UiText.h"
#include "MainModule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <algorithm>

#include "platform/qt/NameText.h"
#include "core/core.h"
#include "diagrams/DiagramLayout.h"
#include "diagrams/Diagrams.h"
#include "platform/PathText.h"
#include "windows/AppSettings.h"
#include "windows/AppliedPatch.h"
#include "windows/BytesTexts.h"
#include "windows/BytesWindow.h"
#include "platform/qt/Guarded.h"
#include "windows/StartMessages.h"
#include "reports/reports.h"
#include "windows/Controls.h"
#include "windows/PreModule.h"
#include "windows/SearchWindow.h"
#include "windows/WindowTexts.h"

namespace mirvanta {

namespace {
constexpr int kClientWidth = 739;
constexpr int kClientHeight = 405;
constexpr int kBoxPitch = 68;  // rows per range on the schematic
}  // namespace

TForm1::TForm1(ComparisonState& State, Prompts& Prompts) : State(State), Ask(Prompts) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(UiText(texts::kForm1Caption));
  setFont(WindowFont());

  Client = new QWidget(this);
  Client->setObjectName(QStringLiteral("Client"));
  setCentralWidget(Client);
  BuildMenu();
  BuildLeftColumn();

  Diagram = new Diagrams(State, Client);
  if (!Diagram->parent()) Diagram->setParent(this);
  Diagram->OnRangeSelected = [this] { ShowRangeInfo(); };
  // A pick toggles the current range, if anything.
  // Memo2 and Memo3 follow the end a Shift pick moves, and come back with a plain one.
  Diagram->OnPicked = [this] {
    UpdateCaption();
    if (Diagram->SelectionEnd() != InfoShown) ShowRangeInfoOf(Diagram->SelectionEnd());
  };

  // The width is fixed, the height may grow from the designed one.
  const int MenuHeight = menuBar()->sizeHint().height();
  setFixedWidth(kClientWidth);
  setMinimumHeight(kClientHeight + MenuHeight);
  setMaximumHeight(QWIDGETSIZE_MAX);
  resize(kClientWidth, kClientHeight + MenuHeight);
  move(254, 135);

  SaveDialog1.ObjectName = QStringLiteral("SaveDialog1");
  SaveDialog1.Title = UiText(kReportTitle);
  SaveDialog1.Filter = UiText(kReportFilter);
  SaveDialog1.FilterIndex = kReportFilterIndex;
  SaveDialog1.DefaultExt = UiText(kReportDefaultExt);
  SaveDialog1.FileName = kReportDefaultName;

  OpenDialogEmul.ObjectName = QStringLiteral("OpenDialogEmul");
  OpenDialogEmul.Title = UiText(texts::kEmulTitle);
  OpenDialogEmul.Filter = UiText(texts::kEmulFilter);
  OpenDialogEmul.FilterIndex = 2;

  SavePatchDialog.ObjectName = QStringLiteral("SavePatchDialog");
  SavePatchDialog.Title = UiText(texts::kPatchTitle);
  SavePatchDialog.Filter = UiText(texts::kPatchFilter);

  qApp->installEventFilter(this);
  RecallExternalProgram();
}

void TForm1::RecallExternalProgram() {
  const QString Remembered = AppSettings().value(QString::fromLatin1(kEmulatorKey)).toString();
  // A program removed since is forgotten quietly: the menu chooses another.
  if (Remembered.isEmpty() || !QFileInfo(Remembered).isFile()) return;
  SetExternalProgram(QStringToName(Remembered));
}

void TForm1::BuildLeftColumn() {
  Label1 = MakeLabel(UiText(kRangeHeadLabel), Client, 8, 340, 369, 33);
  Label1->setVisible(false);

  Button_ShellExecute =
      new WordWrapButton(UiText(texts::kShellExecuteCaption), Client);
  Button_ShellExecute->setGeometry(208, 0, 169, 41);
  Button_ShellExecute->setEnabled(false);
  connect(Button_ShellExecute, &QPushButton::clicked, this,
          [this] { Button_ShellExecuteClick(); });

  Memo1 = MakeMemo(Client, true, false);
  Memo1->setGeometry(8, 48, 369, 185);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setPlainText(MemoText(kBriefHelpText));
  NarrowToFitLines(Memo1);

  Memo2 = MakeMemo(Client, true, false);
  Memo2->setGeometry(8, 256, 369, 81);
  Memo2->setPlainText(MemoText(kNoteText));
  NarrowToFitLines(Memo2);

  Memo3 = MakeMemo(Client, false, true);
  Memo3->setFont(FixedFont());
  Memo3->document()->setDocumentMargin(1);
  QPalette P = Memo3->palette();
  P.setColor(QPalette::Text, QColor(0x00, 0x00, 0xDF));
  Memo3->setPalette(P);
  Memo3->setGeometry(4, 371, 377, 28);
  Memo3->setVisible(false);

  setTabOrder(Button_ShellExecute, Memo1);
  setTabOrder(Memo1, Memo2);
  setTabOrder(Memo2, Memo3);
}

void TForm1::AttachForm2(TForm2* Form) {
  Form2 = Form;
  Form2->RepaintDiagrams = [this] {
    Diagram->RepaintDiagrams();
    UpdateCaption();
  };
  Form2->ResetMainWindow = [this] { ResetMainWindow(); };
}

char TForm1::DecimalSeparator() const {
  const QString Point = QLocale().decimalPoint();
  return Point.size() == 1 && Point[0].unicode() < 0x80 ? static_cast<char>(Point[0].unicode())
                                                        : '.';
}

void TForm1::N_FilesInClick() {
  Guarded([&] {
    if (!Form2 || Form2->ShowModal() == mrCancel) return;
    ShowLoadedPair();
  });
}

void TForm1::OpenPairAtStart(const std::string& Name1, const std::string& Name2, int Tolerance) {
  Guarded([&] {
    if (!Form2 || State.LastRange != -1) return;
    Form2->Edit1->setText(NameToQString(Name1));
    Form2->Edit2->setText(NameToQString(Name2));
    Form2->SpinEdit1->setValue(Tolerance);
    Form2->setResult(QDialog::Rejected);
    Form2->Button_OKClick();
    if (Form2->result() == QDialog::Accepted) ShowLoadedPair();
  });
}

void TForm1::SetExternalProgram(const std::string& Program) {
  State.ExternalProgram = Program;
  OpenDialogEmul.FileName = Program;
  UpdateItems();
}

void TForm1::ShowLoadedPair() {
  ResetSelection(State);
  Diagram->SetSchemeHeight(SchemeHeight(State));
  Diagram->FormResize();
  // The store holds exactly the bytes of all ranges: their sum without a pass over them.
  Memo1->setPlainText(MemoText(
      GeneralInfoText(State, DecimalSeparator(), static_cast<Pos>(State.Buffer1.size()))));
  // The word on a headered file 1, or what a patch says of itself, may not fit the
  // box: it scrolls then.
  Memo1->setVerticalScrollBarPolicy(InfoMayScroll(State) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  Label1->show();
  Memo3->show();
  UpdateItems();
  Form2->ShowLoadedState();
  ShowRangeInfo();
  UpdateCaption();
}

void TForm1::MakeRangeCurrent(Pos Index) {
  if (State.LastRange == -1 || Index < 0 || Index > State.LastRange) return;
  // Selecting the selected range would toggle it.
  if (Index != State.CurrentRange) Guarded([&] { Diagram->SelectRange(Index); });
}

void TForm1::LockRanges(bool Locked) {
  RangesLocked = Locked;
  UpdateItems();
}

void TForm1::RangesChanged() {
  Guarded([&] { Diagram->RepaintDiagrams(); });
  UpdateCaption();
}

void TForm1::UpdateCaption() {
  UpdatePatchItem();
  QString Caption = UiText(texts::kForm1Caption);
  if (State.LastRange != -1)
    Caption += UiText(texts::kCaptionCounts)
                   .arg(CountApplied(State))
                   .arg(State.SelectedCount);
  setWindowTitle(Caption);
  emit RangesShown();
}

bool TForm1::FormCloseQuery() {
  if (Search) Search->close();  // the search ends first, file 1 as before it
  bool CanClose = false;
  Guarded([&] {
    try {
      CanClose = ClosePair(State, Ask, [this] { Diagram->RepaintDiagrams(); });
    } catch (...) {
      // A close that failed after the sync has let the files go: nothing holds the window.
      CanClose = !PairOpen(State);
      throw;
    }
  });
  if (!CanClose) UpdateCaption();  // a refusal may come after all ranges were restored
  return CanClose;
}

void TForm1::closeEvent(QCloseEvent* Event) {
  if (FormCloseQuery()) {
    if (Bytes) Bytes->close();
    Event->accept();
  } else {
    Event->ignore();
  }
}

void TForm1::ResetMainWindow() {
  Diagram->Reset();
  Memo1->clear();
  Memo2->clear();
  Label1->hide();
  Memo3->hide();
  UpdateItems();
  ResetSelection(State);
  UpdateCaption();  // the patch item with it
}

void TForm1::ShowRangeInfo() { ShowRangeInfoOf(State.CurrentRange); }

void TForm1::ShowRangeInfoOf(Pos Index) {
  // The texts are of CurrentRange: it stands for Index while they are made.
  struct Back {
    ComparisonState& S;
    Pos Current;
    ~Back() { S.CurrentRange = Current; }
  } back{State, State.CurrentRange};
  State.CurrentRange = Index;
  Memo2->setPlainText(MemoText(RangeInfoText(State, DecimalSeparator())));
  Memo3->setPlainText(MemoText(HeadBytesText(State)));
  InfoShown = Index;
  emit CurrentRangeShown();
}

bool TForm1::eventFilter(QObject* Watched, QEvent* Event) {
  // Locked, the diagrams still scroll, but take no clicks: a pick may toggle.
  if (RangesLocked &&
      (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick) &&
      (Watched == Diagram->PaintBox1() || Watched == Diagram->PaintBox2()))
    return true;
  if (Event->type() != QEvent::KeyPress || State.LastRange == -1) return false;
  auto* Target = qobject_cast<QWidget*>(Watched);
  if (!Target || Target->window() != this) return false;
  auto* Key = static_cast<QKeyEvent*>(Event);
  const Qt::KeyboardModifiers Other = Key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (Other) return false;
  return DiagramKey(Target, Key->key(), Key->modifiers() & Qt::ShiftModifier);
}

bool TForm1::DiagramKey(QWidget* Target, int Key, bool Shift) {
  // Memo3 takes typing; a focused button keeps Space for itself.
  if (Target == Memo3 || Memo3->isAncestorOf(Target)) return false;
  if (Key == Qt::Key_Space) {
    if (Shift) return false;
    if (qobject_cast<QAbstractButton*>(Target)) return false;
    if (RangesLocked) return true;
    Guarded([&] { Diagram->SelectRange(State.CurrentRange); });
    return true;
  }
  const Pos Page = std::max<Pos>(1, Diagram->Panel1()->contentsRect().height() / kBoxPitch);
  // With Shift the keys move the far end of the selection; CurrentRange stays.
  Pos Index = Shift ? Diagram->SelectionEnd() : State.CurrentRange;
  switch (Key) {
    case Qt::Key_Up: Index -= 1; break;
    case Qt::Key_Down: Index += 1; break;
    case Qt::Key_PageUp: Index -= Page; break;
    case Qt::Key_PageDown: Index += Page; break;
    case Qt::Key_Home: Index = 0; break;
    case Qt::Key_End: Index = State.LastRange; break;
    default: return false;
  }
  Index = std::clamp<Pos>(Index, 0, State.LastRange);
  if (Shift) {
    Guarded([&] { Diagram->ExtendSelection(Index); });
    return true;
  }
  // Selecting the selected range would toggle it: a move that goes nowhere does nothing.
  if (Index != State.CurrentRange) Guarded([&] { Diagram->SelectRange(Index); });
  return true;
}

}  // namespace mirvanta

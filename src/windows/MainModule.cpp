#include "MainModule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <algorithm>

#include "core/core.h"
#include "diagrams/DiagramLayout.h"
#include "diagrams/Diagrams.h"
#include "platform/PathText.h"
#include "platform/qt/ExternalProgram.h"
#include "platform/qt/Guarded.h"
#include "reports/reports.h"
#include "windows/Controls.h"
#include "windows/PreModule.h"
#include "windows/WindowTexts.h"

namespace mirvanta {

namespace {
constexpr int kClientWidth = 739;
constexpr int kClientHeight = 405;
constexpr int kBoxPitch = 68;  // rows per range on the schematic

QAction* AddItem(QMenu* Menu, const char* Caption, bool Enabled, bool Default = false) {
  QAction* A = Menu->addAction(QString::fromUtf8(Caption));
  A->setEnabled(Enabled);
  if (Default) {
    QFont F = A->font();
    F.setBold(true);
    A->setFont(F);
  }
  return A;
}
}  // namespace

TForm1::TForm1(ComparisonState& State, Prompts& Prompts) : State(State), Ask(Prompts) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(texts::kForm1Caption));
  setFont(WindowFont());

  Client = new QWidget(this);
  Client->setObjectName(QStringLiteral("Client"));
  setCentralWidget(Client);
  BuildMenu();
  BuildLeftColumn();

  Diagram = new Diagrams(State, Client);
  if (!Diagram->parent()) Diagram->setParent(this);
  Diagram->OnRangeSelected = [this] { ShowRangeInfo(); };

  // The width is fixed, the height may grow from the designed one.
  const int MenuHeight = menuBar()->sizeHint().height();
  setFixedWidth(kClientWidth);
  setMinimumHeight(kClientHeight + MenuHeight);
  setMaximumHeight(QWIDGETSIZE_MAX);
  resize(kClientWidth, kClientHeight + MenuHeight);
  move(254, 135);

  SaveDialog1.ObjectName = QStringLiteral("SaveDialog1");
  SaveDialog1.Title = QString::fromUtf8(kReportTitle);
  SaveDialog1.Filter = QString::fromUtf8(kReportFilter);
  SaveDialog1.FilterIndex = kReportFilterIndex;
  SaveDialog1.DefaultExt = QString::fromUtf8(kReportDefaultExt);
  SaveDialog1.FileName = kReportDefaultName;

  OpenDialogEmul.ObjectName = QStringLiteral("OpenDialogEmul");
  OpenDialogEmul.Title = QString::fromUtf8(texts::kEmulTitle);
  OpenDialogEmul.Filter = QString::fromUtf8(texts::kEmulFilter);
  OpenDialogEmul.FilterIndex = 2;

  qApp->installEventFilter(this);
}

void TForm1::BuildMenu() {
  N1 = menuBar()->addMenu(QString::fromUtf8(texts::kMenuControl));
  N_FilesIn = AddItem(N1, texts::kMenuFilesIn, true, true);
  N_EmulIn = AddItem(N1, texts::kMenuEmulIn, true);
  N_TXT = AddItem(N1, texts::kMenuTxt, false);
  N1_0 = N1->addSeparator();
  N_AllRangesToRight = AddItem(N1, texts::kMenuAllRangesToRight, false);
  N_AllRangesInvertion = AddItem(N1, texts::kMenuAllRangesInvertion, false);
  N2 = menuBar()->addMenu(QString::fromUtf8(texts::kMenuBaseHex));
  N2->menuAction()->setEnabled(false);
  N_HexDec = AddItem(N2, texts::kMenuHexDec, true, true);

  connect(N_FilesIn, &QAction::triggered, this, [this] { N_FilesInClick(); });
  connect(N_EmulIn, &QAction::triggered, this, [this] { N_EmulInClick(); });
  connect(N_TXT, &QAction::triggered, this, [this] { N_TXTClick(); });
  connect(N_AllRangesToRight, &QAction::triggered, this, [this] { N_AllRangesToRightClick(); });
  connect(N_AllRangesInvertion, &QAction::triggered, this,
          [this] { N_AllRangesInvertionClick(); });
  connect(N_HexDec, &QAction::triggered, this, [this] { N_HexDecClick(); });
}

void TForm1::BuildLeftColumn() {
  Label1 = MakeLabel(QString::fromUtf8(kRangeHeadLabel), Client, 8, 340, 369, 33);
  Label1->setVisible(false);

  Button_ShellExecute =
      new WordWrapButton(QString::fromUtf8(texts::kShellExecuteCaption), Client);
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
  Form2->RepaintDiagrams = [this] { Diagram->RepaintDiagrams(); };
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
    Diagram->SetSchemeHeight(SchemeHeight(State));
    Diagram->FormResize();
    // The store holds exactly the bytes of all ranges: their sum without a pass over them.
    Memo1->setPlainText(MemoText(
        GeneralInfoText(State, DecimalSeparator(), static_cast<Pos>(State.Buffer1.size()))));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Label1->show();
    Memo3->show();
    N_TXT->setEnabled(true);
    N_AllRangesToRight->setEnabled(true);
    N_AllRangesInvertion->setEnabled(true);
    N2->menuAction()->setEnabled(true);
    if (!State.ExternalProgram.empty()) Button_ShellExecute->setEnabled(true);
    Form2->ShowLoadedState();
    ShowRangeInfo();
  });
}

void TForm1::N_AllRangesToRightClick() {
  Guarded([&] {
    RestoreAllRanges(State);
    Diagram->RepaintDiagrams();
  });
}

void TForm1::N_AllRangesInvertionClick() {
  Guarded([&] {
    ToggleAllRanges(State);
    Diagram->RepaintDiagrams();
  });
}

void TForm1::N_TXTClick() {
  Guarded([&] {
    if (State.LastRange == -1) return;
    if (!SaveDialog1.Execute(this)) return;
    SaveTextReport(State, Ask, SaveDialog1.FileName);
  });
}

void TForm1::N_EmulInClick() {
  Guarded([&] {
    if (!State.ExternalProgram.empty())
      OpenDialogEmul.InitialDir = ExtractFileDir(State.ExternalProgram);
    if (!OpenDialogEmul.Execute(this)) return;
    State.ExternalProgram = OpenDialogEmul.FileName;
    if (State.LastRange != -1) Button_ShellExecute->setEnabled(true);
  });
}

void TForm1::Button_ShellExecuteClick() {
  Guarded([&] {
    if (!StartExternalProgram(State.ExternalProgram, State.FileName1))
      Ask.ShowMessage(texts::kStartFailed);
  });
}

void TForm1::N_HexDecClick() {
  Guarded([&] {
    State.ShowHex = !State.ShowHex;
    N2->setTitle(QString::fromUtf8(State.ShowHex ? texts::kMenuBaseHex : texts::kMenuBaseDec));
    Diagram->RepaintDiagrams();
  });
}

bool TForm1::FormCloseQuery() {
  bool CanClose = false;
  Guarded([&] { CanClose = ClosePair(State, Ask, [this] { Diagram->RepaintDiagrams(); }); });
  return CanClose;
}

void TForm1::closeEvent(QCloseEvent* Event) {
  if (FormCloseQuery())
    Event->accept();
  else
    Event->ignore();
}

void TForm1::ResetMainWindow() {
  Diagram->Reset();
  Memo1->clear();
  Memo2->clear();
  Label1->hide();
  Memo3->hide();
  N_TXT->setEnabled(false);
  N_AllRangesToRight->setEnabled(false);
  N_AllRangesInvertion->setEnabled(false);
  N2->menuAction()->setEnabled(false);
  Button_ShellExecute->setEnabled(false);
}

void TForm1::ShowRangeInfo() {
  Memo2->setPlainText(MemoText(RangeInfoText(State, DecimalSeparator())));
  Memo3->setPlainText(MemoText(HeadBytesText(State)));
}

bool TForm1::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress || State.LastRange == -1) return false;
  auto* Target = qobject_cast<QWidget*>(Watched);
  if (!Target || Target->window() != this) return false;
  auto* Key = static_cast<QKeyEvent*>(Event);
  if (Key->modifiers() & ~Qt::KeypadModifier) return false;
  return DiagramKey(Target, Key->key());
}

bool TForm1::DiagramKey(QWidget* Target, int Key) {
  // Memo3 takes typing; a focused button keeps Space for itself.
  if (Target == Memo3 || Memo3->isAncestorOf(Target)) return false;
  if (Key == Qt::Key_Space) {
    if (qobject_cast<QAbstractButton*>(Target)) return false;
    Guarded([&] { Diagram->SelectRange(State.CurrentRange); });
    return true;
  }
  const Pos Page = std::max<Pos>(1, Diagram->Panel1()->contentsRect().height() / kBoxPitch);
  Pos Index = State.CurrentRange;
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
  // Selecting the selected range would toggle it: a move that goes nowhere does nothing.
  if (Index != State.CurrentRange) Guarded([&] { Diagram->SelectRange(Index); });
  return true;
}

}  // namespace mirvanta

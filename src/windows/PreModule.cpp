/*
 * A dialog that takes the names of two files and a tolerance, loads the pair through
 * ScanDifferences, and then offers the pair's unloading. Before a load, Panel1 shows the name
 * fields, their choice buttons, the tolerance and OK. ShowLoadedState swaps Panel1 for Panel2, and
 * Button_FilesOutClick swaps them back once ClosePair and ReleasePair have run. ShowModal refills
 * the fields from State before each run of the dialog, and OK accepts only when the scan succeeds.
 * The main window's RepaintDiagrams and ResetMainWindow callbacks are used only when set, so the
 * unload works without them.
 */
#include "platform/qt/UiText.h"
#include "PreModule.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "platform/qt/NameText.h"
#include "core/core.h"
#include "platform/PathText.h"
#include "platform/qt/Guarded.h"
#include "windows/Controls.h"
#include "windows/LoadProgressDialog.h"
#include "windows/WindowTexts.h"

namespace mirvanta {

namespace {
// The upper bound of the tolerance spin box.
constexpr int kToleranceMax = 999998;

QPushButton* MakeButton(const Phrase& Caption, QWidget* Parent, int Left, int Top, int Width,
                        int Height) {
  auto* B = new TButton(UiText(Caption), Parent);
  B->setGeometry(Left, Top, Width, Height);
  return B;
}
}  // namespace

// CustomizeWindowHint with only WindowTitleHint leaves a title bar without the close button; with
// Escape swallowed, the dialog closes only through its buttons.
TForm2::TForm2(ComparisonState& State, Prompts& Prompts, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      State(State),
      Ask(Prompts) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(UiText(texts::kForm2Caption));
  setFont(WindowFont());
  setFixedSize(649, 284);
  move(231, 136);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::NoFrame);
  Panel1->setGeometry(0, 0, 649, 281);
  Label1 = MakeLabel(UiText(texts::kName1Label), Panel1, 8, 16, 601, 17);
  Label3 = MakeLabel(UiText(texts::kToleranceLabel), Panel1, 8, 184, 633, 33);
  Label2 = MakeLabel(UiText(texts::kName2Label), Panel1, 8, 88, 633, 15);
  Button_Choice1 = MakeButton(texts::kChoiceCaption, Panel1, 557, 56, 84, 25);
  Button_Choice2 = MakeButton(texts::kChoiceCaption, Panel1, 557, 136, 84, 25);
  // These default names and the tolerance of 4 show only until ShowModal refills the fields from
  // State, or OpenPairAtStart sets them.
  Edit1 = new QLineEdit(QStringLiteral("7.txt"), Panel1);
  Edit1->setGeometry(8, 32, 633, 21);
  Edit2 = new QLineEdit(QStringLiteral("8.txt"), Panel1);
  Edit2->setGeometry(8, 104, 633, 21);
  SpinEdit1 = new TSpinEdit(0, kToleranceMax, Panel1);
  SpinEdit1->setGeometry(583, 200, 59, 22);
  SpinEdit1->setValue(4);
  Button_OK = MakeButton(texts::kOKCaption, Panel1, 158, 248, 137, 25);

  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel2->setLineWidth(2);  // the single border is 2 pixels a side: client area 529 x 57
  Panel2->setGeometry(58, 112, 533, 61);
  const int Edge = Panel2->frameWidth();  // children sit in the client area
  Label4 = MakeLabel(UiText(texts::kLoadedLabel), Panel2, Edge + 8, Edge + 8, 441,
                     41);
  Button_FilesOut = new WordWrapButton(UiText(texts::kFilesOutCaption), Panel2);
  Button_FilesOut->setGeometry(Edge + 440, Edge + 8, 81, 41);
  // Panel2 stays hidden until ShowLoadedState runs after a successful load.
  Panel2->setVisible(false);

  // Cancel is parented to the dialog and not to a panel, so it stays visible in both states.
  Button_Cancel = MakeButton(texts::kCancelCaption, this, 354, 248, 137, 25);

  setTabOrder(Button_Choice1, Button_Choice2);
  setTabOrder(Button_Choice2, Edit1);
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, SpinEdit1);
  setTabOrder(SpinEdit1, Button_OK);
  setTabOrder(Button_OK, Button_FilesOut);
  setTabOrder(Button_FilesOut, Button_Cancel);

  OpenDialog1.ObjectName = QStringLiteral("OpenDialog1");
  OpenDialog1.Title = UiText(texts::kChoiceTitle);
  OpenDialog1.Filter = UiText(texts::kChoiceFilter);
  OpenDialog1.FilterIndex = 1;

  connect(Button_Choice1, &QPushButton::clicked, this, [this] { Button_Choice1Click(); });
  connect(Button_Choice2, &QPushButton::clicked, this, [this] { Button_Choice2Click(); });
  connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
  connect(Button_Cancel, &QPushButton::clicked, this, [this] { Button_CancelClick(); });
  connect(Button_FilesOut, &QPushButton::clicked, this, [this] { Button_FilesOutClick(); });
}

// Only accept() in Button_OKClick yields mrOk; Cancel and any other close yield mrCancel.
TModalResult TForm2::ShowModal() {
  FormActivate();
  return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void TForm2::ShowLoadedState() {
  Panel1->hide();
  Panel2->show();
}

void TForm2::FormActivate() {
  Edit1->setText(NameToQString(State.FileName1));
  Edit2->setText(NameToQString(State.FileName2));
  SpinEdit1->setValue(State.ChanceMatchLimit);
}

// A cancelled choice leaves the field as it was.
void TForm2::ChooseInto(QLineEdit* Edit, const std::string& StoredName) {
  // The folder of the name the last opening stored, not of what the field shows.
  if (!StoredName.empty()) OpenDialog1.InitialDir = ExtractFileDir(StoredName);
  if (!OpenDialog1.Execute(this)) return;
  Edit->setText(NameToQString(OpenDialog1.FileName));
}

void TForm2::Button_Choice1Click() {
  Guarded([&] { ChooseInto(Edit1, State.FileName1); });
}

void TForm2::Button_Choice2Click() {
  Guarded([&] { ChooseInto(Edit2, State.FileName2); });
}

void TForm2::Button_OKClick() {
  Guarded([&] {
    // The progress dialog lives until the guarded lambda ends, so it covers the whole scan. When
    // the scan fails, the dialog stays open with the fields as typed. OpenPairAtStart calls this
    // without exec and reads result() afterwards.
    const int Tolerance = SpinEdit1->Value();
    LoadProgressDialog Progress(State, this, ProgressDelay);
    // The names pass as the bytes the system has, not as text.
    if (ScanDifferences(State, Ask, QStringToName(Edit1->text()), QStringToName(Edit2->text()),
                        Tolerance))
      accept();
  });
}

void TForm2::Button_CancelClick() { reject(); }

void TForm2::Button_FilesOutClick() {
  Guarded([&] {
    // ClosePair always receives a callable: an empty lambda when the main window has set no
    // callback.
    const std::function<void()> Redraw = RepaintDiagrams ? RepaintDiagrams : [] {};
    const auto Unloaded = [&] {
      ReleasePair(State);
      Panel2->hide();
      Panel1->show();
      if (ResetMainWindow) ResetMainWindow();
    };
    try {
      // A refusal returns with the pair still loaded and Panel2 shown.
      if (!ClosePair(State, Ask, Redraw)) return;
    } catch (...) {
      // A failed close still let the files go: the pair is unloaded, the error shown.
      if (!PairOpen(State)) Unloaded();
      throw;
    }
    Unloaded();
  });
}

void TForm2::keyPressEvent(QKeyEvent* Event) {
  // Escape is consumed, so it neither rejects nor closes the dialog; every other key goes to
  // QDialog.
  if (Event->key() == Qt::Key_Escape) {
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}

}  // namespace mirvanta

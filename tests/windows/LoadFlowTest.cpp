// The road from the menu to a loaded window: the dialog with its file choosers, the
// messages of a failed opening, the progress of a long reading, and the loaded
// state of both windows.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "WindowsTestSupport.h"
#include "core/StreamScan.h"
#include "diagrams/DiagramLayout.h"
#include "diagrams/Diagrams.h"
#include "reports/reports.h"
#include "windows/Controls.h"
#include "windows/LoadProgressDialog.h"

namespace mirvanta::test {
namespace {

// Compares the memos with the same text builders the program uses, so the check follows their
// output rather than fixed strings. The scheme box height must equal SchemeHeight for the loaded
// state. In the selection dialog, Panel2 is shown and Panel1 hidden.
void ExpectLoadedWindow(Program& P) {
  TForm1& F = P.Form1;
  EXPECT_EQ(F.Memo1->toPlainText(), MemoText(GeneralInfoText(P.State, Separator())));
  EXPECT_EQ(F.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(F.Memo2->toPlainText(), MemoText(RangeInfoText(P.State, Separator())));
  EXPECT_EQ(F.Memo3->toPlainText(), MemoText(HeadBytesText(P.State)));
  EXPECT_TRUE(F.Label1->isVisible());
  EXPECT_TRUE(F.Memo3->isVisible());
  for (QAction* A : {F.N_TXT, F.N_AllRangesToRight, F.N_AllRangesInvertion, F.N_FilesIn,
                     F.N_EmulIn})
    EXPECT_TRUE(A->isEnabled()) << A->text().toStdString();
  EXPECT_TRUE(F.N2->menuAction()->isEnabled());
  EXPECT_EQ(F.Pictures().SchemeBoxHeight(), SchemeHeight(P.State));
  EXPECT_FALSE(P.Form2.Panel1->isVisibleTo(&P.Form2));
  EXPECT_TRUE(P.Form2.Panel2->isVisibleTo(&P.Form2));
}

// This is the counterpart of the loaded checks. The memos are empty, the file-dependent actions
// are off, the scheme box shrinks to a height of 1 with no scroll bar, and the dialog shows its
// input panel.
void ExpectEmptyWindow(Program& P) {
  TForm1& F = P.Form1;
  EXPECT_EQ(F.Memo1->toPlainText(), QString());
  EXPECT_EQ(F.Memo2->toPlainText(), QString());
  EXPECT_EQ(F.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(F.Label1->isVisible());
  EXPECT_FALSE(F.Memo3->isVisible());
  for (QAction* A : {F.N_TXT, F.N_AllRangesToRight, F.N_AllRangesInvertion})
    EXPECT_FALSE(A->isEnabled()) << A->text().toStdString();
  EXPECT_FALSE(F.N2->menuAction()->isEnabled());
  EXPECT_FALSE(F.Button_ShellExecute->isEnabled());
  EXPECT_EQ(F.Pictures().SchemeBoxHeight(), 1);
  EXPECT_FALSE(F.Pictures().ScrollBar1()->isVisible());
  EXPECT_TRUE(P.Form2.Panel1->isVisibleTo(&P.Form2));
  EXPECT_FALSE(P.Form2.Panel2->isVisibleTo(&P.Form2));
}

// Steps are used in order. Choice1 opens a chooser answered with a.nes, the first Choice2 chooser
// is cancelled, the second gets b.nes, and the last step reads both edits before pressing OK.
// N_FilesInClick returns only after the dialog is done.
TEST(LoadFlow, ChoiceButtonsAndLoadButtonLoadThePair) {
  TempDir Dir;
  WriteBytes(Dir / "a.nes", SampleFile1());
  WriteBytes(Dir / "b.nes", SampleFile2());
  Program P;
  ModalScript Script;
  Script.On<TForm2>([](TForm2* D) { D->Button_Choice1->click(); });
  Script.File(QString::fromStdString(Dir / "a.nes"));
  Script.On<TForm2>([](TForm2* D) { D->Button_Choice2->click(); });
  Script.FileCancel();  // leaves Edit2 as it is
  Script.On<TForm2>([](TForm2* D) { D->Button_Choice2->click(); });
  Script.File(QString::fromStdString(Dir / "b.nes"));
  QString Typed1, Typed2;
  Script.On<TForm2>([&](TForm2* D) {
    Typed1 = D->Edit1->text();
    Typed2 = D->Edit2->text();
    D->Button_OK->click();
  });
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(Typed1.toStdString(), Dir / "a.nes");
  EXPECT_EQ(Typed2.toStdString(), Dir / "b.nes");
  // LastRange is the index of the last range, so 2 means three ranges. The current range starts at
  // the first.
  ASSERT_EQ(P.State.LastRange, 2);
  EXPECT_EQ(P.State.CurrentRange, 0);
  ExpectLoadedWindow(P);
  EXPECT_FALSE(P.Form1.Button_ShellExecute->isEnabled());  // no program chosen

  // Every Choice click opens its own chooser, and the cancelled one counts too, so there are
  // three.
  ASSERT_EQ(Script.FileDialogs.size(), 3u);
  const FileDialogSeen& First = Script.FileDialogs[0];
  EXPECT_EQ(First.ObjectName, QStringLiteral("OpenDialog1"));
  EXPECT_EQ(First.Title, QStringLiteral("Выберите файл для сравнения"));
  EXPECT_FALSE(First.Save);
  EXPECT_EQ(First.Filters, (QStringList{"Все файлы (*)", "NES (*.nes)", "GameBoy (*.gb *.gbc)",
                                        "SNES (*.smc *.sfc *.fig)", "Sega Genesis (*.smd *.bin)",
                                        "GBA (*.gba)", "Патчи (*.ips *.bps *.ups *.xdelta *.vcdiff *.ppf)"}));
  EXPECT_EQ(First.SelectedFilter, QStringLiteral("Все файлы (*)"));
  // The dialog remembers the last chosen name for both buttons.
  EXPECT_EQ(Script.FileDialogs[1].FileNameBox, QStringLiteral("a.nes"));
}

// The pair is loaded first. Then FilesOut unloads and returns the dialog to its input state, where
// both choosers are opened and cancelled.
TEST(LoadFlow, ChooserStartsInTheFolderOfTheStoredName) {
  TempDir Dir;
  std::filesystem::create_directory(Dir / "one");
  std::filesystem::create_directory(Dir / "two");
  WriteBytes(Dir / "one/a.bin", SampleFile1());
  WriteBytes(Dir / "two/b.bin", SampleFile2());
  Program P;
  ModalScript Script;
  // Load uses up its own steps before the steps below are queued, so they apply only to the next
  // dialog visit.
  ASSERT_TRUE(P.Load(Dir / "one/a.bin", Dir / "two/b.bin", Script));
  Script.On<TForm2>([](TForm2* D) { D->Button_FilesOut->click(); });
  Script.On<TForm2>([](TForm2* D) {
    D->Edit1->setText("elsewhere/typed.bin");  // the folder comes from FileName1, not this
    D->Button_Choice1->click();
  });
  Script.FileCancel();
  Script.On<TForm2>([](TForm2* D) { D->Button_Choice2->click(); });
  Script.FileCancel();
  QString Edit1After;
  Script.On<TForm2>([&](TForm2* D) {
    Edit1After = D->Edit1->text();
    D->Button_Cancel->click();
  });
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(Script.FileDialogs.size(), 2u);
  // Each chooser opens in the folder of its own stored name: one for file 1 and two for file 2.
  EXPECT_EQ(Script.FileDialogs[0].Directory.toStdString(), Dir / "one");
  EXPECT_EQ(Script.FileDialogs[1].Directory.toStdString(), Dir / "two");
  // A cancelled chooser leaves the typed text untouched.
  EXPECT_EQ(Edit1After, QStringLiteral("elsewhere/typed.bin"));
}

// Four presses in one visit each fail with a box, after which the dialog is still the top modal
// window, so the next On step finds it again. The tolerance differs per press, which shows that
// only the last value is kept.
TEST(LoadFlow, FailedOpeningsTalkThroughRealBoxesAndKeepTheDialogOpen) {
  TempDir Dir;
  WriteBytes(Dir / "a.bin", Bytes(100, 1));
  WriteBytes(Dir / "long.bin", Bytes(120, 2));
  WriteBytes(Dir / "same.bin", Bytes(100, 1));
  Program P;
  ModalScript Script;
  auto Press = [&Script](std::string N1, std::string N2, int Tolerance) {
    Script.On<TForm2>([N1, N2, Tolerance](TForm2* D) {
      D->Edit1->setText(QString::fromStdString(N1));
      D->Edit2->setText(QString::fromStdString(N2));
      D->SpinEdit1->setValue(Tolerance);
      D->Button_OK->click();
    });
  };
  // A name made only of spaces counts as missing.
  Press("   ", Dir / "a.bin", 5);
  Script.Box(QMessageBox::Ok);  // names missing
  Press(Dir / "a.bin", Dir / "missing.bin", 6);
  Script.Box(QMessageBox::Ok);  // cannot open
  // a.bin has 100 bytes and long.bin has 120, so the lengths differ and the question about it is
  // asked.
  Press(Dir / "a.bin", Dir / "long.bin", 7);
  Script.BoxEscape();  // the length question
  Press(Dir / "a.bin", Dir / "same.bin", 8);
  Script.Box(QMessageBox::Ok);  // identical
  QString FieldAfter;
  int ToleranceAfter = -1;
  Script.On<TForm2>([&](TForm2* D) {
    FieldAfter = D->Edit2->text();
    ToleranceAfter = D->SpinEdit1->value();
    D->Button_Cancel->click();
  });
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  // There is exactly one box per failed press, and no others.
  ASSERT_EQ(Script.Boxes.size(), 4u);

  const BoxSeen& Missing = Script.Boxes[0];
  EXPECT_EQ(Missing.Title, QStringLiteral("Mirvanta"));
  EXPECT_EQ(Missing.Icon, QMessageBox::NoIcon);
  EXPECT_EQ(Missing.Buttons, QMessageBox::Ok);
  EXPECT_EQ(Missing.Text, QStringLiteral("Пожалуйста, введите имена сравниваемых файлов"));
  EXPECT_EQ(Script.Boxes[1].Text.toStdString(),
            "Ошибка при открытии файла '" + (Dir / "missing.bin") +
                "'. Можно предположить неправильно заданные имя или путь");

  const BoxSeen& Length = Script.Boxes[2];
  EXPECT_EQ(Length.Title, QStringLiteral("Information"));
  EXPECT_EQ(Length.Icon, QMessageBox::Information);
  // Ok is the default, so Esc gives the other answer and the shorter file stays unextended.
  EXPECT_EQ(Length.Buttons, QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(Length.Default, QMessageBox::Ok);
  EXPECT_TRUE(Length.Text.startsWith(QStringLiteral("Указанные вами файлы имеют разную длину.\n")))
      << Length.Text.toStdString();
  // Each name in the text is followed by its length, as in long.bin with 120.
  EXPECT_TRUE(Length.Text.contains(QString::fromStdString(Dir / "long.bin") + " :\t120\n\n"));
  EXPECT_EQ(ReadBytes(Dir / "a.bin").size(), 100u);  // Esc declined the extension

  EXPECT_TRUE(Script.Boxes[3].Text.startsWith(QStringLiteral("Загруженные в программу файлы")));
  // After the identical pair the fields stay as typed; the tolerance was taken in.
  EXPECT_EQ(FieldAfter.toStdString(), Dir / "same.bin");
  // 8 is the tolerance of the last press. It reaches the state even though no pair was loaded, and
  // the range memo then shows the note text.
  EXPECT_EQ(ToleranceAfter, 8);
  EXPECT_EQ(P.State.ChanceMatchLimit, 8);
  EXPECT_EQ(P.State.LastRange, -1);
  EXPECT_EQ(P.Form1.Memo2->toPlainText(), MemoText(kNoteText));
}

// The sample pair is loaded, the base is switched, and the pair is then unloaded with FilesOut and
// Cancel.
TEST(LoadFlow, UnloadAndCancelLeavesTheEmptyWindowAndTheNextVisitReloads) {
  TempDir Dir;
  Program P;
  ModalScript Script;
  ASSERT_TRUE(P.LoadSample(Dir, Script));
  P.State.ShowHex = true;
  P.Form1.N_HexDecClick();  // the base survives the unload

  bool InputStateAtOnce = false;
  QString Names;
  Script.On<TForm2>([](TForm2* D) { D->Button_FilesOut->click(); });
  Script.On<TForm2>([&](TForm2* D) {
    // This is read in the step right after FilesOut, before anything else runs, so it shows the
    // state the unload leaves.
    InputStateAtOnce = D->Panel1->isVisible() && !D->Panel2->isVisible();
    Names = D->Edit1->text() + "|" + D->Edit2->text();
    D->Button_Cancel->click();
  });
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  EXPECT_TRUE(InputStateAtOnce);
  // After unloading, the edits still hold the names of the loaded pair.
  EXPECT_EQ(Names.toStdString(), (Dir / "a.bin") + "|" + (Dir / "b.bin"));
  EXPECT_EQ(P.State.LastRange, -1);
  ExpectEmptyWindow(P);
  EXPECT_EQ(P.Form1.N2->title(), QStringLiteral("&с.с.: dec"));

  // The next visit shows the input state with the same pair, which loads at once.
  Script.On<TForm2>([](TForm2* D) { D->Button_OK->click(); });
  // A single OK is enough because the edits already hold the pair.
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(P.State.LastRange, 2);
  ExpectLoadedWindow(P);
  EXPECT_FALSE(P.State.ShowHex);
  EXPECT_EQ(P.Form1.N2->title(), QStringLiteral("&с.с.: dec"));
}

// Two 1 MiB files differ in one byte. With ProgressDelay at zero, the dialog may appear as soon as
// reading starts.
TEST(LoadFlow, LongReadingShowsTheProgressDialog) {
  TempDir Dir;
  Bytes A(1 << 20, 0), B(1 << 20, 0);
  B[12345] = 1;
  WriteBytes(Dir / "a.bin", A);
  WriteBytes(Dir / "b.bin", B);
  Program P;
  P.Form2.ProgressDelay = std::chrono::milliseconds(0);
  SetScanWindow(64 << 10);  // sixteen steps

  // Watch for the progress dialog as it shows and as its bar moves.
  struct Watch : QObject {
    int Shown = 0, Highest = -1;
    bool Modal = false;
    // Show events of a progress dialog are counted and its modality noted. Paint events of a bar
    // whose parent is a progress dialog raise Highest. Returning false lets every event through.
    bool eventFilter(QObject* O, QEvent* E) override {
      auto* D = qobject_cast<QProgressDialog*>(O);
      if (D && E->type() == QEvent::Show) {
        ++Shown;
        Modal = D->isModal();
      }
      // What the user sees: the bar as it is painted.
      auto* Bar = qobject_cast<QProgressBar*>(O);
      if (Bar && E->type() == QEvent::Paint && qobject_cast<QProgressDialog*>(Bar->parent()))
        Highest = std::max(Highest, Bar->value());
      return false;
    }
  } W;
  // An application-wide filter also sees the dialog created inside Load, which the test holds no
  // pointer to.
  qApp->installEventFilter(&W);
  ModalScript Script;
  const bool Loaded = P.Load(Dir / "a.bin", Dir / "b.bin", Script);
  qApp->removeEventFilter(&W);
  // The filter and the scan window are reset before any assertion, so an early return cannot leave
  // them set for later tests.
  SetScanWindow(0);
  ASSERT_TRUE(Loaded);
  EXPECT_TRUE(Script.Done());
  EXPECT_EQ(W.Shown, 1);
  EXPECT_TRUE(W.Modal);
  EXPECT_GT(W.Highest, 0);
  EXPECT_FALSE(P.State.OnLoadProgress);  // the callback goes with the load
}

// Identical 1 MiB files end in the identical-files box after reading. The check is that the
// progress dialog is hidden by the time that box is shown.
TEST(LoadFlow, ProgressGoesAwayOnceTheReadingIsDone) {
  TempDir Dir;
  WriteBytes(Dir / "a.bin", Bytes(1 << 20, 7));
  WriteBytes(Dir / "same.bin", Bytes(1 << 20, 7));
  Program P;
  P.Form2.ProgressDelay = std::chrono::milliseconds(0);
  SetScanWindow(64 << 10);
  // True while any visible top-level widget is a progress dialog.
  auto ProgressShown = [] {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (qobject_cast<QProgressDialog*>(W) && W->isVisible()) return true;
    return false;
  };
  ModalScript Script;
  // This starts true, so a box that never appears leaves the test failing.
  bool ShownDuringMessage = true;
  Script.On<TForm2>([&](TForm2* D) {
    D->Edit1->setText(QString::fromStdString(Dir / "a.bin"));
    D->Edit2->setText(QString::fromStdString(Dir / "same.bin"));
    D->Button_OK->click();
  });
  // The identical-files message stands over the dialog alone.
  Script.On<QMessageBox>([&](QMessageBox* B) {
    ShownDuringMessage = ProgressShown();
    B->button(QMessageBox::Ok)->click();
  });
  Script.On<TForm2>([](TForm2* D) { D->Button_Cancel->click(); });
  P.Form1.N_FilesInClick();
  // Reset before the assertions so an early return cannot skip it.
  SetScanWindow(0);
  ASSERT_TRUE(Script.Done());
  EXPECT_FALSE(ShownDuringMessage);
  EXPECT_EQ(P.State.LastRange, -1);
}

// The clock is injected and advanced by hand, with a delay of 200 ms, so the timing is exact.
TEST(LoadFlow, ProgressShowsOnlyOnceTheReadingItselfTakesLong) {
  Program P;
  ComparisonState State;
  LoadProgressDialog::Clock::time_point now{};
  // Constructing the dialog object installs OnLoadProgress on the state. The last argument is the
  // clock it reads.
  LoadProgressDialog Progress(State, &P.Form2, std::chrono::milliseconds(200), nullptr, [&] { return now; });
  ASSERT_TRUE(State.OnLoadProgress);
  now += std::chrono::milliseconds(300);  // a question answered before the reading does not count
  // The first progress call starts the count. 199 ms later the total is still below the 200 ms
  // delay, so no dialog exists yet.
  State.OnLoadProgress(0, 100);
  now += std::chrono::milliseconds(199);
  State.OnLoadProgress(50, 100);
  EXPECT_EQ(Progress.Dialog(), nullptr);
  now += std::chrono::milliseconds(1);
  // At exactly 200 ms after the first call, the next progress call creates and shows the dialog.
  State.OnLoadProgress(60, 100);
  ASSERT_NE(Progress.Dialog(), nullptr);
  EXPECT_TRUE(Progress.Dialog()->isVisible());
  // 60 of 100 shows as 600, so the dialog's value is on a scale of 1000 for the whole reading.
  EXPECT_EQ(Progress.Dialog()->value(), 600);
}

}  // namespace
}  // namespace mirvanta::test

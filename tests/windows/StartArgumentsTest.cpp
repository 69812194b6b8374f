// The window started with a pair and an external program named on the command line:
// the same opening, questions and messages as the dialog's load button.
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>


#include "WindowsTestSupport.h"
#include "windows/Controls.h"

namespace mirvanta::test {
namespace {

// The boxes and the outcome of one load of Name1 and Name2, through the dialog or
// through the start path, on fresh copies of the same files.
struct LoadSeen {
  std::vector<BoxSeen> Boxes;
  bool Loaded = false;
  std::int32_t Tolerance = 0;
  std::size_t Ranges = 0;
  QString Edit1;
  Bytes File1;
};

LoadSeen LoadOnce(bool AtStart, const Bytes& One, const Bytes& Two, bool SecondMissing,
                  const std::vector<QMessageBox::StandardButton>& Answers, bool Loads) {
  TempDir Dir;
  WriteBytes(Dir / "one.bin", One);
  if (!SecondMissing) WriteBytes(Dir / "two.bin", Two);
  Program P;
  ModalScript Script;
  // Relative names, as one types them in a shell; both paths make them full.
  const QString Here = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(Dir.Path));
  if (AtStart) {
    for (auto A : Answers) Script.Box(A);
    P.Form1.OpenPairAtStart("one.bin", "two.bin", 7);
  } else {
    Script.On<TForm2>([](TForm2* F) {
      F->Edit1->setText("one.bin");
      F->Edit2->setText("two.bin");
      F->SpinEdit1->setValue(7);
      F->Button_OK->click();
    });
    for (auto A : Answers) Script.Box(A);
    // The dialog stays open after a failed load; the user leaves it.
    if (!Loads) Script.On<TForm2>([](TForm2* F) { F->Button_Cancel->click(); });
    P.Form1.N_FilesInClick();
  }
  QDir::setCurrent(Here);
  EXPECT_TRUE(Script.Done());
  LoadSeen Seen{Script.Boxes, P.State.LastRange >= 0, P.State.ChanceMatchLimit,
                P.State.Ranges.size(), P.Form2.Edit1->text(), ReadBytes(Dir / "one.bin")};
  if (Seen.Loaded) {
    EXPECT_TRUE(P.Form1.N_TXT->isEnabled());
    EXPECT_TRUE(P.Form2.Panel2->isVisibleTo(&P.Form2));
    EXPECT_FALSE(P.Form2.Panel1->isVisibleTo(&P.Form2));
  }
  // Whatever happened, the dialog is not left open.
  EXPECT_FALSE(P.Form2.isVisible());
  Seen.Edit1.replace(QString::fromStdString(Dir.Path), "DIR");
  for (BoxSeen& B : Seen.Boxes) B.Text.replace(QString::fromStdString(Dir.Path), "DIR");
  return Seen;
}

TEST(StartArguments, ThePairOpensAsIfNamedInTheDialog) {
  Bytes Shorter = SampleFile1();
  Shorter.resize(3000);
  const struct {
    const char* What;
    Bytes One, Two;
    bool SecondMissing;
    std::vector<QMessageBox::StandardButton> Answers;
    bool Loaded;
  } Cases[] = {
      {"a pair with ranges", SampleFile1(), SampleFile2(), false, {}, true},
      {"file 1 shorter, extension agreed", Shorter, SampleFile2(), false, {QMessageBox::Ok}, true},
      {"file 1 shorter, extension declined", Shorter, SampleFile2(), false, {QMessageBox::Cancel}, false},
      {"file 2 missing", SampleFile1(), {}, true, {QMessageBox::Ok}, false},
      {"identical files", SampleFile1(), SampleFile1(), false, {QMessageBox::Ok}, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    const LoadSeen Dialog = LoadOnce(false, C.One, C.Two, C.SecondMissing, C.Answers, C.Loaded);
    const LoadSeen Start = LoadOnce(true, C.One, C.Two, C.SecondMissing, C.Answers, C.Loaded);
    EXPECT_EQ(Start.Loaded, C.Loaded);
    EXPECT_EQ(Dialog.Loaded, C.Loaded);
    ASSERT_EQ(Start.Boxes.size(), Dialog.Boxes.size());
    for (std::size_t i = 0; i < Start.Boxes.size(); ++i) {
      EXPECT_EQ(Start.Boxes[i].Text, Dialog.Boxes[i].Text);
      EXPECT_EQ(Start.Boxes[i].Title, Dialog.Boxes[i].Title);
      EXPECT_EQ(Start.Boxes[i].Buttons, Dialog.Boxes[i].Buttons);
    }
    EXPECT_EQ(Start.Tolerance, Dialog.Tolerance);
    EXPECT_EQ(Start.Ranges, Dialog.Ranges);
    EXPECT_EQ(Start.File1, Dialog.File1);
    EXPECT_EQ(Start.Edit1, QStringLiteral("one.bin"));
  }
}

TEST(StartArguments, TheFileDialogNextShowsTheNamesStoredByAFailedOpening) {
  TempDir Dir;
  WriteBytes(Dir / "one.bin", SampleFile1());
  Program P;
  ModalScript Script;
  Script.Box(QMessageBox::Ok);
  P.Form1.OpenPairAtStart(Dir / "one.bin", Dir / "missing.bin", 5);
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(Script.Boxes.size(), 1u);
  EXPECT_EQ(Script.Boxes[0].Text.toStdString(),
            "Ошибка при открытии файла '" + Dir / "missing.bin" +
                "'. Можно предположить неправильно заданные имя или путь");
  QString Shown1, Shown2;
  Script.On<TForm2>([&](TForm2* F) {
    Shown1 = F->Edit1->text();
    Shown2 = F->Edit2->text();
    F->Button_Cancel->click();
  });
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(Shown1.toStdString(), Dir / "one.bin");
  EXPECT_EQ(Shown2.toStdString(), Dir / "missing.bin");
}

TEST(StartArguments, TheEmulatorIsTakenAsIfChosenInTheMenu) {
  TempDir Dir;
  std::filesystem::create_directory(Dir / "tools");
  Program P;
  ModalScript Script;
  P.Form1.SetExternalProgram(Dir / "tools/emu");
  EXPECT_EQ(P.State.ExternalProgram, Dir / "tools/emu");
  EXPECT_FALSE(P.Form1.Button_ShellExecute->isEnabled());
  ASSERT_TRUE(P.LoadSample(Dir, Script));
  EXPECT_TRUE(P.Form1.Button_ShellExecute->isEnabled());
  // The menu's dialog opens in its folder with its name, as after a choice there.
  Script.FileCancel();
  P.Form1.N_EmulIn->trigger();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(Script.FileDialogs[0].Directory.toStdString(), Dir / "tools");
}

}  // namespace
}  // namespace mirvanta::test

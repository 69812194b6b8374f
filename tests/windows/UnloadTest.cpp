// Letting a pair go: every answer of the two questions, from the dialog's unload
// button and from closing the main window.
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "WindowsTestSupport.h"
#include "diagrams/Diagrams.h"
#include "windows/Controls.h"

namespace mirvanta::test {
namespace {

// File 1 of 4000 bytes against the 4096-byte file 2: file 1 is extended at opening.
class ExtendedPair : public ::testing::Test {
 protected:
  // File 1 is cut to 4000 bytes against the 4096-byte file 2, so SizeDelta is 4000 - 4096 = -96.
  // Clicking the first bar applies range 0, which gives the unload questions a change to ask
  // about.
  void SetUp() override {
    One.resize(4000);
    WriteBytes(Dir / "a.bin", One);
    WriteBytes(Dir / "b.bin", Two);
    // OK to the length question: file 1 is extended.
    ASSERT_TRUE(P.Load(Dir / "a.bin", Dir / "b.bin", Script, {QMessageBox::Ok}));
    ASSERT_EQ(P.State.SizeDelta, -96);
    P.ClickBar(0);  // the selected range: applied
    ASSERT_TRUE(P.State.Ranges[0].Applied);
  }
  // Checks that each queued dialog visit and message box answer was used.
  void TearDown() override { EXPECT_TRUE(Script.Done()); }

  // Presses "Выгрузить файлы", answers the questions, then Cancel once the dialog
  // is back.
  void Unload(std::initializer_list<QMessageBox::StandardButton> Answers) {
    // The steps must be queued in the order the windows appear: the first dialog visit presses the
    // unload button, then the answers go to the message boxes in turn, then the dialog comes back.
    Script.On<TForm2>([](TForm2* D) { D->Button_FilesOut->click(); });
    for (QMessageBox::StandardButton A : Answers) Script.Box(A);
    Script.On<TForm2>([this](TForm2* D) {
      // Loaded records whether Panel2, which is hidden while no pair is open, is still shown on
      // the dialog's second visit.
      Loaded = D->Panel2->isVisible();
      D->Button_Cancel->click();
    });
  }

  // Members are destroyed in reverse order, so P closes both files before Dir removes the
  // directory that holds them.
  TempDir Dir;
  Bytes One = SampleFile1(), Two = SampleFile2();
  Program P;
  ModalScript Script;
  bool Loaded = false;
};

// Cancel at the first question leaves everything as it was: the range stays applied, the file
// stays open at its extended 4096 bytes, and N_TXT stays enabled.
TEST_F(ExtendedPair, CancelAtTheFirstQuestionKeepsEverything) {
  Unload({QMessageBox::Cancel});
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  EXPECT_TRUE(Loaded);
  EXPECT_TRUE(P.State.Ranges[0].Applied);
  EXPECT_TRUE(P.State.File1.IsOpen());
  EXPECT_EQ(ReadBytes(Dir / "a.bin").size(), 4096u);
  EXPECT_TRUE(P.Form1.N_TXT->isEnabled());

  // With Cancel given, only one question is shown, so the last box seen is the first question.
  const BoxSeen& Q = Script.Boxes.back();
  EXPECT_EQ(Q.Title, QStringLiteral("Information"));
  EXPECT_EQ(Q.Icon, QMessageBox::Information);
  EXPECT_EQ(Q.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(Q.Default, QMessageBox::Yes);
  EXPECT_EQ(Q.Text, QStringLiteral("В главном файле ('a.bin') имеются изменения. Восстановить "
                                   "файл до первоначального состояния?"));
}

// Yes undoes the applied range, but Cancel at the length question keeps the pair open. File 1 is
// then its original bytes plus the 96 zero bytes of extension, and all three ranges remain.
TEST_F(ExtendedPair, YesThenCancelRestoresTheRangesButKeepsThePair) {
  Unload({QMessageBox::Yes, QMessageBox::Cancel});
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  EXPECT_TRUE(Loaded);
  EXPECT_FALSE(P.State.Ranges[0].Applied);
  Bytes Extended = One;
  Extended.resize(4096, 0);
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), Extended);
  EXPECT_EQ(P.State.LastRange, 2);
  EXPECT_EQ(Script.Boxes.back().Text,
            QStringLiteral("При загрузке в программу файл 'a.bin' был увеличен в размере. "
                           "Восстановить его первоначальную длину?"));
}

// No keeps the applied change, and Yes cuts file 1 back to 4000 bytes. The pair is let go and the
// window emptied: no ranges, N_TXT disabled, Memo3 hidden and Memo2 cleared.
TEST_F(ExtendedPair, NoThenYesKeepsTheChangesCutsTheFileAndEmptiesTheWindow) {
  Unload({QMessageBox::No, QMessageBox::Yes});
  P.Form1.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  EXPECT_FALSE(Loaded);
  EXPECT_EQ(P.State.LastRange, -1);
  EXPECT_TRUE(P.State.Ranges.empty());
  const Bytes Now = ReadBytes(Dir / "a.bin");
  ASSERT_EQ(Now.size(), 4000u);
  // Bytes 0x100 to 0x10F hold file 2's bytes, because the applied first range was kept.
  EXPECT_TRUE(std::equal(Now.begin() + 0x100, Now.begin() + 0x110, Two.begin() + 0x100));
  EXPECT_FALSE(P.Form1.N_TXT->isEnabled());
  EXPECT_FALSE(P.Form1.Memo3->isVisible());
  EXPECT_EQ(P.Form1.Memo2->toPlainText(), QString());
}

// Closing the main window asks the same questions. Cancel makes close() return false and keeps the
// window and the pair open.
TEST_F(ExtendedPair, ClosingTheWindowAsksAndCancelKeepsItOpen) {
  Script.Box(QMessageBox::Cancel);
  EXPECT_FALSE(P.Form1.close());
  ASSERT_TRUE(Script.Done());
  EXPECT_TRUE(P.Form1.isVisible());
  EXPECT_TRUE(P.State.File1.IsOpen());

  // Yes restores the ranges and No keeps the extension, so the window closes and file 1 stays at
  // 4096 bytes with a zero tail.
  Script.Box(QMessageBox::Yes);  // restore the ranges
  Script.Box(QMessageBox::No);   // keep the extension
  EXPECT_TRUE(P.Form1.close());
  ASSERT_TRUE(Script.Done());
  EXPECT_FALSE(P.Form1.isVisible());
  EXPECT_FALSE(P.State.File1.IsOpen());
  Bytes Extended = One;
  Extended.resize(4096, 0);
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), Extended);
}

// With no pair open, no message box is queued, and close() must succeed without asking anything.
TEST(Unload, WithoutAPairTheWindowClosesWithoutAQuestion) {
  Program P;
  ModalScript Script;
  EXPECT_TRUE(P.Form1.close());
  EXPECT_TRUE(Script.Done());
}

}  // namespace
}  // namespace mirvanta::test

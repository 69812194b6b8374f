// A loaded pair in the window: picking and toggling on both diagrams and from the
// keyboard, with file 1 checked on disk; the bulk commands; the number base; a
// failed write inside a click.
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <cerrno>

#include "WindowsTestSupport.h"
#include "diagrams/Diagrams.h"
#include "platform/ByteFile.h"
#include "reports/reports.h"
#include "windows/Controls.h"

namespace mirvanta::test {
namespace {

class LoadedPair : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(Dir / "a.bin", One);
    WriteBytes(Dir / "b.bin", Two);
    ASSERT_TRUE(P.Load(Dir / "a.bin", Dir / "b.bin", Script));
    ASSERT_EQ(P.State.LastRange, 2);
  }
  void TearDown() override { EXPECT_TRUE(Script.Done()); }

  // File 1 on disk as the Applied flags say it should be.
  Bytes Expected() const {
    Bytes B = One;
    for (const TRange& R : P.State.Ranges)
      if (R.Applied)
        std::copy(Two.begin() + R.Start, Two.begin() + R.Start + R.Length, B.begin() + R.Start);
    return B;
  }
  std::vector<bool> Applied() const {
    std::vector<bool> A;
    for (const TRange& R : P.State.Ranges) A.push_back(R.Applied);
    return A;
  }
  QString Memo2() const { return P.Form1.Memo2->toPlainText(); }

  TempDir Dir;
  Bytes One = SampleFile1(), Two = SampleFile2();
  Program P;
  ModalScript Script;
};

TEST_F(LoadedPair, ClicksSelectAndToggleOnBothDiagrams) {
  const QString Range1Info = Memo2();
  P.ClickBar(1);  // another range: selected, not toggled
  EXPECT_EQ(P.State.CurrentRange, 1);
  EXPECT_EQ(Applied(), (std::vector<bool>{false, false, false}));
  EXPECT_NE(Memo2(), Range1Info);
  EXPECT_TRUE(Memo2().contains(QStringLiteral("№ 2 ===")));
  EXPECT_EQ(P.Form1.Memo3->toPlainText(), MemoText(HeadBytesText(P.State)));

  P.ClickBar(1);  // the selected range: file 2's bytes go over file 1
  EXPECT_EQ(Applied(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), Expected());
  EXPECT_NE(ReadBytes(Dir / "a.bin"), One);

  P.ClickBox(1);  // the same range on the schematic: restored
  EXPECT_EQ(Applied(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), One);

  P.ClickBox(2);
  EXPECT_EQ(P.State.CurrentRange, 2);
  P.ClickBox(2);
  EXPECT_EQ(Applied(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), Expected());
  // Toggling leaves the texts alone.
  EXPECT_TRUE(Memo2().contains(QStringLiteral("№ 3 ===")));
}

TEST_F(LoadedPair, KeysMoveTheSelectionAndSpaceToggles) {
  struct Step {
    int Key;
    Pos Current;
  };
  const Step Steps[] = {{Qt::Key_Up, 0},   {Qt::Key_Down, 1},     {Qt::Key_Down, 2},
                        {Qt::Key_Down, 2}, {Qt::Key_Home, 0},     {Qt::Key_End, 2},
                        {Qt::Key_PageUp, 0}, {Qt::Key_PageDown, 2}};
  for (const Step& S : Steps) {
    P.Key(P.Form1.Memo1, S.Key);
    EXPECT_EQ(P.State.CurrentRange, S.Current) << S.Key;
    EXPECT_EQ(Memo2(), MemoText(RangeInfoText(P.State, Separator())));
  }
  // A move that goes nowhere toggles nothing.
  EXPECT_EQ(Applied(), (std::vector<bool>{false, false, false}));

  P.Key(P.Form1.Memo2, Qt::Key_Space);
  EXPECT_EQ(Applied(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), Expected());
  P.Key(P.Form1.Pictures().PaintBox2(), Qt::Key_Space);
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), One);

  // Memo3 takes the keys as text, and a focused button keeps Space for itself.
  P.Key(P.Form1.Memo3, Qt::Key_Up);
  P.Key(P.Form1.Memo3, Qt::Key_Space);
  P.Form1.Button_ShellExecute->setEnabled(true);
  P.Key(P.Form1.Button_ShellExecute, Qt::Key_Up);
  EXPECT_EQ(P.State.CurrentRange, 1);
  P.State.ExternalProgram = Dir / "no such program";
  Script.Box(QMessageBox::Ok);  // the button's own failure message
  P.Key(P.Form1.Button_ShellExecute, Qt::Key_Space);
  EXPECT_EQ(Applied(), (std::vector<bool>{false, false, false}));
}

TEST_F(LoadedPair, BulkCommandsSwitchAndRestoreEveryRange) {
  P.ClickBar(0);  // one range applied before the switch
  P.Form1.N_AllRangesInvertion->trigger();
  EXPECT_EQ(Applied(), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), Expected());
  const QString Info = Memo2();

  P.Form1.N_AllRangesToRight->trigger();
  EXPECT_EQ(Applied(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), One);
  EXPECT_EQ(Memo2(), Info);  // the texts do not depend on the ranges' states

  P.Form1.N_AllRangesInvertion->trigger();
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), Two);
}

TEST_F(LoadedPair, NumberBaseSwitchFlipsTheMenuCaption) {
  P.Form1.N_HexDec->trigger();
  EXPECT_FALSE(P.State.ShowHex);
  EXPECT_EQ(P.Form1.N2->title(), QStringLiteral("&с.с.: dec"));
  P.Form1.N_HexDec->trigger();
  EXPECT_TRUE(P.State.ShowHex);
  EXPECT_EQ(P.Form1.N2->title(), QStringLiteral("&с.с.: hex"));
}

TEST_F(LoadedPair, ATallerWindowGrowsThePanelsOnly) {
  TForm1& F = P.Form1;
  const QRect Memo1 = F.Memo1->geometry(), Label1 = F.Label1->geometry();
  F.resize(F.width(), F.height() + 100);
  QCoreApplication::sendPostedEvents();  // the layout's request
  EXPECT_EQ(F.Client->height(), 505);
  EXPECT_EQ(F.Pictures().Panel1()->height(), 500);
  EXPECT_EQ(F.Pictures().Panel2()->height(), 500);
  EXPECT_EQ(F.Memo1->geometry(), Memo1);
  EXPECT_EQ(F.Label1->geometry(), Label1);
  F.resize(F.width() + 50, F.minimumHeight() - 50);  // neither wider nor lower
  EXPECT_EQ(F.width(), 739);
  EXPECT_EQ(F.Client->height(), 405);
}

// What the screen shows of the absolute diagram, without painting it afresh.
QImage OnScreen(Program& P) {
  QWidget* Box = P.Form1.Pictures().PaintBox2();
  const QPoint At = Box->mapTo(&P.Form1, QPoint(0, 0));
  return P.Form1.screen()
      ->grabWindow(P.Form1.winId(), At.x(), At.y(), Box->width(), Box->height())
      .toImage();
}

TEST_F(LoadedPair, FailedWriteInsideACommandShowsTheErrorBoxAndSkipsTheRepaint) {
  // The three ranges lie within a few KiB and are written as one block: it fails
  // part-way, so none counts as applied and all are restored in full later.
  ByteFile::SetFaultHook([this](ByteFile::Op O, const ByteFile& F) {
    return O == ByteFile::Op::Write && &F == &P.State.File1 ? -1 : 0;
  });
  const QImage Before = OnScreen(P);
  Script.Box(QMessageBox::Ok);
  P.Form1.N_AllRangesInvertion->trigger();
  ByteFile::SetFaultHook(nullptr);
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(Script.Boxes.size(), 1u);
  EXPECT_EQ(Script.Boxes[0].Title, QStringLiteral("Mirvanta"));
  EXPECT_EQ(Script.Boxes[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(Script.Boxes[0].Text, QStringLiteral("Disk full."));
  EXPECT_EQ(Applied(), (std::vector<bool>{false, false, false}));
  EXPECT_NE(ReadBytes(Dir / "a.bin"), Expected());
  EXPECT_EQ(OnScreen(P), Before);
  P.Form1.N_AllRangesToRight->trigger();
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), SampleFile1());

  // The same inside a click on the selected range.
  ByteFile::SetFaultHook([this](ByteFile::Op O, const ByteFile& F) {
    return O == ByteFile::Op::Write && &F == &P.State.File1 ? EACCES : 0;
  });
  Script.Box(QMessageBox::Ok);
  P.ClickBar(0);
  ByteFile::SetFaultHook(nullptr);
  ASSERT_TRUE(Script.Done());
  ASSERT_EQ(Script.Boxes.size(), 2u);
  EXPECT_EQ(Script.Boxes[1].Text, QStringLiteral("File access denied."));
  EXPECT_EQ(Applied(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), SampleFile1());
}

}  // namespace
}  // namespace mirvanta::test

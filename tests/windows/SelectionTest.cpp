// Range selections in the window: Shift with clicks and keys, the marks on both
// diagrams, the menu commands with file 1 checked on disk, and the counts in the
// title from the load to the unload.
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <set>

#include "WindowsTestSupport.h"
#include "diagrams/Diagrams.h"
#include "diagrams/SelectionMarks.h"
#include "platform/qt/Canvas.h"
#include "windows/Controls.h"

namespace mirvanta::test {
namespace {

constexpr int kRanges = 10;

// The colour value (0x00BBGGRR) of a pixel.
TColor PixelColor(const QImage& Image, int X, int Y) {
  const QRgb p = Image.pixel(X, Y);
  return static_cast<TColor>(qBlue(p)) << 16 | static_cast<TColor>(qGreen(p)) << 8 |
         static_cast<TColor>(qRed(p));
}

// Ten differing stretches of 4 bytes, at 0x100, 0x200, ... 0xA00.
class SelectionPair : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int k = 1; k <= kRanges; ++k)
      for (int i = 0; i < 4; ++i) Two[0x100 * k + i] ^= 0x5A;
    WriteBytes(Dir / "a.bin", One);
    WriteBytes(Dir / "b.bin", Two);
    ASSERT_TRUE(P.Load(Dir / "a.bin", Dir / "b.bin", Script));
    ASSERT_EQ(P.State.LastRange, kRanges - 1);
  }
  void TearDown() override { EXPECT_TRUE(Script.Done()); }

  std::vector<int> Selected() const { return {P.State.Selected.begin(), P.State.Selected.end()}; }
  // The ranges From..To selected, no other.
  static std::vector<int> Span(int From, int To) {
    std::vector<int> v(kRanges, 0);
    for (int i = From; i <= To; ++i) v[i] = 1;
    return v;
  }
  std::vector<int> Applied() const {
    std::vector<int> v;
    for (const TRange& R : P.State.Ranges) v.push_back(R.Applied);
    return v;
  }
  // File 1 on disk as the Applied flags say it should be.
  Bytes Expected() const {
    Bytes B = One;
    for (const TRange& R : P.State.Ranges)
      if (R.Applied)
        std::copy(Two.begin() + R.Start, Two.begin() + R.Start + R.Length, B.begin() + R.Start);
    return B;
  }
  QString Title() const { return P.Form1.windowTitle(); }
  static QString Counts(int Applied, int Selected) {
    return QStringLiteral(" Mirvanta 1.1 — применено: %1, выделено: %2").arg(Applied).arg(Selected);
  }
  void ShiftClickBar(std::size_t I) {
    QTest::mouseClick(P.Form1.Pictures().PaintBox2(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(60, P.BarY(I)));
  }
  void ShiftClickBox(std::size_t I) {
    QTest::mouseClick(P.Form1.Pictures().PaintBox1(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(100, P.BoxY(I)));
  }
  void ShiftKey(int K) {
    P.Form1.Memo1->setFocus();
    QTest::keyClick(P.Form1.Memo1, static_cast<Qt::Key>(K), Qt::ShiftModifier);
  }

  TempDir Dir;
  Bytes One = SampleFile1(), Two = SampleFile1();
  Program P;
  ModalScript Script;
};

TEST_F(SelectionPair, ShiftClicksExtendFromTheCurrentRangeWithoutToggling) {
  EXPECT_EQ(Title(), Counts(0, 0));
  P.ClickBar(2);  // a plain click selects range 3 as before
  ASSERT_EQ(P.State.CurrentRange, 2);

  ShiftClickBar(5);
  EXPECT_EQ(Selected(), Span(2, 5));
  EXPECT_EQ(Title(), Counts(0, 4));
  ShiftClickBox(0);  // replaces, from the same current range, upwards
  EXPECT_EQ(Selected(), Span(0, 2));
  ShiftClickBox(2);  // the current range itself: selected, not toggled
  EXPECT_EQ(Selected(), Span(2, 2));
  EXPECT_EQ(P.State.CurrentRange, 2);
  EXPECT_EQ(Applied(), std::vector<int>(kRanges, 0));
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), One);
  EXPECT_EQ(Title(), Counts(0, 1));

  // A plain click does what it did, and lets the selection go.
  ShiftClickBar(4);
  P.ClickBar(2);  // the current range: toggled
  EXPECT_EQ(Applied(), Span(2, 2));
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), Expected());
  EXPECT_EQ(Selected(), std::vector<int>(kRanges, 0));
  EXPECT_EQ(Title(), Counts(1, 0));
  ShiftClickBox(3);
  P.ClickBox(7);  // another range: selected only
  EXPECT_EQ(P.State.CurrentRange, 7);
  EXPECT_EQ(Applied(), Span(2, 2));
  EXPECT_EQ(Title(), Counts(1, 0));
  P.ClickBox(7);
  EXPECT_EQ(Title(), Counts(2, 0));
}

TEST_F(SelectionPair, ShiftKeysMoveTheFarEndOfTheSelection) {
  P.ClickBar(4);
  struct Step {
    int Key;
    int From, To;
  };
  // Page is five ranges in the designed panel.
  const Step Steps[] = {{Qt::Key_Down, 4, 5},     {Qt::Key_Down, 4, 6},   {Qt::Key_Up, 4, 5},
                        {Qt::Key_Home, 0, 4},     {Qt::Key_Down, 1, 4},   {Qt::Key_End, 4, 9},
                        {Qt::Key_PageUp, 4, 4},   {Qt::Key_PageUp, 0, 4}, {Qt::Key_PageDown, 4, 5}};
  for (const Step& S : Steps) {
    ShiftKey(S.Key);
    EXPECT_EQ(Selected(), Span(S.From, S.To)) << S.Key;
    EXPECT_EQ(P.State.CurrentRange, 4);
    // The far end's box comes into view, as by a click on its bar.
    const Pos End = S.From < 4 ? S.From : S.To;
    const Pos Top = P.State.Ranges[End].SchemeTop + P.Form1.Pictures().SchemeBoxTop();
    EXPECT_GE(Top, 0) << S.Key;
    EXPECT_LE(Top + 35, P.Form1.Pictures().Panel1()->contentsRect().height()) << S.Key;
  }
  EXPECT_EQ(Title(), Counts(0, 2));
  EXPECT_EQ(Applied(), std::vector<int>(kRanges, 0));

  // A Shift+click sets the far end the keys go on from.
  ShiftClickBar(8);
  ShiftKey(Qt::Key_Down);
  EXPECT_EQ(Selected(), Span(4, 9));
  // Shift+Space is no key of the diagrams; a plain move lets the selection go.
  ShiftKey(Qt::Key_Space);
  EXPECT_EQ(Applied(), std::vector<int>(kRanges, 0));
  P.Key(P.Form1.Memo1, Qt::Key_Down);
  EXPECT_EQ(P.State.CurrentRange, 5);
  EXPECT_EQ(Selected(), std::vector<int>(kRanges, 0));
  // With nothing selected, the keys extend from the current range again.
  ShiftKey(Qt::Key_Up);
  EXPECT_EQ(Selected(), Span(4, 5));
  EXPECT_EQ(Title(), Counts(0, 2));
}

TEST_F(SelectionPair, MenuCommandsApplyAndRestoreExactlyTheSelection) {
  TForm1& F = P.Form1;
  P.ClickBar(0);  // the current range after the load: applied by hand
  P.ClickBar(3);
  ShiftClickBar(5);
  F.N_SelectionToLeft->trigger();
  EXPECT_EQ(Applied(), (std::vector<int>{1, 0, 0, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), Expected());
  EXPECT_EQ(Title(), Counts(4, 3));

  ShiftClickBar(0);  // 0..3: two applied, two not
  F.N_SelectionToRight->trigger();
  EXPECT_EQ(Applied(), (std::vector<int>{0, 0, 0, 0, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), Expected());
  EXPECT_EQ(Selected(), Span(0, 3));  // the selection stays
  EXPECT_EQ(Title(), Counts(2, 4));

  F.N_SelectApplied->trigger();
  EXPECT_EQ(Selected(), Span(4, 5));
  EXPECT_EQ(Title(), Counts(2, 2));
  F.N_SelectAll->trigger();
  EXPECT_EQ(Title(), Counts(2, kRanges));
  F.N_SelectionToLeft->trigger();
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), Two);
  EXPECT_EQ(Title(), Counts(kRanges, kRanges));
  F.N_SelectionToRight->trigger();
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), One);

  // The bulk commands keep the counts up to date as well.
  F.N_AllRangesInvertion->trigger();
  EXPECT_EQ(Title(), Counts(kRanges, kRanges));
  F.N_AllRangesToRight->trigger();
  EXPECT_EQ(Title(), Counts(0, kRanges));
  EXPECT_EQ(ReadBytes(Dir / "b.bin"), Two);
}

// The selected ranges are marked beside their boxes and bars; the rest of both
// pictures is what it was without a selection.
TEST_F(SelectionPair, MarksShowOnBothDiagramsAndChangeNothingElse) {
  Diagrams& D = P.Form1.Pictures();
  P.ClickBar(2);
  P.ClickBar(2);  // applied: its box on the column
  const QImage Scheme = D.PaintBox1()->grab().toImage();
  const QImage Bars = D.PaintBox2()->grab().toImage();
  ShiftClickBar(4);
  const QImage MarkedScheme = D.PaintBox1()->grab().toImage();
  const QImage MarkedBars = D.PaintBox2()->grab().toImage();

  auto Marked = [](const QImage& I, int Y) {
    return PixelColor(I, kMarkLeft, Y) == kSelectionMark && PixelColor(I, kMarkRight - 1, Y) == kSelectionMark;
  };
  auto EndMarked = [](const QImage& I, int Y) {
    return PixelColor(I, kMarkLeft, Y) == kSelectionEndMark && PixelColor(I, kMarkRight - 1, Y) == kSelectionEndMark;
  };
  // The end the Shift click moved has a mark of its own.
  for (std::size_t I = 0; I < kRanges; ++I) {
    const bool Want = I >= 2 && I <= 3;
    if (P.BoxY(I) < MarkedScheme.height()) {
      EXPECT_EQ(Marked(MarkedScheme, P.BoxY(I)), Want) << I;
      EXPECT_EQ(EndMarked(MarkedScheme, P.BoxY(I)), I == 4) << I;
    }
    EXPECT_EQ(Marked(MarkedBars, P.BarY(I)), Want) << I;
    EXPECT_EQ(EndMarked(MarkedBars, P.BarY(I)), I == 4) << I;
  }
  // Everything else as before, pixel for pixel.
  auto OnlyMarks = [](const QImage& Plain, const QImage& With) {
    ASSERT_EQ(Plain.size(), With.size());
    for (int y = 0; y < Plain.height(); ++y)
      for (int x = 0; x < Plain.width(); ++x) {
        if (Plain.pixel(x, y) == With.pixel(x, y)) continue;
        ASSERT_TRUE(x >= kMarkLeft && x < kMarkRight) << x << "," << y;
        ASSERT_EQ(PixelColor(Plain, x, y), clWhite) << x << "," << y;
      }
  };
  OnlyMarks(Scheme, MarkedScheme);
  OnlyMarks(Bars, MarkedBars);

  P.ClickBar(7);  // a plain click: the marks go
  EXPECT_FALSE(Marked(D.PaintBox2()->grab().toImage(), P.BarY(3)));
  EXPECT_FALSE(Marked(D.PaintBox1()->grab().toImage(), P.BoxY(3)));
  EXPECT_FALSE(EndMarked(D.PaintBox2()->grab().toImage(), P.BarY(4)));
}

TEST_F(SelectionPair, TheInformationFollowsTheMovingEnd) {
  const auto Shows = [&](int Number) {
    const QString Head = QStringLiteral("ИНФОРМАЦИЯ ОБ УЧАСТКЕ № %1 ").arg(Number);
    return P.Form1.Memo2->toPlainText().contains(Head);
  };
  P.ClickBar(4);
  EXPECT_TRUE(Shows(5));
  const QString Memo3Of5 = P.Form1.Memo3->toPlainText();
  ShiftClickBar(7);
  EXPECT_TRUE(Shows(8));
  EXPECT_NE(P.Form1.Memo3->toPlainText(), Memo3Of5);
  ShiftKey(Qt::Key_Down);
  EXPECT_TRUE(Shows(9));
  ShiftKey(Qt::Key_Home);
  EXPECT_TRUE(Shows(1));
  EXPECT_EQ(P.State.CurrentRange, 4);
  // A plain move lets the selection go: the current range is shown again.
  P.Key(P.Form1.Memo1, Qt::Key_Down);
  EXPECT_TRUE(Shows(6));
}

TEST_F(SelectionPair, AClickOnADiagramTakesTheKeyboardFromTheLaunchButton) {
  P.Form1.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&P.Form1));
  P.Form1.SetExternalProgram("/bin/true");
  QTest::mouseClick(P.Form1.Button_ShellExecute, Qt::LeftButton);
  const struct {
    QWidget* Box;
    std::function<void()> Click;
  } Clicks[] = {{P.Form1.Pictures().PaintBox2(), [&] { P.ClickBar(3); }},
                {P.Form1.Pictures().PaintBox1(), [&] { P.ClickBox(2); }}};
  for (const auto& C : Clicks) {
    P.Form1.Button_ShellExecute->setFocus();  // where the launch leaves the keyboard
    C.Click();
    ASSERT_EQ(QApplication::focusWidget(), C.Box);
    const std::vector<int> Before = Applied();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_NE(Applied(), Before) << "Space toggles the selected range";
    EXPECT_EQ(ReadBytes(Dir / "a.bin"), Expected());
  }
}

TEST_F(SelectionPair, ItemsAndCountsOnlyWithAPairLoaded) {
  TForm1& F = P.Form1;
  for (QAction* Item : {F.N_SelectionToLeft, F.N_SelectionToRight, F.N_SelectAll, F.N_SelectApplied})
    EXPECT_TRUE(Item->isEnabled());
  EXPECT_EQ(F.N_SelectionToLeft->text().remove('&'),
            QStringLiteral("Выделенные участки переместить налево"));
  EXPECT_EQ(F.N_SelectionToRight->text().remove('&'),
            QStringLiteral("Выделенные участки переместить направо"));
  EXPECT_EQ(F.N_SelectAll->text().remove('&'), QStringLiteral("Выделить все участки"));
  EXPECT_EQ(F.N_SelectApplied->text().remove('&'),
            QStringLiteral("Выделить участки, перемещённые налево"));
  EXPECT_TRUE(F.N1_1->isSeparator());

  F.N_SelectAll->trigger();
  F.N_SelectionToLeft->trigger();
  ASSERT_EQ(Title(), Counts(kRanges, kRanges));
  // Unloaded through the dialog, restoring the ranges: the plain caption again.
  Script.On<TForm2>([](TForm2* D) { D->Button_FilesOut->click(); });
  Script.Box(QMessageBox::Yes);
  Script.On<TForm2>([](TForm2* D) { D->Button_Cancel->click(); });
  F.N_FilesInClick();
  ASSERT_TRUE(Script.Done());
  EXPECT_EQ(ReadBytes(Dir / "a.bin"), One);
  EXPECT_EQ(Title(), QStringLiteral(" Mirvanta 1.1"));
  EXPECT_TRUE(P.State.Selected.empty());
  EXPECT_EQ(P.State.SelectedCount, 0);
  for (QAction* Item : {F.N_SelectionToLeft, F.N_SelectionToRight, F.N_SelectAll, F.N_SelectApplied})
    EXPECT_FALSE(Item->isEnabled());

  // The next pair starts with nothing selected.
  ASSERT_TRUE(P.Load(Dir / "a.bin", Dir / "b.bin", Script));
  EXPECT_EQ(Selected(), std::vector<int>(kRanges, 0));
  EXPECT_EQ(Title(), Counts(0, 0));
}

// Alt with a letter reaches one item: no two items of a menu share their access key.
TEST_F(SelectionPair, TheMenuAccessKeysAreUnique) {
  const auto Key = [](const QString& Text) {
    const int At = Text.indexOf(QLatin1Char('&'));
    return At < 0 || At + 1 >= Text.size() ? QChar() : Text[At + 1].toLower();
  };
  std::vector<QList<QAction*>> Menus{P.Form1.menuBar()->actions()};
  for (QAction* Top : P.Form1.menuBar()->actions())
    if (Top->menu()) Menus.push_back(Top->menu()->actions());
  for (const QList<QAction*>& Items : Menus) {
    std::set<QChar> Seen;
    for (QAction* Item : Items) {
      if (Item->isSeparator()) continue;
      const QChar K = Key(Item->text());
      ASSERT_FALSE(K.isNull()) << Item->text().toStdString();
      EXPECT_TRUE(Seen.insert(K).second) << Item->text().toStdString();
    }
  }
  EXPECT_EQ(P.Form1.N_AllRangesInvertion->text(), QStringLiteral("&Переключить все участки"));
}

}  // namespace
}  // namespace mirvanta::test

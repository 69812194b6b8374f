// The diagrams as real widgets in a parent of the main window's client size:
// geometry, anchors, clicks, scrolling, a toggle on disk, the empty state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <QFrame>
#include <QMessageBox>
#include <QTimer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "DiagramTestSupport.h"
#include "core/StreamScan.h"
#include "core/core.h"
#include "diagrams/DiagramLayout.h"
#include "diagrams/Diagrams.h"
#include "diagrams/SchemePainter.h"
#include "platform/ByteFile.h"
#include "platform/EInOutError.h"
#include "platform/qt/Guarded.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"
#include "windows/WaitFor.h"

namespace mirvanta::test {
namespace {

class DiagramsTest : public ::testing::Test {
 protected:
  DiagramsTest() {
    Parent.resize(739, 405);
    D = std::make_unique<Diagrams>(State, &Parent);
    D->OnRangeSelected = [this] { ++Selections; };
    Parent.show();
  }
  // What the load flow does after a scan.
  void Load() {
    D->SetSchemeHeight(SchemeHeight(State));
    D->FormResize();
  }
  // 50 ranges spread over a megabyte.
  void LoadFifty() {
    State.FileLength = 1000000;
    for (int i = 0; i < 50; ++i) {
      TRange r;
      r.Start = 1000 + i * 19000;
      r.Length = 100 + i;
      State.Ranges.push_back(r);
    }
    FinishTable(State);
    State.CurrentRange = 0;
    Load();
  }
  void ClickBar(Pos Index) {
    const TRange& r = State.Ranges[Index];
    QTest::mouseClick(D->PaintBox2(), Qt::LeftButton, {}, QPoint(70, r.BarTop));
  }
  // A click on PaintBox1 at a row of the schematic, through the scroll offset.
  void ClickScheme(Pos Row, Qt::MouseButton Button = Qt::LeftButton) {
    QTest::mouseClick(D->PaintBox1(), Button, {},
                      QPoint(120, static_cast<int>(Row + D->SchemeBoxTop())));
  }

  QApplication& AppFirst = App();  // before any widget
  ComparisonState State;
  QWidget Parent;
  std::unique_ptr<Diagrams> D;
  int Selections = 0;
};

// A box cannot open inside a paint event: a failure while painting is reported after
// it, in one box however often painting failed meanwhile, and never reaches Qt.
class FailingPaint : public QWidget {
 public:
  int Painted = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    GuardedPaint([&] {
      ++Painted;
      throw EInOutError(5);
    });
  }
};

TEST(GuardedPaint, AFailureIsReportedAfterThePaintingInOneBox) {
  App();
  FailingPaint w;
  w.resize(50, 50);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.repaint();
  w.repaint();
  EXPECT_GE(w.Painted, 2);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  QString text;
  int boxes = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      text = box->text();
      ++boxes;
      w.repaint();  // fails again while the box is open: no second box
      box->accept();
    }
  });
  answer.start(10);
  ASSERT_TRUE(WaitFor([&] { return boxes > 0; }));
  // A second box would be queued behind the first: once a call queued now has run,
  // every one queued before it has.
  bool drained = false;
  QTimer::singleShot(0, [&] { drained = true; });
  ASSERT_TRUE(WaitFor([&] { return drained; }));
  answer.stop();
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(text, "File access denied.");
}

TEST_F(DiagramsTest, DesignGeometryAndAnchors) {
  EXPECT_EQ(D->Panel1()->geometry(), QRect(388, 0, 210, 400));
  EXPECT_EQ(D->Panel2()->geometry(), QRect(605, 0, 128, 400));
  EXPECT_EQ(D->Panel1()->contentsRect().size(), QSize(206, 396));
  EXPECT_EQ(D->Panel2()->contentsRect().size(), QSize(124, 396));
  EXPECT_EQ(D->PaintBox1()->mapTo(D->Panel1(), QPoint(0, 0)), QPoint(2 + 1, 2));
  EXPECT_EQ(D->PaintBox1()->size(), QSize(204, 396));
  EXPECT_EQ(D->PaintBox2()->mapTo(D->Panel2(), QPoint(0, 0)), QPoint(2 + 1, 2));
  EXPECT_EQ(D->PaintBox2()->size(), QSize(125, 399));
  EXPECT_EQ(D->ScrollBar1()->geometry(), QRect(189, 0, 20, 399));
  EXPECT_FALSE(D->ScrollBar1()->isVisibleTo(&Parent));

  Parent.resize(739, 505);
  QApplication::processEvents();
  EXPECT_EQ(D->Panel1()->geometry(), QRect(388, 0, 210, 500));
  EXPECT_EQ(D->Panel2()->geometry(), QRect(605, 0, 128, 500));
  EXPECT_EQ(D->PaintBox2()->height(), 499);
  EXPECT_EQ(D->ScrollBar1()->height(), 499);
  EXPECT_EQ(D->PaintBox1()->height(), 496);
}

TEST_F(DiagramsTest, LoadSetsUpBarsAndTheScrollBar) {
  LoadFifty();
  const Pos h = SchemeHeight(State);
  EXPECT_EQ(D->SchemeBoxHeight(), h);
  EXPECT_NE(State.Ranges[49].BarTop, 0);
  EXPECT_TRUE(D->ScrollBar1()->isVisibleTo(&Parent));
  EXPECT_EQ(D->Scroll().Max, h - 1);
  EXPECT_EQ(D->Scroll().PageSize, 396);
  EXPECT_EQ(D->Scroll().LargeChange, 396);
  EXPECT_EQ(D->ScrollBar1()->maximum(), h - 396);
  EXPECT_EQ(D->ScrollBar1()->pageStep(), 396);
  EXPECT_EQ(D->ScrollBar1()->singleStep(), 17);

  // Arrow steps of 17; at the end the position stays at the largest one.
  D->ScrollBar1()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(D->Scroll().Position, 17);
  EXPECT_EQ(D->SchemeBoxTop(), -17);
  D->ScrollBar1()->setValue(D->ScrollBar1()->maximum());
  D->ScrollBar1()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(D->Scroll().Position, h - 396);
  EXPECT_EQ(D->SchemeBoxTop(), -(h - 396));

  // The paint box shows the schematic at that offset: the last box's outline.
  const QImage shown = D->PaintBox1()->grab().toImage();
  const int lastTop = static_cast<int>(State.Ranges[49].SchemeTop + D->SchemeBoxTop());
  EXPECT_EQ(PixelColor(shown, 54, lastTop), clBlack);
  EXPECT_EQ(PixelColor(shown, 80, lastTop + 20), clRed);

  // A taller window: the whole schematic still does not fit, the position stays.
  Parent.resize(739, 605);
  QApplication::processEvents();
  EXPECT_EQ(D->Scroll().Position, h - 596);
  EXPECT_EQ(D->Scroll().LargeChange, 596);
}

TEST_F(DiagramsTest, AClickOnABarSelectsAndBringsTheBoxIntoView) {
  LoadFifty();
  ClickBar(40);
  EXPECT_EQ(State.CurrentRange, 40);
  EXPECT_EQ(Selections, 1);
  const Pos t40 = State.Ranges[40].SchemeTop;
  EXPECT_EQ(D->Scroll().Position, t40 + 42 - 396);  // the box's last row + 7 at the bottom
  EXPECT_EQ(D->SchemeBoxTop(), -(t40 + 42 - 396));
  EXPECT_EQ(D->ScrollBar1()->value(), t40 + 42 - 396);

  ClickBar(38);  // in view: no scrolling
  EXPECT_EQ(State.CurrentRange, 38);
  EXPECT_EQ(D->Scroll().Position, t40 + 42 - 396);

  ClickBar(2);  // above: the view starts 8 rows above the box
  EXPECT_EQ(D->Scroll().Position, State.Ranges[2].SchemeTop - 8);
  EXPECT_EQ(Selections, 3);

  // Between the bars nothing is hit.
  QTest::mouseClick(D->PaintBox2(), Qt::LeftButton, {}, QPoint(70, State.Ranges[2].BarBottom + 1));
  EXPECT_EQ(State.CurrentRange, 2);
  EXPECT_EQ(Selections, 3);
}

TEST_F(DiagramsTest, AClickOnTheSchematicHitsTheBandAndAnyButtonWill) {
  LoadFifty();
  const Pos t1 = State.Ranges[1].SchemeTop;
  ClickScheme(t1 + 36);
  EXPECT_EQ(State.CurrentRange, 0);
  ClickScheme(t1 + 35, Qt::RightButton);
  EXPECT_EQ(State.CurrentRange, 1);
  ClickScheme(t1 - 1);
  EXPECT_EQ(State.CurrentRange, 1);
  ClickScheme(State.Ranges[3].SchemeTop, Qt::MiddleButton);
  EXPECT_EQ(State.CurrentRange, 3);
  EXPECT_EQ(Selections, 2);
  EXPECT_EQ(D->Scroll().Position, 0);  // no scrolling from the schematic
}

TEST_F(DiagramsTest, EmptyStateIgnoresClicksAndResetKeepsThePosition) {
  QTest::mouseClick(D->PaintBox2(), Qt::LeftButton, {}, QPoint(70, 100));
  D->FormResize();  // no pair: nothing happens
  EXPECT_FALSE(D->ScrollBar1()->isVisibleTo(&Parent));

  LoadFifty();
  ClickBar(45);
  const Pos kept = D->Scroll().Position;
  ASSERT_GT(kept, 0);
  State.Ranges.clear();
  State.LastRange = -1;
  D->Reset();
  EXPECT_FALSE(D->ScrollBar1()->isVisibleTo(&Parent));
  EXPECT_EQ(D->SchemeBoxHeight(), 1);
  EXPECT_EQ(D->SchemeBoxTop(), 0);
  EXPECT_EQ(D->Scroll().Position, kept);
  const QImage blank = D->PaintBox2()->grab().toImage();
  for (int y = 0; y < blank.height(); y += 7)
    for (int x = 0; x < blank.width(); x += 5) ASSERT_EQ(PixelColor(blank, x, y), clWhite);
  QTest::mouseClick(D->PaintBox1(), Qt::LeftButton, {}, QPoint(70, 0));
  EXPECT_EQ(Selections, 1);

  // The next, shorter comparison opens at the kept position pulled back.
  LoadFifty();
  State.Ranges.resize(8);
  FinishTable(State);
  Load();
  EXPECT_EQ(D->Scroll().Position, SchemeHeight(State) - 396);
}

TEST_F(DiagramsTest, SchematicTallerThanAnIntScrollsInLargerUnits) {
  LoadFifty();
  const Pos h = Pos{3} << 31;  // beyond what a QScrollBar holds
  D->SetSchemeHeight(h);
  D->FormResize();
  EXPECT_EQ(D->Scroll().Max, h - 1);
  EXPECT_LT(D->ScrollBar1()->maximum(), h - 396);
  D->ScrollBar1()->setValue(D->ScrollBar1()->maximum());
  EXPECT_EQ(D->Scroll().Position, h - 396);  // the end exactly
  D->SetScrollPosition(h - 1000);
  EXPECT_EQ(D->SchemeBoxTop(), -(h - 1000));
  const QImage shown = D->PaintBox1()->grab().toImage();
  EXPECT_EQ(PixelColor(shown, 15, 100), clBlack);  // the column's side, far down
  EXPECT_EQ(PixelColor(shown, 30, 100), clLime);
}

// A turn of the wheel by Delta (120 a notch; fine wheels send parts of one) over W.
void Wheel(QWidget* W, int Delta, Qt::KeyboardModifiers Modifiers = Qt::NoModifier,
           bool Horizontal = false) {
  const QPointF At(W->width() / 2.0, W->height() / 2.0);
  QWheelEvent E(At, W->mapToGlobal(At), QPoint(), Horizontal ? QPoint(Delta, 0) : QPoint(0, Delta),
                Qt::NoButton, Modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(W, &E);
}

TEST_F(DiagramsTest, TheWheelScrollsTheSchematicByTheDesktopsLinesInRanges) {
  Wheel(D->PaintBox1(), -120);  // no pair: nothing to scroll
  EXPECT_EQ(D->Scroll().Position, 0);

  LoadFifty();
  const Pos end = SchemeHeight(State) - 396;
  const Pos notch = QApplication::wheelScrollLines() * kSchemePitch;  // 3 ranges by default
  const Pos page = D->Panel1()->contentsRect().height();
  struct Turn {
    const char* What;
    bool OverScrollBar;
    std::vector<int> Deltas;
    Pos From, To;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
    bool Horizontal = false;
  };
  const Turn Turns[] = {
      {"a notch down", false, {-120}, 0, notch},
      {"a notch up", false, {120}, 2 * notch, notch},
      {"up at the top", false, {120}, 0, 0},
      {"down at the end", false, {-120}, end, end},
      {"three notches in one event", false, {-360}, 0, 3 * notch},
      {"thirds of a notch add up", false, {-40, -40}, 0, 0},
      {"...to a whole one", false, {-40, -40, -40}, 0, notch},
      {"a notch and a half, then the other half", false, {-180, -60}, 0, 2 * notch},
      {"turning back drops the part", false, {-100, 30, -100}, 0, 0},
      {"over the scroll bar as well", true, {-120}, 0, notch},
      {"with Shift a page", false, {-120}, 0, page, Qt::ShiftModifier},
      {"with Shift a page up", false, {120}, 2 * page, page, Qt::ShiftModifier},
      {"with Shift turned sideways by the desktop", false, {-120}, 0, page, Qt::ShiftModifier, true},
      {"sideways without Shift: nothing", false, {-120}, 0, 0, Qt::NoModifier, true},
  };
  for (const Turn& T : Turns) {
    D->Reset();  // forgets a part of a notch the case before left
    Load();
    D->SetScrollPosition(T.From);
    for (int Delta : T.Deltas)
      Wheel(T.OverScrollBar ? D->ScrollBar1() : D->PaintBox1(), Delta, T.Modifiers, T.Horizontal);
    EXPECT_EQ(D->Scroll().Position, T.To) << T.What;
    EXPECT_EQ(D->SchemeBoxTop(), -T.To) << T.What;
  }
}

TEST_F(DiagramsTest, ANotchMovesThreeRangesInLargerUnitsToo) {
  LoadFifty();
  for (Pos Height : {SchemeHeight(State), Pos{3} << 31}) {
    D->SetSchemeHeight(Height);
    D->FormResize();
    D->SetScrollPosition(0);
    Wheel(D->PaintBox1(), -120);
    EXPECT_EQ(D->Scroll().Position, QApplication::wheelScrollLines() * kSchemePitch) << Height;
  }
}

// With MIRVANTA_DIAGRAMS_SCREENSHOT naming a PNG file: both diagrams for a sample pair.
TEST_F(DiagramsTest, Screenshot) {
  const QString path = qEnvironmentVariable("MIRVANTA_DIAGRAMS_SCREENSHOT");
  if (path.isEmpty()) GTEST_SKIP() << "no file named";
  State.FileLength = 600000;
  const Pos starts[] = {0, 2000, 2100, 40000, 46000, 150000, 300000, 300050, 300090, 420000, 555000, 599000};
  const Pos lengths[] = {16, 64, 3, 5000, 1, 20000, 10, 12, 1, 30000, 4096, 1000};
  for (int i = 0; i < 12; ++i) {
    TRange r;
    r.Start = starts[i];
    r.Length = lengths[i];
    r.Applied = i == 3 || i == 5 || i == 7;
    State.Ranges.push_back(r);
  }
  FinishTable(State);
  State.CurrentRange = 0;
  Load();
  ClickBar(9);  // selects range 10 and scrolls its box into view
  QPalette p = Parent.palette();
  p.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  Parent.setPalette(p);
  Parent.setAutoFillBackground(true);
  ASSERT_TRUE(Parent.grab(QRect(380, 0, 359, 405)).save(path));
}

// A small real pair on disk: the toggles write file 1.
class ToggleTest : public DiagramsTest {
 protected:
  ToggleTest() {
    // The second range lies far from the first: a bulk command writes them apart.
    std::string a(12000, 'a'), b = a;
    b[100] = b[101] = 'b';
    b[9000] = 'b';
    std::ofstream(Dir / "1.bin", std::ios::binary) << a;
    std::ofstream(Dir / "2.bin", std::ios::binary) << b;
  }
  ~ToggleTest() override {
    FakePrompts ui(FakePrompts::Otherwise::Decline);
    if (State.LastRange >= 0) ClosePair(State, ui, [] {});
  }
  char ByteOfFile1(Pos At) {
    std::ifstream f(Dir / "1.bin", std::ios::binary);
    f.seekg(At);
    return static_cast<char>(f.get());
  }
  TempDir Dir;
};

TEST_F(ToggleTest, ClickingTheSelectedRangeWritesAndRestoresIt) {
  FakePrompts ui(FakePrompts::Otherwise::Decline);
  ASSERT_TRUE(ScanDifferences(State, ui, Dir / "1.bin", Dir / "2.bin", 0));
  ASSERT_EQ(State.LastRange, 1);
  Load();
  ClickBar(1);  // selects only
  EXPECT_EQ(State.CurrentRange, 1);
  EXPECT_FALSE(State.Ranges[1].Applied);
  EXPECT_EQ(ByteOfFile1(9000), 'a');
  ClickBar(1);  // writes file 2's bytes
  EXPECT_TRUE(State.Ranges[1].Applied);
  EXPECT_EQ(ByteOfFile1(9000), 'b');
  const TRange& r = State.Ranges[1];
  QImage bars = D->PaintBox2()->grab().toImage();
  EXPECT_EQ(PixelColor(bars, 30, r.BarTop), clRed);  // the bar moved into the column
  EXPECT_EQ(PixelColor(bars, 70, r.BarTop), clWhite);

  D->SelectRange(1);  // the keyboard's way: restores
  EXPECT_FALSE(State.Ranges[1].Applied);
  EXPECT_EQ(ByteOfFile1(9000), 'a');
  bars = D->PaintBox2()->grab().toImage();
  EXPECT_EQ(PixelColor(bars, 70, r.BarTop), clRed);

  // A double click on a range not selected: two mouse-downs select and toggle it.
  // The system delivers press, release, double click, release.
  const QPoint at(70, State.Ranges[0].BarTop);
  QTest::mouseClick(D->PaintBox2(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(D->PaintBox2(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(D->PaintBox2(), Qt::LeftButton, {}, at);
  EXPECT_EQ(State.CurrentRange, 0);
  EXPECT_TRUE(State.Ranges[0].Applied);
  EXPECT_EQ(ByteOfFile1(100), 'b');
  ClickScheme(State.Ranges[0].SchemeTop + 10);  // and the schematic toggles it back
  EXPECT_FALSE(State.Ranges[0].Applied);
  EXPECT_EQ(ByteOfFile1(100), 'a');

  // A bulk command behind the diagrams' back, then RepaintDiagrams.
  ToggleAllRanges(State);
  D->RepaintDiagrams();
  bars = D->PaintBox2()->grab().toImage();
  EXPECT_EQ(PixelColor(bars, 30, State.Ranges[0].BarTop), clRed);
  EXPECT_EQ(PixelColor(bars, 30, r.BarTop), clRed);
  EXPECT_EQ(PixelColor(bars, 70, r.BarTop), clWhite);
}

TEST_F(ToggleTest, BarsShowWhatABulkCommandDidBeforeItFailed) {
  FakePrompts ui(FakePrompts::Otherwise::Decline);
  ASSERT_TRUE(ScanDifferences(State, ui, Dir / "1.bin", Dir / "2.bin", 0));
  ASSERT_EQ(State.LastRange, 1);
  Load();
  // The second range's write fails: the first stays applied, and the command
  // ends before its repaint.
  int writes = 0;
  ByteFile::SetFaultHook([&](ByteFile::Op Op, const ByteFile& F) {
    return Op == ByteFile::Op::Write && &F == &State.File1 && ++writes == 2 ? EIO : 0;
  });
  EXPECT_THROW(ToggleAllRanges(State), EInOutError);
  ByteFile::SetFaultHook(nullptr);
  ASSERT_TRUE(State.Ranges[0].Applied);
  ASSERT_FALSE(State.Ranges[1].Applied);
  EXPECT_EQ(ByteOfFile1(100), 'b');

  // The next paint, by the window or by a click that selects, shows it.
  const TRange& r0 = State.Ranges[0];
  QImage bars = D->PaintBox2()->grab().toImage();
  EXPECT_EQ(PixelColor(bars, 30, r0.BarTop), clRed);
  EXPECT_EQ(PixelColor(bars, 70, r0.BarTop), clWhite);
  ClickScheme(State.Ranges[1].SchemeTop + 10);
  EXPECT_EQ(State.CurrentRange, 1);
  bars = D->PaintBox2()->grab().toImage();
  EXPECT_EQ(PixelColor(bars, 30, r0.BarTop), clRed);
  EXPECT_EQ(PixelColor(bars, 70, State.Ranges[1].BarTop), clRed);
}

// The bars and their index are built while the pair loads, window by window.
// FormResize takes them when the panel is still the one they were built for and
// computes them anew when it is not; either way the diagram is the one a full
// FormResize paints, and clicks land on the bars it shows.
TEST_F(ToggleTest, BarsBuiltDuringTheLoadAreTheOnesFormResizeComputes) {
  struct WindowReset {
    ~WindowReset() { SetScanWindow(0); }
  } reset;
  SetScanWindow(4096);  // the ranges come in many runs
  std::string a(300000, 'a'), b = a;
  for (std::size_t i = 50; i < b.size(); i += i % 7 == 0 ? 3 : 211) b[i] = 'b';
  std::ofstream(Dir / "1.bin", std::ios::binary | std::ios::trunc) << a;
  std::ofstream(Dir / "2.bin", std::ios::binary | std::ios::trunc) << b;
  FakePrompts ui(FakePrompts::Otherwise::Decline);
  for (int grow : {0, 41}) {
    SCOPED_TRACE("panel grown by " + std::to_string(grow));
    Parent.resize(739, 405);
    ASSERT_TRUE(ScanDifferences(State, ui, Dir / "1.bin", Dir / "2.bin", 0));
    ASSERT_GT(State.LastRange, 1000);
    EXPECT_NE(State.Ranges.back().BarTop, 0) << "no bars computed during the load";
    if (grow) Parent.resize(739, 405 + grow);  // before the window takes the pair
    Load();
    const QImage shown = D->PaintBox2()->grab().toImage();
    std::vector<std::pair<int, int>> bars;
    for (const TRange& r : State.Ranges) bars.emplace_back(r.BarTop, r.BarBottom);

    D->FormResize();  // everything again, from the table
    EXPECT_EQ(D->PaintBox2()->grab().toImage(), shown);
    for (std::size_t k = 0; k < bars.size(); ++k) {
      const std::pair<int, int> now{State.Ranges[k].BarTop, State.Ranges[k].BarBottom};
      ASSERT_EQ(bars[k], now) << k;
    }

    const TRange& middle = State.Ranges[State.LastRange / 2];
    ClickBar(State.LastRange / 2);
    EXPECT_EQ(State.CurrentRange, BarRangeAt(State, middle.BarTop));
    ASSERT_TRUE(ClosePair(State, ui, [] {}));
    ReleasePair(State);
    D->Reset();
  }
}

}  // namespace
}  // namespace mirvanta::test

// The marks of the selected ranges on both diagrams: where they stand, and that
// every other pixel of either diagram is the same with and without a selection.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "DiagramTestSupport.h"
#include "core/Selection.h"
#include "diagrams/BarIndex.h"
#include "diagrams/BarPainter.h"
#include "diagrams/DiagramLayout.h"
#include "diagrams/SchemePainter.h"
#include "diagrams/SelectionMarks.h"

namespace mirvanta::test {
namespace {

QImage Scheme(const ComparisonState& S, Pos Top, int Rows, bool Marks) {
  QImage image = WhiteImage(204, Rows);
  Canvas c;
  c.Font = {"Courier", -11, clWindowText};
  QPainter p(&image);
  c.Begin(p);
  PaintBox1Paint(c, S, SchemeHeight(S), Top, Rows);
  if (Marks) PaintSchemeSelection(c, S, Top, Rows);
  c.End();
  return image;
}

QImage Bars(const ComparisonState& S, int Panel2Height, bool Marks) {
  QImage image = WhiteImage(125, Panel2Height - 1);
  Canvas c;
  c.Font = {"Estrangelo Edessa", -11, clWindowText};
  BarIndex index;
  index.Rebuild(S);
  QPainter p(&image);
  c.Begin(p);
  PaintBox2Paint(c, S, Panel2Height, index);
  if (Marks) PaintBarSelection(c, S, index);
  c.End();
  return image;
}

// Every pixel of Plain is in Marked too, but for the rows Expected of the mark's
// columns: there Plain is white and Marked shows the mark.
void ExpectOnlyMarksAdded(const QImage& Plain, const QImage& Marked, const std::set<int>& Expected) {
  ASSERT_EQ(Plain.size(), Marked.size());
  int differing = 0;
  for (int y = 0; y < Plain.height(); ++y)
    for (int x = 0; x < Plain.width(); ++x) {
      const bool mark = x >= kMarkLeft && x < kMarkRight && Expected.count(y);
      if (mark) {
        EXPECT_EQ(PixelColor(Plain, x, y), clWhite) << x << "," << y;
        EXPECT_EQ(PixelColor(Marked, x, y), kSelectionMark) << x << "," << y;
      } else if (Plain.pixel(x, y) != Marked.pixel(x, y) && ++differing <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << " changed";
      }
    }
  EXPECT_EQ(differing, 0);
}

TEST(SelectionMarks, BesideTheSelectedBoxesOnlyInTheMargin) {
  struct Case {
    const char* Name;
    Pos Top;
    Pos Current;
  };
  // Boxes left and right of the column, the current range's stripe beside a
  // marked box, a scrolled paint that cuts a box at either edge.
  const Case cases[] = {{"top", 0, 1}, {"scrolled", -60, 2}, {"cut at the bottom", -150, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    ComparisonState s;
    SetRanges(s, 300, {{0, 3}, {20, 4, true}, {100, 10}, {150, 5, true}, {290, 10}});
    s.CurrentRange = k.Current;
    ResetSelection(s);
    for (Pos i : {1, 2, 4}) SetSelected(s, i, true);
    const int rows = 250;
    std::set<int> expected;
    for (Pos i : {1, 2, 4})
      for (Pos y = s.Ranges[i].SchemeTop; y < s.Ranges[i].SchemeTop + 35; ++y)
        if (y + k.Top >= 0 && y + k.Top < rows) expected.insert(static_cast<int>(y + k.Top));
    const QImage plain = Scheme(s, k.Top, rows, false);
    ExpectOnlyMarksAdded(plain, Scheme(s, k.Top, rows, true), expected);
    // Nothing selected: the very picture of the diagram.
    ClearSelection(s);
    EXPECT_EQ(Scheme(s, k.Top, rows, true), plain);
  }
}

TEST(SelectionMarks, BesideTheRowsOfSelectedBarsWhereBarsCrowd) {
  // Bars that share rows, in every mix of states; each selected bar marks its
  // rows and one more above and below, whatever its neighbours are.
  std::mt19937 rng(7);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    ComparisonState s;
    s.FileLength = 0;
    Pos start = rng() % 1000;
    const int count = 50 + static_cast<int>(rng() % 3000);
    for (int i = 0; i < count; ++i) {
      TRange r;
      r.Start = start;
      r.Length = 1 + (rng() % 5 == 0 ? rng() % 40000 : rng() % 40);
      r.Applied = rng() % 3 == 0;
      s.Ranges.push_back(r);
      start += r.Length + 1 + (rng() % 7 == 0 ? rng() % 300000 : rng() % 60);
    }
    s.FileLength = start;
    FinishTable(s);
    s.CurrentRange = rng() % count;
    ComputeBars(s, 400);
    ResetSelection(s);
    std::set<int> expected;
    const int picks = round == 0 ? count : 1 + static_cast<int>(rng() % 20);  // all, or a few
    for (int k = 0; k < picks; ++k) {
      const Pos i = round == 0 ? k : rng() % count;
      SetSelected(s, i, true);
      for (int y = s.Ranges[i].BarTop - 1; y <= s.Ranges[i].BarBottom; ++y) expected.insert(y);
    }
    ExpectOnlyMarksAdded(Bars(s, 400, false), Bars(s, 400, true), expected);
  }
}

TEST(SelectionMarks, NothingSelectedOrNothingLoadedDrawsNothing) {
  ComparisonState s;
  SetRanges(s, 1000, {{10, 5}, {500, 20, true}});
  ComputeBars(s, 400);
  ResetSelection(s);
  EXPECT_EQ(Bars(s, 400, true), Bars(s, 400, false));
  SelectAll(s);
  s.LastRange = -1;  // let go: the marks left behind are not drawn
  EXPECT_EQ(Bars(s, 400, true), WhiteImage(125, 399));
}

}  // namespace
}  // namespace mirvanta::test

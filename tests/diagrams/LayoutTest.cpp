// Geometry without widgets: heights, bands, bars, scrolling.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "DiagramTestSupport.h"
#include "diagrams/DiagramLayout.h"

namespace mirvanta::test {
namespace {

TEST(SchemeHeight, LeavesOutTheColumnBeforeAndAfterWhereRangesTouchTheFileEnds) {
  struct Case {
    Pos FileLength, FirstStart, LastStart, LastLength;
    int Ranges;
    Pos Height;
  } cases[] = {
      {100, 0, 0, 100, 1, 50},     // one range, the whole file: box and column coincide
      {100, 5, 5, 10, 1, 118},     // column above and below
      {100, 0, 90, 10, 2, 118},    // first at byte 0, last to the end: 8+68+35+7
      {100, 5, 90, 10, 2, 152},    // 8+34+68+35+7
      {100, 5, 80, 10, 2, 186},    // 8+34+68+35+34+7
      {100, 0, 80, 10, 3, 220},    // 8+68+68+35+34+7
  };
  for (const Case& c : cases) {
    ComparisonState s;
    s.FileLength = c.FileLength;
    s.Ranges.resize(c.Ranges);
    s.Ranges.front().Start = c.FirstStart;
    s.Ranges.front().Length = 1;
    s.Ranges.back().Start = c.LastStart;
    s.Ranges.back().Length = c.LastLength;
    FinishTable(s);
    EXPECT_EQ(SchemeHeight(s), c.Height) << c.FirstStart << " " << c.LastStart << " " << c.Ranges;
  }
}

TEST(SchemeRangeAt, BandIsTheBoxAndTheRowBelowIt) {
  ComparisonState s;
  SetRanges(s, 1000, {{5, 3}, {20, 4}, {100, 1}});  // tops 42, 110, 178
  const struct {
    Pos Y, Range;
  } cases[] = {{0, -1}, {41, -1}, {42, 0}, {76, 0}, {77, 0}, {78, -1}, {109, -1},
               {110, 1}, {145, 1}, {146, -1}, {178, 2}, {213, 2}, {214, -1}, {100000, -1}};
  for (const auto& c : cases) EXPECT_EQ(SchemeRangeAt(s, c.Y), c.Range) << c.Y;

  ComparisonState empty;
  EXPECT_EQ(SchemeRangeAt(empty, 50), -1);
}

TEST(SchemeRangeAt, AgreesWithTheWalkFromTheLastRangeOnAnyIncreasingTops) {
  // Tops off the pitch, so that the first guess is wrong both ways.
  ComparisonState s;
  SetRanges(s, 1000, {{1, 1}, {3, 1}, {5, 1}, {7, 1}, {9, 1}, {11, 1}, {13, 1}});
  const Pos tops[] = {8, 20, 60, 500, 520, 1000, 1036};
  for (std::size_t i = 0; i < std::size(tops); ++i) s.Ranges[i].SchemeTop = tops[i];
  for (Pos y = -5; y < 1200; ++y) {
    Pos walk = -1;
    for (Pos i = s.LastRange; i >= 0; --i)
      if (s.Ranges[i].SchemeTop <= y) {
        walk = y <= s.Ranges[i].SchemeTop + 35 ? i : -1;
        break;
      }
    ASSERT_EQ(SchemeRangeAt(s, y), walk) << y;
  }
}

TEST(DrawingHeight, IsTheLargestMultipleOfTwentyNotAboveThePanelLessEighteen) {
  EXPECT_EQ(DrawingHeight(400), 380);
  EXPECT_EQ(DrawingHeight(437), 400);
  EXPECT_EQ(DrawingHeight(438), 420);
  EXPECT_EQ(DrawingHeight(437) / 20, 20);
  EXPECT_EQ(DrawingHeight(438) / 20, 21);
}

TEST(ComputeBars, RoundsHalvesToTheEvenRow) {
  // 380 drawing rows: scale 758 / 379 = 2 bytes a row exactly.
  ComparisonState s;
  SetRanges(s, 758, {{5, 1}, {7, 2}, {9, 3}, {13, 745}});
  ComputeBars(s, 400);
  EXPECT_EQ(s.Ranges[0].BarTop, 11);     // 2.5 -> 2
  EXPECT_EQ(s.Ranges[0].BarBottom, 12);  // 3.0 -> 3
  EXPECT_EQ(s.Ranges[1].BarTop, 13);     // 3.5 -> 4
  EXPECT_EQ(s.Ranges[1].BarBottom, 13 + 1);  // 4.5 -> 4: same row, made one row high
  EXPECT_EQ(s.Ranges[2].BarTop, 13);     // 4.5 -> 4
  EXPECT_EQ(s.Ranges[2].BarBottom, 15);  // 6.0
  EXPECT_EQ(s.Ranges[3].BarTop, 15);     // 6.5 -> 6
  EXPECT_EQ(s.Ranges[3].BarBottom, 388); // 379: the column's bottom outline row
}

TEST(ComputeBars, WholeFileFillsTheColumnAndATinyRangeIsOneRowHigh) {
  ComparisonState whole;
  SetRanges(whole, 12345, {{0, 12345}});
  ComputeBars(whole, 400);
  EXPECT_EQ(whole.Ranges[0].BarTop, 9);
  EXPECT_EQ(whole.Ranges[0].BarBottom, 388);

  ComparisonState tiny;
  SetRanges(tiny, 1000000, {{500000, 1}});
  ComputeBars(tiny, 400);
  EXPECT_EQ(tiny.Ranges[0].BarBottom, tiny.Ranges[0].BarTop + 1);

  ComparisonState taller;  // a taller panel: the same range lower down
  SetRanges(taller, 1000, {{500, 1}});
  ComputeBars(taller, 438);  // 420 rows, scale 1000 / 419
  EXPECT_EQ(taller.Ranges[0].BarTop, 209 + 9 + 1);  // 209.5 -> 210
}

TEST(ComputeBars, EveryPositionRoundsAsTheExtendedQuotient) {
  // Every position of small files, and a stretch around each row's half of huge
  // ones, where a quotient in less precision could round the other way.
  struct Case {
    Pos FileLength, From, To;
    int Panel;
  } cases[] = {
      {758, 0, 758, 400},           {1000, 0, 1000, 438},
      {999983, 0, 999983, 400},     {12345, 0, 12345, 65540},
      {(Pos{1} << 40) + 7, 0, 0, 400},  {(Pos{3} << 45) - 1, 0, 0, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("file length " + std::to_string(c.FileLength));
    const int n = DrawingHeight(c.Panel) - 1;
    const double scale = static_cast<double>(static_cast<long double>(c.FileLength) / n);
    std::vector<Pos> positions;
    for (Pos p = c.From; p < c.To; ++p) positions.push_back(p);
    for (int row = 0; c.To == 0 && row < n; row += 7) {
      const Pos half = static_cast<Pos>((row + 0.5L) * static_cast<long double>(scale));
      for (Pos p = half - 3; p <= half + 3; ++p) positions.push_back(p);
    }
    std::vector<TRange> table(positions.size());
    for (std::size_t i = 0; i < table.size(); ++i) table[i].Start = positions[i];
    ComputeBarsOf(table.data(), static_cast<Pos>(table.size()), c.FileLength, c.Panel);
    int wrong = 0;
    for (std::size_t i = 0; i < table.size() && wrong < 5; ++i) {
      const Pos want = std::llrint(static_cast<long double>(positions[i]) / scale) + 9;
      if (table[i].BarTop != want) {
        ADD_FAILURE() << "position " << positions[i] << ": row " << table[i].BarTop << ", not " << want;
        ++wrong;
      }
    }
  }
}

TEST(ComputeBars, ARowThatDoesNotFitSixteenBitsIsAnError) {
  ComparisonState s;
  SetRanges(s, 1000, {{990, 10}});  // ends on row 69979 + 9
  EXPECT_THROW(ComputeBars(s, 70000), std::range_error);
  EXPECT_NO_THROW(ComputeBars(s, 65540));  // ends on row 65519 + 9
}

TEST(BarRangeAt, HitsTheRowsABarIsDrawnOnAndTheHigherIndexWinsASharedRow) {
  ComparisonState s;
  SetRanges(s, 1000000, {{1000, 1}, {1001, 1}, {500000, 100000}});
  ComputeBars(s, 400);
  const TRange &a = s.Ranges[0], &b = s.Ranges[1], &c = s.Ranges[2];
  ASSERT_EQ(a.BarTop, b.BarTop);  // both round to the same row
  EXPECT_EQ(BarRangeAt(s, a.BarTop), 1);
  EXPECT_EQ(BarRangeAt(s, a.BarTop - 1), -1);
  EXPECT_EQ(BarRangeAt(s, b.BarBottom), -1);
  EXPECT_EQ(BarRangeAt(s, c.BarTop), 2);
  EXPECT_EQ(BarRangeAt(s, c.BarBottom - 1), 2);
  EXPECT_EQ(BarRangeAt(s, c.BarBottom), -1);
  ComparisonState empty;
  EXPECT_EQ(BarRangeAt(empty, 100), -1);
}

TEST(SchemeScroll, SetUpClampAndTheLargestPosition) {
  SchemeScroll s;
  SetUpSchemeScroll(s, 396, 1000);
  EXPECT_TRUE(s.Visible);
  EXPECT_EQ(s.Max, 999);
  EXPECT_EQ(s.PageSize, 396);
  EXPECT_EQ(s.LargeChange, 396);
  EXPECT_EQ(LargestScrollPosition(s), 604);
  s.Position = 604 + s.SmallChange;  // an arrow at the end
  EXPECT_TRUE(ClampScrollPosition(s));
  EXPECT_EQ(s.Position, 604);
  EXPECT_FALSE(ClampScrollPosition(s));

  // A smaller schematic keeps the position until the pull-back.
  s.Position = 600;
  SetUpSchemeScroll(s, 396, 500);
  EXPECT_EQ(s.Position, 499);
  ClampScrollPosition(s);
  EXPECT_EQ(s.Position, 104);

  // It fits: back to the top, hidden.
  SetUpSchemeScroll(s, 396, 396);
  EXPECT_FALSE(s.Visible);
  EXPECT_EQ(s.Position, 0);
}

TEST(SchemeScroll, IntoViewWithTheFiguresMargins) {
  SchemeScroll s;
  SetUpSchemeScroll(s, 396, 5000);
  s.Position = 1000;
  EXPECT_EQ(ScrollIntoView(s, 1007), 999);              // above: start 8 rows over the box
  EXPECT_EQ(ScrollIntoView(s, 1008), std::nullopt);     // just in view
  EXPECT_EQ(ScrollIntoView(s, 1000 + 396 - 42), std::nullopt);
  EXPECT_EQ(ScrollIntoView(s, 1000 + 396 - 41), 1001);  // its last row + 7 at the bottom
  EXPECT_EQ(ScrollIntoView(s, 3000), 3000 + 42 - 396);
}

}  // namespace
}  // namespace mirvanta::test

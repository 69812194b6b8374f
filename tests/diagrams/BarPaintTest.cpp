// The absolute diagram painted into an image of PaintBox2's size and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "DiagramTestSupport.h"
#include "diagrams/BarIndex.h"
#include "diagrams/BarPainter.h"
#include "diagrams/DiagramLayout.h"

namespace mirvanta::test {
namespace {

constexpr TColor kBlue = 0xDF0000;

struct BarPicture {
  QImage Image;
  std::vector<TextOutCall> Texts;
  Canvas C;

  BarPicture(const ComparisonState& S, int Panel2Height = 400)
      : Image(WhiteImage(125, Panel2Height - 1)) {
    C.Font = {"Estrangelo Edessa", -11, clWindowText};
    C.TextLog = &Texts;
    BarIndex index;
    index.Rebuild(S);
    QPainter p(&Image);
    C.Begin(p);
    PaintBox2Paint(C, S, Panel2Height, index);
    C.End();
  }
  TColor At(int X, int Y) const { return PixelColor(Image, X, Y); }
};

TextOutCall Label(int X, int Y, const std::string& Text) {
  return {X, Y, Text, "Estrangelo Edessa", clMaroon, clWhite};
}

TEST(BarPaint, ColumnRulerAndMiddleMarkAtTheDesignSize) {
  ComparisonState s;
  SetRanges(s, 1000, {{0, 1000}});
  s.CurrentRange = 0;
  ComputeBars(s, 400);
  BarPicture p(s);
  // Column x 15..49 by y 8..388, outlined; the bar of the whole file beside it, 9..387.
  EXPECT_EQ(p.At(15, 200), clBlack);
  EXPECT_EQ(p.At(30, 388), clBlack);
  EXPECT_EQ(p.At(30, 389), clWhite);
  EXPECT_EQ(p.At(30, 100), clLime);
  EXPECT_EQ(p.At(54, 9), clRed);
  EXPECT_EQ(p.At(86, 387), clRed);
  EXPECT_EQ(p.At(87, 200), clWhite);
  EXPECT_EQ(p.At(70, 8), clWhite);
  EXPECT_EQ(p.At(70, 388), clWhite);

  // Top tick x 50..56; short ticks x 47..51 and long ones x 42..56 every 19 rows.
  EXPECT_EQ(p.At(50, 8), clBlack);
  EXPECT_EQ(p.At(56, 8), clBlack);
  EXPECT_EQ(p.At(57, 8), clWhite);
  for (int k = 1; k <= 20; ++k) {
    if (k == 10) continue;  // the middle mark, below
    const int y = 8 + 19 * k;
    const bool longTick = k % 2 == 0;
    EXPECT_EQ(p.At(longTick ? 42 : 47, y), clBlack) << y;
    EXPECT_EQ(p.At(longTick ? 41 : 46, y), k == 20 ? clBlack : clLime) << y;
    EXPECT_EQ(p.At(51, y), clBlack) << y;
    EXPECT_EQ(p.At(52, y), longTick ? clBlack : clWhite) << y;
    if (longTick) {
      EXPECT_EQ(p.At(56, y), clBlack) << y;
    }
    EXPECT_EQ(p.At(57, y), k == 20 ? clWhite : clRed) << y;  // into the bar as far as the tick goes
  }
  // Middle mark at 198, x 33..65 (over the long tick there).
  EXPECT_EQ(p.At(33, 198), clBlack);
  EXPECT_EQ(p.At(65, 198), clBlack);
  EXPECT_EQ(p.At(66, 198), clRed);
  EXPECT_EQ(p.At(32, 198), clLime);
  EXPECT_EQ(p.At(30, 197), clLime);

  // The number right of the bar, its top 4 rows above the bar's middle row.
  EXPECT_EQ(p.Texts, std::vector<TextOutCall>{Label(92, (9 + 388) / 2 - 4, "1")});
  // Stripe over the whole bar.
  EXPECT_EQ(p.At(7, 9), kBlue);
  EXPECT_EQ(p.At(5, 200), kBlue);
  EXPECT_EQ(p.At(9, 387), kBlue);
  EXPECT_EQ(p.At(4, 200), clWhite);
  EXPECT_EQ(p.C.Brush.Color, clWhite);
  EXPECT_EQ(p.C.Pen.Color, clBlack);
  EXPECT_EQ(p.C.Pen.Width, 1);
  EXPECT_EQ(p.C.Font.Color, clMaroon);
}

TEST(BarPaint, AppliedBarsFillTheColumnInsideAndTheirNumbersStandAt54) {
  ComparisonState s;
  SetRanges(s, 758, {{100, 100, true}, {400, 100, false}});
  s.CurrentRange = 1;
  ComputeBars(s, 400);  // two bytes a row: rows 59..108 and 209..258
  BarPicture p(s);
  EXPECT_EQ(p.At(16, 59), clRed);
  EXPECT_EQ(p.At(48, 108), clRed);
  EXPECT_EQ(p.At(15, 80), clBlack);
  EXPECT_EQ(p.At(49, 80), clBlack);
  EXPECT_EQ(p.At(30, 58), clLime);
  EXPECT_EQ(p.At(30, 109), clLime);
  EXPECT_EQ(p.At(60, 80), clWhite);
  EXPECT_EQ(p.At(54, 209), clRed);
  EXPECT_EQ(p.At(86, 258), clRed);
  EXPECT_EQ(p.At(54, 259), clWhite);
  EXPECT_EQ(p.At(30, 230), clLime);
  const std::vector<TextOutCall> labels = {Label(54, (59 + 109) / 2 - 4, "1"),
                                           Label(92, (209 + 259) / 2 - 4, "2")};
  EXPECT_EQ(p.Texts, labels);
  EXPECT_EQ(p.At(7, 230), kBlue);
  EXPECT_EQ(p.At(7, 80), clWhite);
}

// The ruler's step for the panels the tests use, worked out by hand: the drawing height
// is the largest multiple of 20 that leaves 18 rows of the panel, a step its twentieth.
int RulerStep(int Panel2Height) {
  switch (Panel2Height) {
    case 400: return 19;  // 382 rows: 380
    case 437: return 20;  // 419 rows: 400
    case 438: return 21;  // 420 rows: 420
    case 600: return 29;  // 582 rows: 580
  }
  ADD_FAILURE() << "no ruler step worked out for a panel of " << Panel2Height;
  return 0;
}

TEST(BarPaint, TallerPanelsGiveLongerRulerSteps) {
  for (int panel : {437, 438}) {
    ComparisonState s;
    SetRanges(s, 1000, {{10, 10}});
    ComputeBars(s, panel);
    BarPicture p(s, panel);
    const int step = RulerStep(panel);
    EXPECT_EQ(p.At(42, 8 + 20 * step), clBlack) << panel;
    EXPECT_EQ(p.At(47, 8 + 19 * step), clBlack) << panel;
    EXPECT_EQ(p.At(33, 8 + 10 * step), clBlack) << panel;
    EXPECT_EQ(p.At(30, 8 + 20 * step + 1), clWhite) << panel;
  }
}

// Pixels X1..X2 by Y1..Y2, both ends included.
void Span(Canvas& C, TColor Color, int X1, int X2, int Y1, int Y2) {
  C.Brush.Color = Color;
  C.FillRect(X1, Y1, X2 + 1, Y2 + 1);
}

// The absolute diagram drawn one range after the other, its column and ruler as the
// pixel spans measured at the design size (ColumnRulerAndMiddleMarkAtTheDesignSize),
// with the ruler's step worked out for the panel's height.
void ReferenceBars(Canvas& C, const ComparisonState& S, int Panel2Height) {
  const int step = RulerStep(Panel2Height);
  const int bottom = 8 + 20 * step;
  Span(C, clLime, 16, 48, 9, bottom - 1);
  for (const int y : {8, bottom}) Span(C, clBlack, 15, 49, y, y);
  for (const int x : {15, 49}) Span(C, clBlack, x, x, 8, bottom);
  for (Pos i = 0; i <= S.LastRange; ++i) {
    const TRange& r = S.Ranges[i];
    Span(C, clRed, r.Applied ? 16 : 54, r.Applied ? 48 : 86, r.BarTop, r.BarBottom - 1);
  }
  Span(C, clBlack, 50, 56, 8, 8);
  for (int k = 1; k <= 20; ++k) {
    const int y = 8 + k * step;
    if (k % 2 == 0)
      Span(C, clBlack, 42, 56, y, y);
    else
      Span(C, clBlack, 47, 51, y, y);
  }
  Span(C, clBlack, 33, 65, 8 + 10 * step, 8 + 10 * step);
  C.Brush.Color = clWhite;
  C.Font.Color = clMaroon;
  for (Pos i = 0; i <= S.LastRange; ++i) {
    const TRange& r = S.Ranges[i];
    C.TextOut(r.Applied ? 54 : 92, (r.BarTop + r.BarBottom) / 2 - 4, std::to_string(i + 1));
  }
  C.Pen.Color = 0xDF0000;
  C.Pen.Width = 5;
  C.MoveTo(7, S.Ranges[S.CurrentRange].BarTop);
  C.LineTo(7, S.Ranges[S.CurrentRange].BarBottom);
  C.Pen.Color = clBlack;
  C.Pen.Width = 1;
}

QImage ReferencePicture(const ComparisonState& S, int Panel2Height) {
  QImage image = WhiteImage(125, Panel2Height - 1);
  Canvas c;
  c.Font = {"Estrangelo Edessa", -11, clWindowText};
  QPainter painter(&image);
  c.Begin(painter);
  ReferenceBars(c, S, Panel2Height);
  c.End();
  return image;
}

// Pairs from a handful of ranges to a few thousand, spread evenly or in
// clusters, so that bars and numbers share rows in every mix of states.
void RandomPair(ComparisonState& s, std::mt19937& Rng, int Ranges, int Cluster, int AppliedPercent) {
  Pos start = Rng() % 3 == 0 ? 0 : Rng() % 5000;
  for (int i = 0; i < Ranges; ++i) {
    TRange r;
    r.Start = start;
    r.Length = 1 + (Rng() % 4 == 0 ? Rng() % 20000 : Rng() % 30);
    r.Applied = static_cast<int>(Rng() % 100) < AppliedPercent;
    s.Ranges.push_back(r);
    const bool far = Cluster == 0 || Rng() % Cluster == 0;
    start += r.Length + 1 + (far ? Rng() % 400000 : Rng() % 50);
  }
  s.FileLength = start + (Rng() % 2 ? 0 : Rng() % 100000);
  FinishTable(s);
  s.CurrentRange = Rng() % Ranges;
}

TEST(BarPaint, RowByRowPictureEqualsTheOneDrawnRangeByRange) {
  std::mt19937 rng(2024);
  const struct {
    int Ranges, Cluster, AppliedPercent, Panel;
  } cases[] = {
      {1, 0, 0, 400},     {2, 0, 100, 400},   {7, 0, 50, 400},    {40, 0, 50, 400},
      {300, 0, 0, 400},   {300, 5, 50, 400},  {1000, 20, 10, 400}, {1000, 0, 90, 437},
      {2500, 50, 50, 400}, {4000, 0, 100, 438}, {4000, 100, 3, 400}, {4000, 1, 50, 600},
  };
  for (const auto& c : cases) {
    for (int round = 0; round < 3; ++round) {
      ComparisonState s;
      RandomPair(s, rng, c.Ranges, c.Cluster, c.AppliedPercent);
      ComputeBars(s, c.Panel);
      const QImage expected = ReferencePicture(s, c.Panel);
      const BarPicture fast(s, c.Panel);
      ASSERT_EQ(fast.Image, expected) << c.Ranges << " ranges, cluster " << c.Cluster << ", "
                                      << c.AppliedPercent << "% applied, round " << round;
    }
  }
}

TEST(BarPaint, ToggledRangesShowAfterTheIndexTakesThemIn) {
  std::mt19937 rng(99);
  ComparisonState s;
  RandomPair(s, rng, 3000, 30, 40);
  ComputeBars(s, 400);
  BarIndex index;
  index.Rebuild(s);
  auto paint = [&] {
    QImage image = WhiteImage(125, 399);
    Canvas c;
    c.Font = {"Estrangelo Edessa", -11, clWindowText};
    QPainter painter(&image);
    c.Begin(painter);
    PaintBox2Paint(c, s, 400, index);
    c.End();
    return image;
  };
  for (int k = 0; k < 200; ++k) {  // one by one, as clicks do
    const Pos i = rng() % 3000;
    s.Ranges[i].Applied = !s.Ranges[i].Applied;
    index.SyncRange(s, i);
  }
  EXPECT_EQ(paint(), ReferencePicture(s, 400));
  for (TRange& r : s.Ranges) r.Applied = !r.Applied;  // as a bulk command does
  s.AppliedChanges += s.Ranges.size();
  index.TakeInApplied(s);
  EXPECT_EQ(paint(), ReferencePicture(s, 400));
}

TEST(BarIndex, LastWithFindsTheHighestIndexOfAStateAcrossWords) {
  ComparisonState s;
  s.Ranges.resize(300);
  for (int i : {0, 5, 63, 64, 130, 299}) s.Ranges[i].Applied = true;
  FinishTable(s);
  BarIndex index;
  index.Rebuild(s);
  EXPECT_EQ(index.LastWith(0, 300, true), 299);
  EXPECT_EQ(index.LastWith(0, 299, true), 130);
  EXPECT_EQ(index.LastWith(0, 130, true), 64);
  EXPECT_EQ(index.LastWith(6, 63, true), -1);
  EXPECT_EQ(index.LastWith(0, 6, true), 5);
  EXPECT_EQ(index.LastWith(0, 300, false), 298);
  EXPECT_EQ(index.LastWith(63, 65, false), -1);
  EXPECT_EQ(index.LastWith(0, 1, false), -1);
}

}  // namespace
}  // namespace mirvanta::test

// The schematic painted into an image of the panel's size and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "DiagramTestSupport.h"
#include "diagrams/DiagramLayout.h"
#include "diagrams/SchemePainter.h"
#include "platform/NumberText.h"

namespace mirvanta::test {
namespace {

// Background of the length figures, background of the gap figures, and the stripe's pen colour, in
// the painter's colour values; tests compare them with the colours read back from the image.
constexpr TColor kPink = 0xDCDCFF, kGreen = 0xDCFFDC, kBlue = 0xDF0000;

// A paint as the paint cycle starts it: the box's font, a white brush.
struct SchemePicture {
  QImage Image;
  std::vector<TextOutCall> Texts;
  Canvas C;

  // Paints the schematic into a white 204-pixel-wide image Rows high, with Top as the scroll
  // offset: 0 shows the top, and -t shows the rows from t down. SchemeHeight supplies the full
  // height that the column's bottom is measured from.
  SchemePicture(const ComparisonState& S, Pos Top = 0, int Rows = 396)
      : Image(WhiteImage(204, Rows)) {
    C.Font = {"Courier", -11, clWindowText};
    // Every TextOut is logged with its position, text, font and brush, so tests check figures
    // exactly instead of reading glyph pixels.
    C.TextLog = &Texts;
    QPainter p(&Image);
    C.Begin(p);
    PaintBox1Paint(C, S, SchemeHeight(S), Top, Rows);
    C.End();
  }
  TColor At(int X, int Y) const { return PixelColor(Image, X, Y); }
  bool Has(const TextOutCall& Call) const {
    return std::find(Texts.begin(), Texts.end(), Call) != Texts.end();
  }
  // Keeps painting order, so a test can compare the gap figures, which are the only texts on the
  // pale green brush, as an ordered list.
  std::vector<TextOutCall> WithBrush(TColor Brush) const {
    std::vector<TextOutCall> out;
    for (const auto& t : Texts)
      if (t.BrushColor == Brush) out.push_back(t);
    return out;
  }
};

// The expected log entry for a figure drawn in black Courier on the given brush; Number is the
// box's one-based index in maroon on red.
TextOutCall Figure(int X, int Y, const std::string& Text, TColor Brush) {
  return {X, Y, Text, "Courier", clBlack, Brush};
}
TextOutCall Number(int X, int Y, const std::string& Text) {
  return {X, Y, Text, "Estrangelo Edessa", clMaroon, clRed};
}

TEST(SchemePaint, ColumnBoxesFiguresAndStripeWhenTheFirstRangeStartsAtByteFive) {
  ComparisonState s;
  // The first range starts at byte 5, so the column runs 34 rows before the first box: 8+34=42,
  // then a pitch of 68 gives 110 and 178. The height is 178+35+34+7=254, with room for the
  // trailing gap.
  SetRanges(s, 200, {{5, 3}, {20, 4}, {100, 10}});  // tops 42, 110, 178; height 254
  SchemePicture p(s);

  // Column x 15..49, y 8..246 outlined in black.
  EXPECT_EQ(p.At(15, 8), clBlack);
  EXPECT_EQ(p.At(49, 246), clBlack);
  EXPECT_EQ(p.At(30, 8), clBlack);
  EXPECT_EQ(p.At(30, 20), clLime);
  EXPECT_EQ(p.At(30, 245), clLime);
  EXPECT_EQ(p.At(30, 247), clWhite);
  EXPECT_EQ(p.At(50, 20), clWhite);
  EXPECT_EQ(p.At(30, 7), clWhite);

  // Boxes right of the column, x 54..88 by SchemeTop .. +34.
  for (int top : {42, 110, 178}) {
    EXPECT_EQ(p.At(54, top), clBlack) << top;
    EXPECT_EQ(p.At(88, top + 34), clBlack) << top;
    EXPECT_EQ(p.At(80, top + 30), clRed) << top;
    EXPECT_EQ(p.At(89, top + 30), clWhite) << top;
    EXPECT_EQ(p.At(80, top + 35), clWhite) << top;
  }

  EXPECT_TRUE(p.Has(Number(58, 46, "1")));
  EXPECT_TRUE(p.Has(Figure(93, 41, "5", clWhite)));
  EXPECT_TRUE(p.Has(Figure(93, 65, "7", clWhite)));
  // Length 3 sits between the start figure (5) and the end figure (5+3-1=7), 16 pixels further
  // right.
  EXPECT_TRUE(p.Has(Figure(109, 53, "3", kPink)));
  EXPECT_TRUE(p.Has(Number(58, 182, "3")));
  EXPECT_TRUE(p.Has(Figure(93, 177, "64", clWhite)));
  EXPECT_TRUE(p.Has(Figure(93, 201, "6D", clWhite)));
  EXPECT_TRUE(p.Has(Figure(109, 189, "A", kPink)));
  // Gap figures on pale green, after every box: before, between, after.
  const std::vector<TextOutCall> gaps = {Figure(109, 19, "5", kGreen), Figure(109, 87, "C", kGreen),
                                         Figure(109, 155, "4C", kGreen),
                                         Figure(109, 223, "5A", kGreen)};
  EXPECT_EQ(p.WithBrush(kGreen), gaps);
  // Four texts for each of the three boxes, then the four gaps, so the gaps come after every box
  // figure and Texts[12] is the first of them.
  EXPECT_EQ(p.Texts.size(), 3u * 4 + 4);
  EXPECT_EQ(p.Texts[12], gaps[0]);
  EXPECT_EQ(p.At(110, 20), kGreen);  // the figures' backgrounds are painted
  EXPECT_EQ(p.At(110, 54), kPink);

  // Selection stripe beside the first box: x 5..9, round ends 2 rows beyond.
  for (int x = 5; x <= 9; ++x) EXPECT_EQ(p.At(x, 60), kBlue) << x;
  EXPECT_EQ(p.At(7, 40), kBlue);
  EXPECT_EQ(p.At(7, 80), kBlue);
  EXPECT_EQ(p.At(7, 81), clWhite);
  EXPECT_EQ(p.At(10, 60), clWhite);
  EXPECT_EQ(p.At(7, 130), clWhite);

  // The canvas as the next paint finds it.
  EXPECT_EQ(p.C.Brush.Color, clWhite);
  EXPECT_EQ(p.C.Pen.Color, clBlack);
  EXPECT_EQ(p.C.Pen.Width, 1);
  EXPECT_EQ(p.C.Font.Name, "Courier");
  EXPECT_EQ(p.C.Font.Color, clBlack);
}

TEST(SchemePaint, FirstRangeAtByteZeroAndLastToTheEnd) {
  ComparisonState s;
  // With byte 0 taken there is no gap above, so the first top is 8. The last range ends at 300, so
  // no gap follows: 212+35+7=254.
  SetRanges(s, 300, {{0, 3}, {20, 4}, {100, 10}, {290, 10}});  // tops 8, 76, 144, 212; height 254
  s.CurrentRange = 2;
  SchemePicture p(s);
  EXPECT_EQ(p.At(54, 8), clBlack);   // the first box flush with the column's top
  EXPECT_EQ(p.At(30, 8), clBlack);
  EXPECT_EQ(p.At(30, 246), clBlack);  // the column ends on the last box's last row
  EXPECT_EQ(p.At(54, 246), clBlack);
  EXPECT_EQ(p.At(30, 247), clWhite);
  // Gaps 20-3=17, 100-24=76 and 290-110=180, the first of them below the first box at row 53.
  const std::vector<TextOutCall> gaps = {Figure(109, 53, "11", kGreen), Figure(109, 121, "4C", kGreen),
                                         Figure(109, 189, "B4", kGreen)};
  EXPECT_EQ(p.WithBrush(kGreen), gaps);
  EXPECT_EQ(p.At(7, 160), kBlue);  // the stripe moved to the third box
  EXPECT_EQ(p.At(7, 30), clWhite);
}

TEST(SchemePaint, ASingleAppliedRangeCoveringTheFileLiesOnTheColumn) {
  ComparisonState s;
  // An applied range is drawn on the column at x 15 instead of 54, so its figures move left by 39.
  // The height is 8+35+7=50.
  SetRanges(s, 64, {{0, 64, true}});
  EXPECT_EQ(SchemeHeight(s), 50);
  SchemePicture p(s, 0, 50);
  EXPECT_EQ(p.At(15, 8), clBlack);
  EXPECT_EQ(p.At(49, 42), clBlack);
  EXPECT_EQ(p.At(40, 38), clRed);  // the box covers the column
  EXPECT_EQ(p.At(54, 30), clWhite);
  EXPECT_TRUE(p.Has(Number(19, 12, "1")));
  EXPECT_TRUE(p.Has(Figure(54, 7, "0", clWhite)));
  EXPECT_TRUE(p.Has(Figure(54, 31, "3F", clWhite)));
  EXPECT_TRUE(p.Has(Figure(70, 19, "40", kPink)));
  EXPECT_TRUE(p.WithBrush(kGreen).empty());
}

TEST(SchemePaint, FiguresFollowTheNumberBase) {
  ComparisonState s;
  SetRanges(s, 10000, {{4096, 16}});
  // ShowHex is on by default, so 4096 prints as 1000.
  EXPECT_TRUE(SchemePicture(s).Has(Figure(93, 41, "1000", clWhite)));
  s.ShowHex = false;
  SchemePicture dec(s);
  EXPECT_TRUE(dec.Has(Figure(93, 41, "4096", clWhite)));
  EXPECT_TRUE(dec.Has(Figure(93, 65, "4111", clWhite)));
  EXPECT_TRUE(dec.Has(Figure(109, 53, "16", kPink)));
  EXPECT_TRUE(dec.Has(Figure(109, 19, "4096", kGreen)));
  // The trailing gap is 10000-4096-16=5888.
  EXPECT_TRUE(dec.Has(Figure(109, 87, "5888", kGreen)));
}

TEST(SchemePaint, BoxesFarBeyondWhatAnIntHoldsDrawAtTheScrollOffset) {
  // Three boxes three billion rows down, as 45 million ranges would put them.
  ComparisonState s;
  SetRanges(s, 1000, {{100, 10}, {200, 10}, {300, 10, true}});
  const Pos far = Pos{3000000000};
  // SchemeTop is a Pos, so these tops exceed an int; the painter must subtract the offset before
  // narrowing to canvas coordinates.
  for (int i = 0; i < 3; ++i) s.Ranges[i].SchemeTop = far + 68 * i;
  s.CurrentRange = 1;
  const Pos height = far + 68 * 2 + 35 + 34 + 7;
  QImage image = WhiteImage(204, 396);
  std::vector<TextOutCall> texts;
  Canvas c;
  c.TextLog = &texts;
  {
    QPainter painter(&image);
    c.Begin(painter);
    // Canvas row = SchemeTop + Top, so the first box lands at 100, the second at 168 (stripe
    // 166..206) and the third at 236.
    PaintBox1Paint(c, s, height, -(far - 100), 396);  // the first box at canvas row 100
    c.End();
  }
  EXPECT_EQ(PixelColor(image, 54, 100), clBlack);
  EXPECT_EQ(PixelColor(image, 80, 130), clRed);
  EXPECT_EQ(PixelColor(image, 30, 236 + 20), clRed);  // the applied third box on the column
  EXPECT_EQ(PixelColor(image, 30, 20), clLime);       // the column all the way up
  EXPECT_EQ(PixelColor(image, 7, 190), 0xDF0000u);   // the stripe beside the second box
  EXPECT_TRUE(std::find(texts.begin(), texts.end(), Figure(93, 99, "64", clWhite)) != texts.end());
  EXPECT_TRUE(std::find(texts.begin(), texts.end(), Figure(54, 235, "12C", clWhite)) != texts.end());
}

// The schematic drawn as a whole, one step after the other, into a picture of
// its full height.
void ReferenceScheme(Canvas& C, const ComparisonState& S, int H) {
  // Writes a figure in the base the state selects, as the painter does.
  auto number = [&](int x, int y, Pos v) { C.TextOut(x, y, S.ShowHex ? IntToHex(v, 1) : IntToStr(v)); };
  C.Brush.Color = clLime;
  // Rectangle's right and bottom are exclusive: x 15..49 and rows 8..H-8.
  C.Rectangle(15, 8, 50, H - 7);
  for (Pos i = 0; i <= S.LastRange; ++i) {
    const TRange& r = S.Ranges[i];
    // The narrowing is safe here only because the whole picture is at most an int high.
    const int y = static_cast<int>(r.SchemeTop), x = r.Applied ? 15 : 54;
    C.Brush.Color = clRed;
    C.Rectangle(x, y, x + 35, y + 35);
    C.Font.Color = clMaroon;
    C.Font.Name = "Estrangelo Edessa";
    C.TextOut(x + 4, y + 4, std::to_string(i + 1));
    C.Font.Color = clBlack;
    C.Brush.Color = clWhite;
    C.Font.Name = "Courier";
    number(x + 39, y - 1, r.Start);
    number(x + 39, y + 23, r.Start + r.Length - 1);
    C.Brush.Color = 0xDCDCFF;
    number(x + 55, y + 11, r.Length);
  }
  C.Brush.Color = 0xDCFFDC;
  // Starts at -15 so that, without a leading gap, the first gap lands at -15+68=53, level with the
  // first box's length figure.
  int y = -15;
  if (S.Ranges[0].Start != 0) {
    y = 19;
    number(109, 19, S.Ranges[0].Start);
  }
  for (Pos i = 0; i < S.LastRange; ++i) {
    y += 68;
    number(109, y, S.Ranges[i + 1].Start - S.Ranges[i].Start - S.Ranges[i].Length);
  }
  const TRange& last = S.Ranges[S.LastRange];
  // The trailing gap is drawn only when the last range does not reach the file's end.
  if (last.Start != S.FileLength - last.Length) number(109, y + 68, S.FileLength - last.Start - last.Length);
  C.Pen.Color = 0xDF0000;
  C.Pen.Width = 5;
  C.MoveTo(7, static_cast<int>(S.Ranges[S.CurrentRange].SchemeTop));
  C.LineTo(7, static_cast<int>(S.Ranges[S.CurrentRange].SchemeTop) + 36);
  C.Brush.Color = clWhite;
  C.Pen.Color = clBlack;
  C.Pen.Width = 1;
}

// Each scrolled window of 396 rows must match the same rows of the full picture drawn by the
// reference, pixel for pixel.
TEST(SchemePaint, ScrolledPaintShowsTheRowsOfTheWholePicture) {
  std::mt19937 rng(7);
  for (bool zeroStart : {false, true}) {
    ComparisonState s;
    s.ShowHex = !zeroStart;
    Pos start = zeroStart ? 0 : 1 + rng() % 5000;
    for (int i = 0; i < 60; ++i) {
      TRange r;
      r.Start = start;
      r.Length = 1 + rng() % 100000;
      r.Applied = rng() % 3 == 0;
      s.Ranges.push_back(r);
      start += r.Length + 1 + rng() % 1000000;
    }
    // The zero-start case drops the last gap, and the next line stretches the last range to reach
    // the file's end; the other case leaves a 5-byte trailing gap.
    s.FileLength = zeroStart ? start - 1 - 0 : start + 5;
    s.Ranges.back().Length = zeroStart ? s.FileLength - s.Ranges.back().Start : s.Ranges.back().Length;
    FinishTable(s);
    s.CurrentRange = 31;
    const int h = static_cast<int>(SchemeHeight(s));

    QImage whole = WhiteImage(204, h);
    {
      Canvas c;
      c.Font = {"Courier", -11, clWindowText};
      QPainter painter(&whole);
      c.Begin(painter);
      ReferenceScheme(c, s, h);
      c.End();
    }
    // Offsets include the top, a one-row shift, and h-396, the last window that still fits.
    for (int top : {0, 1, 17, 604, 2141, 2142, h - 396 - 1, h - 396}) {
      const SchemePicture part(s, -top);
      // A negative Top scrolls the picture up by top rows.
      for (int y = 0; y < 396; ++y)
        for (int x = 0; x < 204; ++x)
          ASSERT_EQ(part.Image.pixel(x, y), whole.pixel(x, y + top))
              << "at " << x << "," << y << " scrolled " << top << (zeroStart ? " from 0" : "");
    }
  }
}

}  // namespace
}  // namespace mirvanta::test

/*
 * Tests for the Qt Canvas: each test draws on a 60 by 60 white image through a painter the fixture
 * keeps open, then reads pixels back to pin down which edges rectangles, fills and lines cover,
 * how a wide pen ends, how text gets its background box, and which fonts replace the Windows ones.
 */
#include <gtest/gtest.h>

#include "DiagramTestSupport.h"
#include "platform/qt/Canvas.h"

namespace mirvanta::test {
namespace {

class CanvasTest : public ::testing::Test {
 protected:
  // C.Begin is called only after Painter has been built on Image, so the canvas starts out bound
  // to an active painter.
  CanvasTest() : Image(WhiteImage(60, 60)), Painter(&Image) { C.Begin(Painter); }
  ~CanvasTest() override { C.End(); }
  // Ends the painter so the image is read with no painter active on it, then begins it again and
  // rebinds C to it; tests can therefore read and draw in any order.
  TColor At(int X, int Y) {
    Painter.end();
    const TColor c = PixelColor(Image, X, Y);
    Painter.begin(&Image);
    C.Begin(Painter);
    return c;
  }
  // Declaration order matters: members are built in this order, so Image exists before Painter
  // opens on it and Painter before C.Begin uses it.
  QImage Image;
  QPainter Painter;
  Canvas C;
};

TEST_F(CanvasTest, RectangleOutlinesWithPenFillsWithBrushAndLeavesOutRightAndBottom) {
  C.Brush.Color = clLime;
  C.Rectangle(10, 20, 15, 26);  // x 10..14, y 20..25
  EXPECT_EQ(At(10, 20), clBlack);
  EXPECT_EQ(At(14, 25), clBlack);
  EXPECT_EQ(At(14, 22), clBlack);
  EXPECT_EQ(At(12, 25), clBlack);
  EXPECT_EQ(At(11, 21), clLime);
  EXPECT_EQ(At(13, 24), clLime);
  EXPECT_EQ(At(15, 22), clWhite);
  EXPECT_EQ(At(12, 26), clWhite);
  EXPECT_EQ(At(9, 22), clWhite);
  EXPECT_EQ(At(12, 19), clWhite);
}

TEST_F(CanvasTest, FillRectUsesTheBrushAloneWithinTheSameEdges) {
  C.Brush.Color = clRed;
  C.Pen.Color = clLime;
  C.FillRect(3, 4, 6, 5);  // x 3..5, y 4
  EXPECT_EQ(At(3, 4), clRed);
  EXPECT_EQ(At(5, 4), clRed);
  EXPECT_EQ(At(6, 4), clWhite);
  EXPECT_EQ(At(4, 5), clWhite);
  C.FillRect(8, 8, 8, 20);  // empty
  EXPECT_EQ(At(8, 10), clWhite);
}

TEST_F(CanvasTest, ThinLineStopsOnePixelShortInEveryDirection) {
  C.MoveTo(50, 8);
  C.LineTo(57, 8);
  EXPECT_EQ(At(50, 8), clBlack);
  EXPECT_EQ(At(56, 8), clBlack);
  EXPECT_EQ(At(57, 8), clWhite);
  EXPECT_EQ(At(49, 8), clWhite);

  C.MoveTo(20, 30);
  C.LineTo(20, 20);  // upwards: rows 30 down to 21
  EXPECT_EQ(At(20, 30), clBlack);
  EXPECT_EQ(At(20, 21), clBlack);
  EXPECT_EQ(At(20, 20), clWhite);

  C.MoveTo(30, 40);
  C.LineTo(34, 44);  // diagonal: 30,40 .. 33,43
  EXPECT_EQ(At(30, 40), clBlack);
  EXPECT_EQ(At(33, 43), clBlack);
  EXPECT_EQ(At(34, 44), clWhite);
}

TEST_F(CanvasTest, WidePenIsCentredAndReachesPastBothEndsRoundly) {
  C.Pen.Color = 0xDF0000;
  C.Pen.Width = 5;
  C.MoveTo(7, 20);
  C.LineTo(7, 40);
  // A width of 5 centred on x 7 covers x 5..9, two columns on each side, and nothing at 4 or 10.
  for (int x = 5; x <= 9; ++x) EXPECT_EQ(At(x, 30), 0xDF0000u) << x;
  EXPECT_EQ(At(4, 30), clWhite);
  EXPECT_EQ(At(10, 30), clWhite);
  EXPECT_EQ(At(7, 18), 0xDF0000u);  // round end above the start
  EXPECT_EQ(At(7, 42), 0xDF0000u);  // and below the end point
  EXPECT_EQ(At(7, 17), clWhite);
  EXPECT_EQ(At(7, 43), clWhite);
  EXPECT_EQ(At(5, 18), clWhite);  // the corners are cut
}

TEST_F(CanvasTest, TextStandsOnAnOpaqueRectangleOfItsSizeInTheBrushColour) {
  std::vector<TextOutCall> log;
  C.TextLog = &log;
  C.Font = {"Courier", -11, clBlack};
  C.Brush.Color = 0xDCFFDC;
  C.TextOut(5, 10, "1000");
  // Width and height are measured after TextOut, and they set where the box's opposite corner and
  // the first pixel outside it lie.
  const int w = C.TextWidth("1000"), h = C.TextHeight();
  EXPECT_GT(w, 20);
  EXPECT_GE(h, 11);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], (TextOutCall{5, 10, "1000", "Courier", clBlack, 0xDCFFDC}));
  EXPECT_EQ(At(5, 10), 0xDCFFDCu);  // corners of the box are background
  EXPECT_EQ(At(5 + w - 1, 10 + h - 1), 0xDCFFDCu);
  EXPECT_EQ(At(5 + w, 10), clWhite);
  EXPECT_EQ(At(5, 10 + h), clWhite);
  // Counts the pixels inside the box that differ from the brush colour; more than 10 shows the
  // glyphs were drawn over the box, not just the background.
  int ink = 0;
  for (int y = 10; y < 10 + h; ++y)
    for (int x = 5; x < 5 + w; ++x) ink += At(x, y) != 0xDCFFDCu;
  EXPECT_GT(ink, 10);

  // Any other text too, Cyrillic included.
  C.Font = {"MS Sans Serif", -11, clBlack};
  C.Brush.Color = clLime;
  C.TextOut(5, 30, "Файл");
  const int w2 = C.TextWidth("Файл");
  EXPECT_GT(w2, 15);
  EXPECT_EQ(At(5, 30), clLime);
  EXPECT_EQ(At(5 + w2 - 1, 30 + C.TextHeight() - 1), clLime);
  EXPECT_EQ(At(5 + w2, 30), clWhite);
  EXPECT_EQ(log.back().Text, "Файл");
}

// Each of the four Windows names is mapped to a DejaVu family: the two fixed-pitch ones to the
// monospaced face, the others to the proportional one.
TEST(FontStandIns, DejaVuTakesThePlaceOfTheWindowsFonts) {
  EXPECT_EQ(FontFamilyFor("Courier"), "DejaVu Sans Mono");
  EXPECT_EQ(FontFamilyFor("Lucida Console"), "DejaVu Sans Mono");
  EXPECT_EQ(FontFamilyFor("Estrangelo Edessa"), "DejaVu Sans");
  EXPECT_EQ(FontFamilyFor("MS Sans Serif"), "DejaVu Sans");
}

}  // namespace
}  // namespace mirvanta::test

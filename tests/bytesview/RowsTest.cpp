// The bytes view's geometry and rows, without a widget.
#include <gtest/gtest.h>

#include "bytesview/ViewRows.h"
#include "core/CoreTestSupport.h"

namespace mirvanta::test {
namespace {

TEST(RowGeometry, OffsetsRowsAndTheEnds) {
  const RowGeometry G{0x35};  // three full rows and 5 bytes
  EXPECT_EQ(G.RowCount(), 4);
  EXPECT_EQ(RowGeometry::RowOf(0x2F), 2);
  EXPECT_EQ(RowGeometry::RowStart(3), 0x30);
  EXPECT_EQ(G.OffsetAt(3, 4), 0x34);
  EXPECT_EQ(G.OffsetAt(3, 5), -1);  // past the end in the last row
  EXPECT_EQ(G.OffsetAt(4, 0), -1);
  EXPECT_EQ(G.OffsetAt(0, 16), -1);

  // Scrolling stops at both ends; a view taller than the file shows it from the top.
  EXPECT_EQ(G.ClampTop(-5, 2), 0);
  EXPECT_EQ(G.ClampTop(9, 2), 2);
  EXPECT_EQ(G.ClampTop(1, 10), 0);
  EXPECT_EQ(RowGeometry{0}.ClampTop(3, 10), 0);
}

TEST(RowGeometry, TopToShowKeepsAVisibleOffsetAndCentresAFarOne) {
  const RowGeometry G{Pos{4} << 30};  // 4 GiB
  EXPECT_EQ(G.TopToShow(0x1000, 0xF0, 40), 0xF0);          // row 0x100 in view
  EXPECT_EQ(G.TopToShow(0x100000, 0, 40), 0x10000 - 10);   // a quarter down
  EXPECT_EQ(G.TopToShow(5, 1000, 40), 0);                  // clamped at the start
  EXPECT_EQ(G.TopToShow(G.Length - 1, 0, 40), G.RowCount() - 40);
}

TEST(RowLayout, CharacterColumnsHitTheirBytes) {
  const RowLayout L{8};
  struct Case {
    int Char, File, Column;
  } Cases[] = {
      {0, 0, 0},                       // offset column
      {L.Hex1(), 1, 0},     {L.Hex1() + 1, 1, 0}, {L.Hex1() + 2, 0, 0},  // gap after a pair
      {L.Hex1() + 45, 1, 15}, {L.Text1(), 1, 0},  {L.Text1() + 15, 1, 15},
      {L.Hex2() + 3, 2, 1}, {L.Text2() + 15, 2, 15}, {L.Width(), 0, 0},
  };
  for (const Case& c : Cases) {
    const RowLayout::Hit H = L.At(c.Char);
    EXPECT_EQ(H.File, c.File) << c.Char;
    if (c.File) {
      EXPECT_EQ(H.Column, c.Column) << c.Char;
    }
  }
  EXPECT_EQ(RowLayout::DigitsFor(0x100), 8);
  EXPECT_EQ(RowLayout::DigitsFor((Pos{1} << 36) + 1), 10);
}

// Ranges at 3..5 (applied), 16..17 (current) and 37..39 in files of 40 bytes, file 2
// extended from 38.
struct SmallPair {
  ComparisonState S;
  Bytes One = Pattern(40), Two = One;
  SmallPair() {
    for (Pos i : {3, 4, 5}) One[i] = Two[i] ^= 0x11;  // applied: equal now
    for (Pos i : {16, 17}) Two[i] ^= 0x22;
    Two[37] ^= 0x33;
    Two[38] = Two[39] = 0;  // the extension
    S.FileLength = 40;
    S.SizeDelta = 2;
    S.Ranges = {TRange{}, TRange{}, TRange{}};
    S.Ranges[0].Start = 3, S.Ranges[0].Length = 3, S.Ranges[0].Applied = true;
    S.Ranges[1].Start = 16, S.Ranges[1].Length = 2;
    S.Ranges[2].Start = 37, S.Ranges[2].Length = 3;
    S.LastRange = 2;
    S.CurrentRange = 1;
  }
};

TEST(ViewRows, CellsTellDifferenceRangeAppliedCurrentAndExtension) {
  SmallPair P;
  const MemorySource A(P.One), B(P.Two);
  const std::vector<ViewRow> Rows = ReadRows(P.S, A, B, 0, 10);
  ASSERT_EQ(Rows.size(), 3u);  // clipped to the file
  EXPECT_EQ(Rows[2].Offset, 32);
  EXPECT_EQ(Rows[1].Bytes2[0], P.Two[16]);
  EXPECT_EQ(Rows[2].Flags[8], 0);  // past the end

  auto Flags = [&](Pos At) { return Rows[At / 16].Flags[At % 16]; };
  EXPECT_EQ(Flags(0), kCellPresent);
  EXPECT_EQ(Flags(4), kCellPresent | kCellInRange | kCellApplied);
  EXPECT_EQ(Flags(16), kCellPresent | kCellInRange | kCellCurrent | kCellDiffers);
  EXPECT_EQ(Flags(37), kCellPresent | kCellInRange | kCellDiffers);
  EXPECT_EQ(Flags(38), kCellPresent | kCellInRange | kCellDiffers | kCellExtension2);
  EXPECT_EQ(Flags(39) & kCellExtension1, 0);

  // A window in the middle reads only its rows and still finds the ranges around it.
  const std::vector<ViewRow> Middle = ReadRows(P.S, A, B, 1, 1);
  ASSERT_EQ(Middle.size(), 1u);
  EXPECT_TRUE(Middle[0].Flags[1] & kCellCurrent);
}

TEST(ViewRows, FileOneExtendedIsMarkedOnItsSide) {
  SmallPair P;
  P.S.SizeDelta = -5;
  const MemorySource A(P.One), B(P.Two);
  const std::vector<ViewRow> Rows = ReadRows(P.S, A, B, 2, 1);
  EXPECT_EQ(File1LengthAtOpening(P.S), 35);
  EXPECT_EQ(File2LengthAtOpening(P.S), 40);
  EXPECT_FALSE(Rows[0].Flags[2] & kCellExtension1);  // 34
  EXPECT_TRUE(Rows[0].Flags[3] & kCellExtension1);   // 35
  EXPECT_FALSE(Rows[0].Flags[7] & kCellExtension2);
}

TEST(ViewRows, RangeHoldingAndNearest) {
  SmallPair P;
  struct Case {
    Pos Offset, Holding, Nearest;
  } Cases[] = {
      {0, -1, 0}, {3, 0, 0}, {5, 0, 0}, {6, -1, 0},
      {10, -1, 0},  // 5 bytes past range 0, 6 before range 1: the nearer
      {11, -1, 1},  // 6 and 5
      {17, 1, 1}, {30, -1, 2}, {39, 2, 2},
  };
  for (const Case& c : Cases) {
    EXPECT_EQ(RangeHolding(P.S, c.Offset), c.Holding) << c.Offset;
    EXPECT_EQ(NearestRange(P.S, c.Offset), c.Nearest) << c.Offset;
  }
  ComparisonState Empty;
  EXPECT_EQ(NearestRange(Empty, 5), -1);
}

}  // namespace
}  // namespace mirvanta::test

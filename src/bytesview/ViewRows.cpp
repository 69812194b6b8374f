// The bytes view's widgets, the other half: src/windows/BytesView*, BytesWindow*, BytesFindRun*.
#include "bytesview/ViewRows.h"
#include "core/StateFacts.h"

#include <algorithm>

namespace mirvanta {

// Example: with 100 rows and Visible 30, the result is 70. A Visible of 0 counts as 1, and when
// every row fits the result is 0.
Pos RowGeometry::LastTopRow(Pos Visible) const {
  return std::max<Pos>(0, RowCount() - std::max<Pos>(1, Visible));
}

Pos RowGeometry::ClampTop(Pos Top, Pos Visible) const {
  return std::clamp<Pos>(Top, 0, LastTopRow(Visible));
}

Pos RowGeometry::TopToShow(Pos Offset, Pos Top, Pos Visible) const {
  // The offset is first clamped into the file (0 for an empty one). Example: with Visible 40 and
  // the offset's row 500 outside the view, the new top is 490.
  const Pos Row = RowOf(std::clamp<Pos>(Offset, 0, std::max<Pos>(0, Length - 1)));
  if (Row >= Top && Row < Top + Visible) return ClampTop(Top, Visible);
  return ClampTop(Row - Visible / 4, Visible);
}

// Counts the hex digits of the last offset. Example: Length 0x100000001 ends at 0x100000000, which
// is 9 digits. Shorter lengths still get 8.
int RowLayout::DigitsFor(Pos Length) {
  int Digits = 1;
  for (Pos Last = std::max<Pos>(0, Length - 1); Last >= 16; Last /= 16) ++Digits;
  return std::max(8, Digits);
}

// Example: with OffsetDigits 8, Hex1 is 10, Text1 is 59, Hex2 is 78 and Text2 is 127. Char 14
// gives column 1. Char 12 is a separator space and gives {} (File 0).
RowLayout::Hit RowLayout::At(int Char) const {
  auto Hex = [](int Rel) -> int {
    // "XX " per byte: the space after a pair belongs to no byte.
    if (Rel < 0 || Rel >= 3 * kBytesPerRow || Rel % 3 == 2) return -1;
    return Rel / 3;
  };
  auto Text = [](int Rel) { return Rel >= 0 && Rel < kBytesPerRow ? Rel : -1; };
  int Column = Hex(Char - Hex1());
  if (Column >= 0) return {1, Column};
  if ((Column = Text(Char - Text1())) >= 0) return {1, Column};
  if ((Column = Hex(Char - Hex2())) >= 0) return {2, Column};
  if ((Column = Text(Char - Text2())) >= 0) return {2, Column};
  return {};
}

namespace {

// The first range that ends after Offset.
Pos FirstEndingAfter(const ComparisonState& S, Pos Offset) {
  // partition_point needs the first RangeCount entries ordered with increasing ends. It returns
  // RangeCount when no range ends after Offset.
  const auto Begin = S.Ranges.begin(), End = Begin + RangeCount(S);
  return std::partition_point(Begin, End,
                              [&](const TRange& R) { return R.Bytes().End() <= Offset; }) -
         Begin;
}

}  // namespace

Pos RangeHolding(const ComparisonState& S, Pos Offset) {
  const Pos I = FirstEndingAfter(S, Offset);
  // Gives -1 when Offset falls in a gap or after the last range.
  return I < RangeCount(S) && S.Ranges[I].Start <= Offset ? I : -1;
}

Pos NearestRange(const ComparisonState& S, Pos Offset) {
  const Pos Count = RangeCount(S);
  if (Count <= 0) return -1;
  const Pos After = FirstEndingAfter(S, Offset);  // holds Offset or starts past it
  if (After >= Count) return Count - 1;
  if (After == 0 || S.Ranges[After].Start <= Offset) return After;
  const TRange& Before = S.Ranges[After - 1];
  // Distances are measured to Before's last byte and to After's first byte. Example: Before ends
  // at 0x20, After starts at 0x30 and Offset is 0x28, so ToBefore is 9 and ToAfter is 8, and After
  // wins; on a tie Before wins.
  const Pos ToBefore = Offset - (Before.Bytes().End() - 1);
  const Pos ToAfter = S.Ranges[After].Start - Offset;
  return ToBefore <= ToAfter ? After - 1 : After;
}

std::vector<ViewRow> ReadRows(const ComparisonState& S, const ByteSource& File1,
                              const ByteSource& File2, Pos Top, Pos Count) {
  // Rows cover only the shorter of the two sources.
  const Pos Length = std::min(File1.Length(), File2.Length());
  const RowGeometry G{Length};
  Top = std::clamp<Pos>(Top, 0, G.RowCount());
  // A Top at or past the last row leaves Count at 0 and an empty result.
  Count = std::clamp<Pos>(Count, 0, G.RowCount() - Top);
  std::vector<ViewRow> Rows(static_cast<std::size_t>(Count));
  if (Count == 0) return Rows;

  const Pos From = RowGeometry::RowStart(Top);
  // To is clipped to Length, so the last row may be partial. Its unused cells keep zero bytes and
  // no flags, kCellPresent included.
  const Pos To = std::min(Length, RowGeometry::RowStart(Top + Count));
  std::vector<std::uint8_t> One(static_cast<std::size_t>(To - From)), Two(One.size());
  File1.ReadAt(From, One.data(), To - From);
  File2.ReadAt(From, Two.data(), To - From);

  // One flag per byte, then spread over the rows.
  std::vector<std::uint8_t> Flags(One.size(), kCellPresent);
  const Pos Ext1 = File1LengthAtOpening(S), Ext2 = File2LengthAtOpening(S);
  for (Pos At = From; At < To; ++At) {
    std::uint8_t& F = Flags[static_cast<std::size_t>(At - From)];
    if (One[static_cast<std::size_t>(At - From)] != Two[static_cast<std::size_t>(At - From)])
      F |= kCellDiffers;
    // Bytes at or past a file's length at opening are the zero extension made for the comparison.
    if (At >= Ext1) F |= kCellExtension1;
    if (At >= Ext2) F |= kCellExtension2;
  }
  // Starts at the first range ending after From and stops once a range starts at or past To. Marks
  // are OR-ed, so every flag of a byte survives.
  for (Pos I = FirstEndingAfter(S, From), N = RangeCount(S); I < N && S.Ranges[I].Start < To;
       ++I) {
    const TRange& R = S.Ranges[I];
    std::uint8_t Mark = kCellInRange;
    if (R.Applied) Mark |= kCellApplied;
    if (I == S.CurrentRange) Mark |= kCellCurrent;
    for (Pos At = std::max(From, R.Start), End = std::min(To, R.Bytes().End()); At < End; ++At)
      Flags[static_cast<std::size_t>(At - From)] |= Mark;
  }

  for (Pos r = 0; r < Count; ++r) {
    ViewRow& Row = Rows[static_cast<std::size_t>(r)];
    Row.Offset = From + r * kBytesPerRow;
    const Pos n = std::min<Pos>(kBytesPerRow, To - Row.Offset);
    const std::size_t at = static_cast<std::size_t>(Row.Offset - From);
    std::copy_n(One.begin() + at, n, Row.Bytes1.begin());
    std::copy_n(Two.begin() + at, n, Row.Bytes2.begin());
    std::copy_n(Flags.begin() + at, n, Row.Flags.begin());
  }
  return Rows;
}

}  // namespace mirvanta

#pragma once
// The bytes view's widgets, the other half: src/windows/BytesView*, BytesWindow*, BytesFindRun*.
// What the bytes view shows, without a widget: 16 bytes a row of both files, which
// cells differ, lie in a range, in the current one, in an applied one, or in the
// zero extension of the shorter file. Only the rows asked for are read.
#include <array>
#include <cstdint>
#include <vector>

#include "core/ByteSource.h"
#include "core/ComparisonState.h"
#include "platform/Types.h"

namespace mirvanta {

inline constexpr Pos kBytesPerRow = 16;

// Offsets and rows of a file of Length bytes.
struct RowGeometry {
  Pos Length = 0;

  Pos RowCount() const { return (Length + kBytesPerRow - 1) / kBytesPerRow; }
  static Pos RowOf(Pos Offset) { return Offset / kBytesPerRow; }
  static Pos RowStart(Pos Row) { return Row * kBytesPerRow; }
  // The offset of byte Column (0..15) of Row; -1 past the file's end.
  Pos OffsetAt(Pos Row, int Column) const {
    const Pos At = RowStart(Row) + Column;
    return Row >= 0 && Column >= 0 && Column < kBytesPerRow && At < Length ? At : -1;
  }
  // The highest top row that still fills a view of Visible rows (0 when all fit).
  Pos LastTopRow(Pos Visible) const;
  // Top clamped so that the view stays inside the file.
  Pos ClampTop(Pos Top, Pos Visible) const;
  // The top row that brings Offset into a view of Visible rows: Top itself when the
  // offset is already in view, else the offset's row a quarter of the view down.
  Pos TopToShow(Pos Offset, Pos Top, Pos Visible) const;
};

// The character columns of a row: the offset, file 1's hex and text, file 2's hex
// and text. Used alike by the painting and by the hit test.
struct RowLayout {
  int OffsetDigits = 8;

  static constexpr int kGap = 2;
  int Hex1() const { return OffsetDigits + kGap; }
  int Text1() const { return Hex1() + 3 * kBytesPerRow + 1; }
  int Hex2() const { return Text1() + kBytesPerRow + kGap + 1; }
  int Text2() const { return Hex2() + 3 * kBytesPerRow + 1; }
  int Width() const { return Text2() + kBytesPerRow; }
  // The digits the offsets of a file of Length bytes need (8 at least).
  static int DigitsFor(Pos Length);

  struct Hit {
    int File = 0;    // 1 or 2; 0: no byte there
    int Column = 0;  // the byte within the row
  };
  // The byte under character column Char (either half of a hex pair, or its text cell).
  Hit At(int Char) const;
};

enum CellFlags : std::uint8_t {
  kCellPresent = 1,     // within the files' length
  kCellDiffers = 2,     // file 1 and file 2 hold different bytes here
  kCellInRange = 4,
  kCellCurrent = 8,     // in the current range
  kCellApplied = 16,    // in an applied range: file 1 holds file 2's bytes
  kCellExtension1 = 32, // a zero byte file 1 was extended with for the comparison
  kCellExtension2 = 64,
};

struct ViewRow {
  Pos Offset = 0;
  std::array<std::uint8_t, kBytesPerRow> Bytes1{}, Bytes2{};
  std::array<std::uint8_t, kBytesPerRow> Flags{};
};

// The index of the range holding Offset, else of the nearest one (the earlier on a
// tie); -1 without ranges. Binary search over the ordered table.
Pos RangeHolding(const ComparisonState& S, Pos Offset);
Pos NearestRange(const ComparisonState& S, Pos Offset);

// Rows [Top, Top + Count) clipped to the file, read through the two sources with one
// read each. Marks ranges from the state's table.
std::vector<ViewRow> ReadRows(const ComparisonState& S, const ByteSource& File1,
                              const ByteSource& File2, Pos Top, Pos Count);

}  // namespace mirvanta

#pragma once
// What the absolute diagram needs per row rather than per range, so that a
// paint costs the panel's rows however many ranges share them.
#include <cstdint>
#include <vector>

#include "core/ComparisonState.h"
#include "platform/Types.h"

namespace mirvanta {

class BarIndex {
 public:
  // Ranges whose numbers stand on one row: [First, End), Applied of them applied.
  struct Label {
    int Y = 0;
    Pos First = 0, End = 0, Applied = 0;
  };

  // Rebuilt from the bars and the Applied flags; after FormResize.
  void Rebuild(const ComparisonState& State);
  // The same in steps, while a scan hands the ranges over with their bars set:
  // Begin, then Add for each run in index order, then Adopt once the table is
  // complete. Adopt is false (and the index empty) unless every range of the
  // table went through Add since Begin; a Rebuild or Invalidate in between
  // abandons the build.
  void Begin(std::uint64_t AppliedChanges);
  void Add(const TRange* First, Pos Count, Pos FirstIndex);
  bool Adopt(const ComparisonState& State);
  // Takes in the Applied flag of one range.
  void SyncRange(const ComparisonState& State, Pos Index);
  // Rebuilds when any Applied flag differs from what the index holds: a bulk
  // command that failed half-way changed some and skipped the repaint, and the
  // next paint must show them as they are. Reads the flags only when the table's
  // count of flips moved past what the index has taken in.
  void TakeInApplied(const ComparisonState& State);
  void Invalidate();

  // Built from this very table (the same array, the same count of ranges)?
  bool Matches(const ComparisonState& State) const;
  // Bars in index order never move up; without that the rows are no summary.
  bool Ordered() const { return Ordered_; }

  int Rows() const { return static_cast<int>(RowApplied_.size()); }
  bool AnyAppliedAt(int Row) const { return RowApplied_[Row] > 0; }
  bool AnyNotAppliedAt(int Row) const { return RowApplied_[Row] < RowCount_[Row]; }
  const std::vector<Label>& Labels() const { return Labels_; }
  bool Applied(Pos Index) const { return (Bits_[Index >> 6] >> (Index & 63)) & 1; }
  // The highest index in [First, End) whose Applied is Want, or -1.
  Pos LastWith(Pos First, Pos End, bool Want) const;

 private:
  void Flip(const TRange& Range, Pos Index, bool Applied);
  static constexpr Pos kNotBuilding = -1;

  const TRange* Data_ = nullptr;
  Pos Count_ = -1;
  bool Ordered_ = false;
  std::vector<Pos> RowCount_, RowApplied_;  // ranges covering the row; applied of them
  std::vector<Label> Labels_;
  std::vector<std::uint64_t> Bits_;  // Applied, one bit a range
  std::uint64_t SeenChanges_ = 0;    // ComparisonState::AppliedChanges taken in
  Pos Taken_ = kNotBuilding;         // ranges added since Begin
  int Rows_ = 0, LastTop_ = 0, LastBottom_ = 0;
  Pos LastStart_ = 0, LastLength_ = 0;  // of the last range added
};

}  // namespace mirvanta

#include "BarIndex.h"

#include <algorithm>
#include <bit>

#include "DiagramLayout.h"
#include "core/StateFacts.h"

namespace mirvanta {

bool BarIndex::Matches(const ComparisonState& State) const {
  return Count_ == RangeCount(State) && Data_ == State.Ranges.data();
}

void BarIndex::Invalidate() {
  Data_ = nullptr;
  Count_ = -1;
  Taken_ = kNotBuilding;
}

void BarIndex::Rebuild(const ComparisonState& State) {
  Begin(State.AppliedChanges);
  // One pass over the table: it may hold tens of millions of ranges.
  Add(State.Ranges.data(), RangeCount(State), 0);
  Adopt(State);
}

void BarIndex::Begin(std::uint64_t AppliedChanges) {
  Data_ = nullptr;
  Count_ = -1;
  Taken_ = 0;
  SeenChanges_ = AppliedChanges;
  Ordered_ = true;
  Labels_.clear();
  constexpr int kAllRows = 0x10000;  // bars are 16-bit rows
  RowCount_.assign(kAllRows, 0);
  RowApplied_.assign(kAllRows, 0);
  Bits_.clear();
  Rows_ = LastTop_ = LastBottom_ = 0;
}

void BarIndex::Add(const TRange* First, Pos Count, Pos FirstIndex) {
  if (Taken_ == kNotBuilding || FirstIndex != Taken_) {
    Taken_ = kNotBuilding;  // out of order: this build cannot be adopted
    return;
  }
  const Pos end = FirstIndex + Count;
  Bits_.resize(static_cast<std::size_t>((end + 63) / 64), 0);
  for (Pos i = FirstIndex; i < end; ++i) {
    const TRange& r = First[i - FirstIndex];
    if (r.BarTop < LastTop_ || r.BarBottom < LastBottom_) Ordered_ = false;
    LastTop_ = r.BarTop;
    LastBottom_ = r.BarBottom;
    Rows_ = std::max(Rows_, LastBottom_);
    for (int y = r.BarTop; y < r.BarBottom; ++y) ++RowCount_[y];
    const int label = LabelRow(r);
    if (Labels_.empty() || Labels_.back().Y != label) Labels_.push_back({label, i, i, 0});
    Label& l = Labels_.back();
    ++l.End;
    if (r.Applied) {
      Bits_[i >> 6] |= std::uint64_t{1} << (i & 63);
      for (int y = r.BarTop; y < r.BarBottom; ++y) ++RowApplied_[y];
      ++l.Applied;
    }
  }
  if (Count > 0) {
    LastStart_ = First[Count - 1].Start;
    LastLength_ = First[Count - 1].Length;
  }
  Taken_ = end;
}

bool BarIndex::Adopt(const ComparisonState& State) {
  // The same table as handed over, down to its last range.
  const bool complete = Taken_ != kNotBuilding && Taken_ == RangeCount(State) &&
                        (Taken_ == 0 || (State.Ranges[Taken_ - 1].Start == LastStart_ &&
                                         State.Ranges[Taken_ - 1].Length == LastLength_));
  Taken_ = kNotBuilding;
  if (!complete) {
    Invalidate();
    return false;
  }
  Data_ = State.Ranges.data();
  Count_ = RangeCount(State);
  RowCount_.resize(Rows_);
  RowApplied_.resize(Rows_);
  return true;
}

void BarIndex::TakeInApplied(const ComparisonState& State) {
  if (!Matches(State)) return Rebuild(State);
  if (State.AppliedChanges == SeenChanges_) return;
  SeenChanges_ = State.AppliedChanges;
  // Sixty-four flags at a time against one word of bits.
  const Pos words = (Count_ + 63) / 64;
  for (Pos w = 0; w < words; ++w) {
    const Pos base = w << 6;
    const int n = static_cast<int>(std::min<Pos>(64, Count_ - base));
    std::uint64_t bits = 0;
    for (int k = 0; k < n; ++k) bits |= std::uint64_t{Data_[base + k].Applied} << k;
    if (bits != Bits_[w]) return Rebuild(State);
  }
}

void BarIndex::SyncRange(const ComparisonState& State, Pos Index) {
  if (!Matches(State)) return Rebuild(State);
  if (Index < 0 || Index >= Count_) return;
  const bool now = Data_[Index].Applied;
  if (now == Applied(Index)) return;
  Flip(Data_[Index], Index, now);
  // This flip is the only one since the index last looked: nothing else to read.
  if (State.AppliedChanges == SeenChanges_ + 1) SeenChanges_ = State.AppliedChanges;
}

void BarIndex::Flip(const TRange& Range, Pos Index, bool Applied) {
  const Pos d = Applied ? 1 : -1;
  Bits_[Index >> 6] ^= std::uint64_t{1} << (Index & 63);
  for (int y = Range.BarTop; y < Range.BarBottom; ++y) RowApplied_[y] += d;
  if (!Ordered_) return;  // labels are only read when ordered
  auto it = std::upper_bound(Labels_.begin(), Labels_.end(), Index,
                             [](Pos i, const Label& l) { return i < l.First; });
  (it - 1)->Applied += d;
}

Pos BarIndex::LastWith(Pos First, Pos End, bool Want) const {
  // Word by word from the top, each word masked to [First, End).
  Pos hi = End;  // exclusive
  while (hi > First) {
    const Pos word = (hi - 1) >> 6;
    const Pos base = word << 6;
    std::uint64_t bits = Want ? Bits_[word] : ~Bits_[word];
    const int top = static_cast<int>(hi - base);  // bits below this count
    if (top < 64) bits &= (std::uint64_t{1} << top) - 1;
    if (First > base) bits &= ~((std::uint64_t{1} << (First - base)) - 1);
    if (bits) return base + 63 - std::countl_zero(bits);
    hi = base;
  }
  return -1;
}

}  // namespace mirvanta

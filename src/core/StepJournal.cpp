#include "core/StepJournal.h"

#include <algorithm>
#include <limits>

#include "core/JournalFormat.h"
#include "platform/RangeError.h"
#include "core/StateFacts.h"

namespace mirvanta {

StepJournal::StepJournal(ComparisonState& S, std::function<bool(Pos)> Written,
                         std::function<bool(Pos)> Applies, Pos Length)
    : S(S), Written(std::move(Written)), Applies(std::move(Applies)),
      Length(Length < 0 ? S.FileLength : Length) {
  Count = RangeCount(S);
  // Without a journal the cells of file 1 have no original end to split at.
  Split = S.Journal.Active() ? S.Journal.CellSplit() : std::numeric_limits<Pos>::max();
}

void StepJournal::Block(const StepBlock& B) {
  if (!S.Journal.Active()) return;
  for (Pos from = B.Bytes.Start; from < B.Bytes.End();) {
    const Pos cell = CellStart(from, Split);
    if (cell != Cell) {
      FinishCell();
      Cell = cell;
    }
    Blocks.push_back(B);
    const Pos cellEnd = CellEnd(from, std::numeric_limits<Pos>::max(), Split);
    // A write that reaches the cell's end is its last: the next one starts beyond.
    if (cellEnd <= B.Bytes.End()) FinishCell();
    from = std::min(cellEnd, B.Bytes.End());
  }
}

void StepJournal::Commit() {
  if (!S.Journal.Active()) return;
  FinishCell();
  if (S.Journal.RecordOpen()) S.Journal.Sync();
}

const std::uint8_t* StepJournal::Now(Pos At, Pos CellEnd) {
  // The cell as file 1 holds it now, read once: ranges the step leaves as they are.
  if (!HaveCurrent) {
    const Pos end = std::min(CellEnd, Length);
    Current.resize(static_cast<std::size_t>(std::max<Pos>(0, end - Cell)));
    if (end > Cell) S.File1.ReadExactAt(Current.data(), end - Cell, Cell);
    HaveCurrent = true;
  }
  return Current.data() + (At - Cell);
}

void StepJournal::FinishCell() {
  if (Cell < 0 || Blocks.empty() || Count <= 0) {
    Cell = -1;
    Blocks.clear();
    return;
  }
  const Pos cellEnd = CellEnd(Cell, std::numeric_limits<Pos>::max(), Split);
  const auto rangeEnd = [&](Pos I) { return S.Ranges[static_cast<std::size_t>(I)].Bytes().End(); };
  // Every range overlapping the cell: the writes' own and their neighbours.
  // From where the previous cell's ranges began: a long write has millions of ranges.
  Pos lo = std::clamp<Pos>(std::max(Blocks.front().FirstRange, Hint), 0, Count - 1);
  while (lo > 0 && rangeEnd(lo - 1) > Cell) --lo;
  while (lo < Count && rangeEnd(lo) <= Cell) ++lo;
  Pos hi = lo;
  while (hi + 1 < Count && S.Ranges[static_cast<std::size_t>(hi + 1)].Start < cellEnd) ++hi;
  while (hi >= lo && (hi >= Count || S.Ranges[static_cast<std::size_t>(hi)].Start >= cellEnd)) --hi;
  Hint = lo;
  WrittenBy.assign(static_cast<std::size_t>(std::max<Pos>(0, hi - lo + 1)), -1);
  std::size_t b = 0;
  for (Pos i = lo; i <= hi; ++i) {
    const Pos from = std::max(Cell, S.Ranges[static_cast<std::size_t>(i)].Start);
    while (b < Blocks.size() && Blocks[b].Bytes.End() <= from) ++b;
    if (b < Blocks.size() && Blocks[b].Bytes.Start <= from && Blocks[b].FirstRange <= i &&
        i <= Blocks[b].LastRange && Written(i))
      WrittenBy[static_cast<std::size_t>(i - lo)] = static_cast<int>(b);
  }
  HaveCurrent = false;
  // The state after each write that shares the cell, the last one's included.
  for (std::size_t upto = 0; upto < Blocks.size(); ++upto) Snapshot(upto, lo, hi, cellEnd);
  Cell = -1;
  Blocks.clear();
}

void StepJournal::Snapshot(std::size_t Upto, Pos Lo, Pos Hi, Pos CellEnd) {
  const bool extension = Cell >= Split;
  const Pos imageEnd = std::min(CellEnd, Length);
  if (extension) Image.assign(static_cast<std::size_t>(std::max<Pos>(0, imageEnd - Cell)), 0);
  bool first = true, any = false;
  for (Pos i = Lo; i <= Hi; ++i) {
    TRange& r = S.Ranges[static_cast<std::size_t>(i)];
    const Pos from = std::max(Cell, r.Start), to = std::min({CellEnd, r.Bytes().End(), Length});
    if (to <= from) continue;
    const int by = WrittenBy[static_cast<std::size_t>(i - Lo)];
    const std::uint8_t* bytes = nullptr;
    const std::uint8_t* original = nullptr;
    if (by >= 0 && static_cast<std::size_t>(by) <= Upto) {
      if (!Applies(i)) continue;  // its original: nothing to check
      const StepBlock& b = Blocks[static_cast<std::size_t>(by)];
      bytes = b.Fresh + (from - b.Bytes.Start);
      // The originals go once, with the state their own write leaves (in the
      // extension only to count the ranges a recovery puts back).
      if (!r.Journaled && static_cast<std::size_t>(by) == Upto) {
        if (r.StoreOffset < 0 || r.StoreOffset + r.Length > static_cast<Pos>(S.Buffer1.size()))
          throw ERangeError();
        original = S.Buffer1.data() + r.StoreOffset + (from - r.Start);
      }
    } else if (r.Applied || r.Torn) {
      bytes = Now(from, CellEnd);
    } else {
      continue;
    }
    any = true;
    if (extension) {
      std::copy(bytes, bytes + (std::min(to, imageEnd) - from), Image.begin() + (from - Cell));
      if (original) Counted.push_back({{from, to - from}, original, bytes});
      continue;
    }
    S.Journal.Add(from, original, bytes, to - from, first);
    first = false;
  }
  // The extension is checked whole: its zeros are what the opening wrote there, so a
  // cell of zeros alone needs no group.
  if (extension && any && std::any_of(Image.begin(), Image.end(), [](std::uint8_t x) { return x != 0; }))
    S.Journal.Add(Cell, nullptr, Image.data(), static_cast<Pos>(Image.size()), true);
  for (std::size_t k = 0; k < Counted.size(); ++k)
    S.Journal.Add(Counted[k].Bytes.Start, Counted[k].Original, Counted[k].Now, Counted[k].Bytes.Length, k == 0);
  Counted.clear();
}

}  // namespace mirvanta

#pragma once
// The bulk commands' writer of file 1 and what it shares with the commands on one range.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/ByteSource.h"
#include "core/Extension.h"
#include "core/StepJournal.h"
#include "core/core.h"
#include "platform/RangeError.h"
#include "platform/Termination.h"

namespace mirvanta::toggle {

// A bulk command moves its ranges in batches of about this many bytes: one read of
// file 2, one journal sync and one write of file 1 a block.
inline constexpr Pos kBatchBytes = Pos{16} << 20;


// The range's saved bytes, checked to lie in the store.
inline const std::uint8_t* SavedBytes(const ComparisonState& S, const TRange& R) {
  if (R.StoreOffset < 0 || R.Length < 0 ||
      R.StoreOffset + R.Length > static_cast<Pos>(S.Buffer1.size()))
    throw ERangeError();
  return S.Buffer1.data() + R.StoreOffset;
}

void SetApplied(ComparisonState& S, TRange& R, bool Applied);

// After a write to file 1 failed part-way (a full disk cuts it anywhere), its ranges
// marked torn: what their cells hold now goes to the journal, so that a recovery still
// knows the file. Best effort: without it the recovery writes nothing and keeps the
// journal.
void JournalWhatLanded(ComparisonState& S, ByteRange Written, Pos First, Pos Last,
                       Pos Length = -1) noexcept;

// Two ranges that change join in one write only across a gap this short: shorter than
// what a system call of its own costs, and not worth keeping apart. Farther ones are
// written each by itself, so a step writes only the ranges whose state it changes.
inline constexpr Pos kJoinGap = 64;
inline bool CloseEnough(Pos End, Pos NextStart) { return NextStart - End < kJoinGap; }

// One stretch of file positions written in one go, and the ranges it touches (its
// Fresh bytes are set once they are read).
using Block = StepBlock;


// Writes zeros over [At, At + Count) of F by freeing its blocks, which needs no room on
// the disk; false when the file system cannot.
bool PunchZeros(ByteFile& F, Pos At, Pos Count);

// A bulk command's pass over the ranges of a batch of blocks. Only the ranges whose
// state changes are written; the bytes between the ranges of a block are file 1's
// own, read just before the block is written. Every pass over a table of millions of
// ranges costs a read of it all, so there are three: one groups the blocks, one
// reads file 2 and journals, one writes and records the new states.
template <class Want>
class BulkWriter {
 public:
  // Length: what file 1's length must be before every batch; only the ranges that end
  // within it are written. Stoppable: a termination request ends it between batches.
  BulkWriter(ComparisonState& S, const Want& Wanted, Pos Length, bool Stoppable)
      : S(S), Wanted(Wanted), Length(Length), Stoppable(Stoppable) {
    Count = RangeCount(S);
    while (Count > 0 && At(Count - 1).Bytes().End() > Length) --Count;
  }

  void Run() {
    if (Count <= 0) return;
    const Pos first = S.Ranges.front().Start;
    const Pos total = At(Count - 1).Bytes().End() - first;
    bool reported = false;
    while (true) {
      while (Next < Count && !NeedsWrite(Next)) ++Next;
      if (Next >= Count) break;
      // Before every batch: another program may cut or grow file 1 during a long
      // command, and a write past a new end would grow it with zeros. A restore needs
      // file 1 as loaded, and only that.
      CheckFile1OnDisk(S, Length);
      if (!reported && S.OnLoadProgress) S.OnLoadProgress(0, total);
      reported = true;
      GatherBatch();
      ComposeBatch();
      WriteBatch();
      if (S.OnLoadProgress) S.OnLoadProgress(Batch.back().Bytes.End() - first, total);
      // A request to end the program stops between batches, every range's state
      // known; a range split over batches is finished first, so that a repeated
      // command ends.
      if (Stoppable && TerminationRequested() && ResumeAt == 0) return;
    }
    if (reported && S.OnLoadProgress) S.OnLoadProgress(total, total);
  }

 private:
  TRange& At(Pos I) { return S.Ranges[static_cast<std::size_t>(I)]; }
  bool NeedsWrite(Pos I) {
    const TRange& r = At(I);
    return r.Length > 0 && (r.Torn || r.Applied != Wanted(I));
  }

  void GatherBatch() {
    Batch.clear();
    Pos batchBytes = 0;
    while (Next < Count && batchBytes < kBatchBytes) {
      const TRange& head = At(Next);
      Block b;
      const Pos begin = std::max(head.Start, ResumeAt);
      b.FirstRange = Next;
      Pos end = head.Bytes().End();
      Pos last = Next;
      // A batch ends on a page: each check cell is journaled with the batch that writes it.
      // Up to the page's end, so that a range ending at the batch's size stays whole.
      const Pos limit = (begin + (kBatchBytes - batchBytes) + kJournalCheckBlock - 1) /
                        kJournalCheckBlock * kJournalCheckBlock;
      // The following ranges that need writing join while they are close.
      for (Pos j = Next + 1; j < Count && end < limit; ++j) {
        const TRange& r = At(j);
        if (!CloseEnough(end, r.Start)) break;
        if (NeedsWrite(j)) {
          end = std::max(end, r.Bytes().End());
          last = j;
        }
      }
      b.Bytes = {begin, std::min(end, limit) - begin};
      b.LastRange = last;
      while (b.LastRange + 1 < Count && At(b.LastRange + 1).Start < b.Bytes.End()) ++b.LastRange;
      Batch.push_back(b);
      batchBytes += b.Bytes.Length;
      if (b.Bytes.End() < At(last).Bytes().End()) {
        // The batch ends inside a range: the next one goes on from there.
        Next = last;
        ResumeAt = b.Bytes.End();
        return;
      }
      Next = last + 1;
      ResumeAt = 0;
      while (Next < Count && !NeedsWrite(Next)) ++Next;
    }
  }

  // File 2's bytes for the ranges that get them and, before any is written, the
  // originals of every range about to get them for the first time, in the journal
  // with what is written over them, synced.
  void ComposeBatch() {
    Pos bytes = 0;
    for (const Block& b : Batch) bytes += b.Bytes.Length;
    New.resize(static_cast<std::size_t>(bytes));
    StepJournal journal(S, [&](Pos i) { return NeedsWrite(i); }, [&](Pos i) { return Wanted(i); },
                        Length);
    Pos at = 0;
    for (Block& b : Batch) {
      bool applies = false;
      for (Pos i = b.FirstRange; i <= b.LastRange && !applies; ++i)
        applies = NeedsWrite(i) && Wanted(i);
      if (applies) {
        if (!File2Checked) CheckPairOnDisk(S);
        File2Checked = true;
        File2->ReadAt(b.Bytes.Start, New.data() + at, b.Bytes.Length);
      }
      b.Fresh = New.data() + at;
      journal.Block(b);
      at += b.Bytes.Length;
    }
    journal.Commit();
  }

  // A block that only restores ranges in the zero extension of file 1: zeros that the
  // unload may be about to cut, written without taking room on a full disk.
  bool PunchBlock(const Block& B) {
    const Pos extensionStart = S.SizeDelta < 0 ? File1LengthAtOpening(S) : -1;
    if (extensionStart < 0 || B.Bytes.Start < extensionStart) return false;
    for (Pos i = B.FirstRange; i <= B.LastRange; ++i) {
      if (!NeedsWrite(i)) continue;
      const TRange& r = At(i);
      const ByteRange p = r.Bytes().ClippedTo(B.Bytes);
      const std::uint8_t* saved = SavedBytes(S, r) + (p.Start - r.Start);
      if (Wanted(i) || std::any_of(saved, saved + p.Length, [](std::uint8_t x) { return x != 0; }))
        return false;
    }
    for (Pos i = B.FirstRange; i <= B.LastRange; ++i) {
      if (!NeedsWrite(i)) continue;
      const ByteRange p = At(i).Bytes().ClippedTo(B.Bytes);
      if (!p.Empty() && !PunchZeros(S.File1, p.Start, p.Length)) return false;
    }
    return true;
  }

  void WriteBlock(const Block& B) {
    if (PunchBlock(B)) return;
    Out.resize(static_cast<std::size_t>(B.Bytes.Length));
    const TRange& first = At(B.FirstRange);
    const bool whole = B.FirstRange == B.LastRange &&
                       first.Bytes().ClippedTo(B.Bytes) == B.Bytes;
    // The bytes between the ranges as they are now, not as loaded: another program
    // may have written there, and they are neither a range's nor in the journal.
    if (!whole) {
      S.File1.Seek(B.Bytes.Start);
      S.File1.ReadExact(Out.data(), B.Bytes.Length);
    }
    for (Pos i = B.FirstRange; i <= B.LastRange; ++i) {
      if (!NeedsWrite(i)) continue;
      const TRange& r = At(i);
      const ByteRange p = r.Bytes().ClippedTo(B.Bytes);
      if (p.Empty()) continue;
      const std::uint8_t* from =
          Wanted(i) ? B.Fresh + (p.Start - B.Bytes.Start) : SavedBytes(S, r) + (p.Start - r.Start);
      std::copy(from, from + p.Length, Out.data() + (p.Start - B.Bytes.Start));
    }
    S.File1.Seek(B.Bytes.Start);
    S.File1.WriteExact(Out.data(), B.Bytes.Length);
  }

  void WriteBatch() {
    for (const Block& b : Batch) {
      try {
        WriteBlock(b);
      } catch (...) {
        for (Pos i = b.FirstRange; i <= b.LastRange; ++i)
          if (NeedsWrite(i)) At(i).Torn = true;
        JournalWhatLanded(S, b.Bytes, b.FirstRange, b.LastRange, Length);
        throw;
      }
      for (Pos i = b.FirstRange; i <= b.LastRange; ++i) {
        TRange& r = At(i);
        if (!NeedsWrite(i)) continue;
        const bool want = Wanted(i);
        if (r.Bytes().End() > b.Bytes.End()) {
          r.Torn = true;  // finished by the next batch
          continue;
        }
        if (want) r.Journaled = true;
        SetApplied(S, r, want);
      }
    }
  }

  ComparisonState& S;
  const Want& Wanted;
  const Pos Length;
  const bool Stoppable;
  const std::unique_ptr<ByteSource> File2 = File2Source(S);  // one for every batch
  Pos Count = 0;
  Pos Next = 0;      // the next range that may need writing
  Pos ResumeAt = 0;  // within it, where the previous batch stopped
  bool File2Checked = false;
  std::vector<Block> Batch;
  std::vector<std::uint8_t> New, Out;
};

}  // namespace mirvanta::toggle

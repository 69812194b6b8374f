#include <algorithm>
#include <memory>

#include "core/core.h"
#include "platform/RangeError.h"
#include "platform/Termination.h"

namespace mirvanta {

namespace {

// A bulk command moves its ranges in batches of about this many bytes: one read of
// file 2, one journal sync and one write of file 1 a block.
constexpr Pos kBatchBytes = Pos{16} << 20;
// Ranges closer than this share a block: the equal bytes between them cost less
// to carry along than a system call.
constexpr Pos kJoinGap = 4096;

// File 2's bytes at [At, At + Count) as the comparison sees them: from disk or the
// patched result, zeros past its end when it is only extended in memory.
void ReadFile2(ComparisonState& S, Pos At, std::uint8_t* Out, Pos Count) {
  File2Source(S)->ReadAt(At, Out, Count);
}

// The range's saved bytes, checked to lie in the store.
const std::uint8_t* SavedBytes(const ComparisonState& S, const TRange& R) {
  if (R.StoreOffset < 0 || R.Length < 0 ||
      R.StoreOffset + R.Length > static_cast<Pos>(S.Buffer1.size()))
    throw ERangeError();
  return S.Buffer1.data() + R.StoreOffset;
}

TRange& RangeAt(ComparisonState& S, Pos Index) {
  if (Index < 0 || Index > S.LastRange || Index >= static_cast<Pos>(S.Ranges.size()))
    throw ERangeError();
  TRange& r = S.Ranges[static_cast<std::size_t>(Index)];
  SavedBytes(S, r);
  return r;
}

void SetApplied(ComparisonState& S, TRange& R, bool Applied) {
  R.Torn = false;
  if (R.Applied == Applied) return;
  // The count of applied ranges follows every flip, so nobody has to count the table.
  const bool counted = S.AppliedCountAt == S.AppliedChanges;
  R.Applied = Applied;
  ++S.AppliedChanges;
  if (counted) {
    S.AppliedCount += Applied ? 1 : -1;
    S.AppliedCountAt = S.AppliedChanges;
  }
}

// One stretch of file positions written in one go, and the ranges it touches.
struct Block {
  Pos Begin = 0, End = 0;
  Pos FirstRange = 0, LastRange = 0;  // every range overlapping [Begin, End)
};

// The part of range R that lies in [Begin, End), as positions.
struct Piece {
  Pos From, To;
};
Piece PieceOf(const TRange& R, Pos Begin, Pos End) {
  return {std::max(Begin, R.Start), std::min(End, R.Start + R.Length)};
}

// A bulk command's pass over the ranges of a batch of blocks. Every pass over a
// table of millions of ranges costs a read of it all, so there are three: one
// groups the blocks, one builds their bytes (and the journal's), one records the
// new states after the write.
template <class Want>
class BulkWriter {
 public:
  BulkWriter(ComparisonState& S, const Want& Wanted) : S(S), Wanted(Wanted) {
    Count = std::min<Pos>(S.LastRange + 1, static_cast<Pos>(S.Ranges.size()));
  }

  void Run() {
    CheckPairOnDisk(S);
    if (Count <= 0) return;
    const Pos first = S.Ranges.front().Start;
    const TRange& lastRange = S.Ranges[static_cast<std::size_t>(Count - 1)];
    const Pos total = lastRange.Start + lastRange.Length - first;
    bool reported = false;
    while (true) {
      while (Next < Count && !NeedsWrite(Next)) ++Next;
      if (Next >= Count) break;
      if (!reported && S.OnLoadProgress) S.OnLoadProgress(0, total);
      reported = true;
      GatherBatch();
      ComposeBatch();
      WriteBatch();
      if (S.OnLoadProgress) S.OnLoadProgress(Batch.back().End - first, total);
      // A request to end the program stops between batches, every range's state
      // known; a range split over batches is finished first, so that a repeated
      // command ends.
      if (TerminationRequested() && ResumeAt == 0) return;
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
      b.Begin = std::max(head.Start, ResumeAt);
      b.FirstRange = Next;
      Pos end = head.Start + head.Length;
      Pos last = Next;
      const Pos limit = b.Begin + (kBatchBytes - batchBytes);
      // The following ranges that need writing join while they are close.
      for (Pos j = Next + 1; j < Count && end < limit; ++j) {
        const TRange& r = At(j);
        if (r.Start - end > kJoinGap) break;
        if (NeedsWrite(j)) {
          end = std::max(end, r.Start + r.Length);
          last = j;
        }
      }
      b.End = std::min(end, limit);
      b.LastRange = last;
      while (b.LastRange + 1 < Count && At(b.LastRange + 1).Start < b.End) ++b.LastRange;
      Batch.push_back(b);
      batchBytes += b.End - b.Begin;
      const TRange& lastOne = At(last);
      if (b.End < lastOne.Start + lastOne.Length) {
        // The batch ends inside a range: the next one goes on from there.
        Next = last;
        ResumeAt = b.End;
        return;
      }
      Next = last + 1;
      ResumeAt = 0;
      while (Next < Count && !NeedsWrite(Next)) ++Next;
    }
  }

  // The bytes file 1 gets (file 2's, the saved ones where a range is to be restored)
  // and, before them, the originals of every range about to get file 2's bytes for
  // the first time, in the journal and synced.
  void ComposeBatch() {
    Pos bytes = 0;
    for (const Block& b : Batch) bytes += b.End - b.Begin;
    Result.resize(static_cast<std::size_t>(bytes));
    bool journaled = false;
    Pos at = 0;
    for (const Block& b : Batch) {
      std::uint8_t* result = Result.data() + at;
      ReadFile2(S, b.Begin, result, b.End - b.Begin);
      const bool between = ReadFile1Between(b);
      Pos covered = b.Begin;
      Pos from = -1, to = -1, ranges = 0, only = -1;
      for (Pos i = b.FirstRange; i <= b.LastRange; ++i) {
        const TRange& r = At(i);
        const std::uint8_t* saved = SavedBytes(S, r);
        const Piece p = PieceOf(r, b.Begin, b.End);
        if (p.To <= p.From) continue;
        if (between) KeepFile1(b, result, covered, p.From);
        covered = p.To;
        const bool want = Wanted(i);
        if (!want) {
          saved += p.From - r.Start;
          std::copy(saved, saved + (p.To - p.From), result + (p.From - b.Begin));
        } else if (!r.Journaled && (r.Torn || !r.Applied)) {
          if (from < 0) from = p.From;
          to = p.To;
          only = ranges++ == 0 ? i : -1;
        }
      }
      if (between) KeepFile1(b, result, covered, b.End);
      if (from >= 0) {
        JournalSpan(b, result, from, to, ranges, only);
        journaled = true;
      }
      at += b.End - b.Begin;
    }
    if (journaled) S.Journal.Sync();
  }

  // The bytes between the ranges of block B stay file 1's own: equal to file 2's as
  // loaded, but file 2 may have been changed there since, and such a byte is neither
  // a range's nor in the journal. False when the block is all one range's.
  bool ReadFile1Between(const Block& B) {
    const TRange& first = At(B.FirstRange);
    if (B.FirstRange == B.LastRange && first.Start <= B.Begin && first.Start + first.Length >= B.End)
      return false;
    Current.resize(static_cast<std::size_t>(B.End - B.Begin));
    S.File1.Seek(B.Begin);
    S.File1.ReadExact(Current.data(), B.End - B.Begin);
    return true;
  }
  void KeepFile1(const Block& B, std::uint8_t* Result, Pos From, Pos To) {
    if (To > From)
      std::copy(Current.data() + (From - B.Begin), Current.data() + (To - B.Begin),
                Result + (From - B.Begin));
  }

  // The originals of [From, To) within block B: straight from the store when they are
  // one range's, else the block's new bytes with the saved bytes of the ranges that
  // get file 2's laid over.
  void JournalSpan(const Block& B, const std::uint8_t* Result, Pos From, Pos To, Pos Ranges,
                   Pos Only) {
    if (Only >= 0) {
      const TRange& r = At(Only);
      S.Journal.Add(From, SavedBytes(S, r) + (From - r.Start), To - From, 1);
      return;
    }
    Original.assign(Result + (From - B.Begin), Result + (To - B.Begin));
    for (Pos i = B.FirstRange; i <= B.LastRange; ++i) {
      const TRange& r = At(i);
      if (!Wanted(i)) continue;  // its saved bytes are in the result already
      const Piece p = PieceOf(r, From, To);
      if (p.To <= p.From) continue;
      const std::uint8_t* saved = SavedBytes(S, r) + (p.From - r.Start);
      std::copy(saved, saved + (p.To - p.From), Original.data() + (p.From - From));
    }
    S.Journal.Add(From, Original.data(), To - From, Ranges);
  }

  void WriteBatch() {
    Pos at = 0;
    for (const Block& b : Batch) {
      try {
        S.File1.Seek(b.Begin);
        S.File1.WriteExact(Result.data() + at, b.End - b.Begin);
      } catch (...) {
        for (Pos i = b.FirstRange; i <= b.LastRange; ++i)
          if (NeedsWrite(i)) At(i).Torn = true;
        throw;
      }
      for (Pos i = b.FirstRange; i <= b.LastRange; ++i) {
        TRange& r = At(i);
        if (!NeedsWrite(i)) continue;
        const bool want = Wanted(i);
        if (r.Start + r.Length > b.End) {
          r.Torn = true;  // finished by the next batch
          continue;
        }
        if (want) r.Journaled = true;
        SetApplied(S, r, want);
      }
      at += b.End - b.Begin;
    }
  }

  ComparisonState& S;
  const Want& Wanted;
  Pos Count = 0;
  Pos Next = 0;      // the next range that may need writing
  Pos ResumeAt = 0;  // within it, where the previous batch stopped
  std::vector<Block> Batch;
  std::vector<std::uint8_t> Result, Original, Current;
};

template <class Want>
void BringRangesTo(ComparisonState& S, const Want& Wanted) {
  BulkWriter<Want>(S, Wanted).Run();
}

}  // namespace

void CheckPairOnDisk(const ComparisonState& S) {
  const auto check = [](const ByteFile& F, const ByteFile::Identity& Loaded,
                        const std::string& Name) {
    if (!F.IsOpen()) return;
    ByteFile::Identity now;
    if (!IdentityAt(Name, now) || !(now == Loaded))
      throw EInOutError(kFileAccessDenied, std::string(texts::kReplacedBefore) + Name +
                                               texts::kReplacedAfter);
  };
  check(S.File1, S.Id1, S.FileName1);
  // A patched result has no name to be replaced under; the patch is never read again.
  if (S.PatchFormatName.empty()) check(S.File2, S.Id2, S.FileName2);
}

void ToggleRange(ComparisonState& S, Pos Index) {
  TRange& r = RangeAt(S, Index);
  CheckPairOnDisk(S);
  const bool apply = !r.Applied;
  const std::uint8_t* source = SavedBytes(S, r);
  std::unique_ptr<std::uint8_t[]> file2;
  if (apply) {
    if (!r.Journaled) {
      S.Journal.Add(r.Start, source, r.Length, 1);
      S.Journal.Sync();
      r.Journaled = true;
    }
    // File 2's bytes are read afresh from disk on every application.
    file2.reset(new std::uint8_t[static_cast<std::size_t>(r.Length)]);
    ReadFile2(S, r.Start, file2.get(), r.Length);
    source = file2.get();
  }
  try {
    S.File1.Seek(r.Start);
    S.File1.WriteExact(source, r.Length);
  } catch (...) {
    r.Torn = true;
    throw;
  }
  SetApplied(S, r, apply);
}

void RestoreAllRanges(ComparisonState& S) {
  BringRangesTo(S, [](Pos) { return false; });
}

void ToggleAllRanges(ComparisonState& S) {
  // Read before the range's own flip, so every range flips exactly once.
  BringRangesTo(S, [&](Pos i) { return !S.Ranges[static_cast<std::size_t>(i)].Applied; });
}

void ApplyRangeSet(ComparisonState& S, const std::vector<std::uint8_t>& Wanted) {
  BringRangesTo(S, [&](Pos i) {
    return static_cast<std::size_t>(i) < Wanted.size() && Wanted[static_cast<std::size_t>(i)] != 0;
  });
}

bool AnyRangeChanged(const ComparisonState& S) {
  return std::any_of(S.Ranges.begin(), S.Ranges.end(),
                     [](const TRange& r) { return r.Applied || r.Torn; });
}

}  // namespace mirvanta

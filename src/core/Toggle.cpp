#include <algorithm>
#include <memory>

#include "platform/Termination.h"
#include "core/core.h"
#include "platform/RangeError.h"

namespace mirvanta {

namespace {

// A bulk command moves its ranges in batches of about this many bytes: one read of
// file 2, one journal sync and one write of file 1 a block.
constexpr Pos kBatchBytes = Pos{16} << 20;
// Ranges closer than this share a block: the equal bytes between them cost less
// to carry along than a system call.
constexpr Pos kJoinGap = 4096;

// File 2's bytes at [At, At + Count), zeros past its end on disk when it is only
// extended in memory.
void ReadFile2(ComparisonState& S, Pos At, std::uint8_t* Out, Pos Count) {
  Pos onDisk = Count;
  if (S.File2DiskLength >= 0) {
    onDisk = std::clamp<Pos>(S.File2DiskLength - At, 0, Count);
    std::fill(Out + onDisk, Out + Count, std::uint8_t{0});
  }
  if (onDisk <= 0) return;
  S.File2.Seek(At);
  S.File2.ReadExact(Out, onDisk);
}

TRange& RangeAt(ComparisonState& S, Pos Index) {
  if (Index < 0 || Index > S.LastRange || Index >= static_cast<Pos>(S.Ranges.size()))
    throw ERangeError();
  TRange& r = S.Ranges[static_cast<std::size_t>(Index)];
  if (r.StoreOffset < 0 || r.Length < 0 ||
      r.StoreOffset + r.Length > static_cast<Pos>(S.Buffer1.size()))
    throw ERangeError();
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

// Builds the bytes file 1 gets over a block (from file 2's bytes there, the saved
// bytes for ranges meant to be restored) and, for the journal, its original bytes.
template <class Want>
void ComposeBlock(ComparisonState& S, const Block& B, const std::uint8_t* File2Bytes,
                  std::uint8_t* Result, std::uint8_t* Original, const Want& Wanted) {
  const Pos n = B.End - B.Begin;
  std::copy(File2Bytes, File2Bytes + n, Result);
  if (Original) std::copy(File2Bytes, File2Bytes + n, Original);
  for (Pos i = B.FirstRange; i <= B.LastRange; ++i) {
    const TRange& r = S.Ranges[static_cast<std::size_t>(i)];
    const Pos from = std::max(B.Begin, r.Start), to = std::min(B.End, r.Start + r.Length);
    if (to <= from) continue;
    const std::uint8_t* saved = S.Buffer1.data() + r.StoreOffset + (from - r.Start);
    if (!Wanted(i)) std::copy(saved, saved + (to - from), Result + (from - B.Begin));
    if (Original) std::copy(saved, saved + (to - from), Original + (from - B.Begin));
  }
}

// Brings every range to the state Wanted(index) gives, writing only those that need
// it, in order of position and in large blocks. A failure leaves every range whose
// bytes may be mixed marked Torn.
template <class Want>
void BringRangesTo(ComparisonState& S, const Want& Wanted) {
  CheckPairOnDisk(S);
  const Pos count = std::min<Pos>(S.LastRange + 1, static_cast<Pos>(S.Ranges.size()));
  for (Pos i = 0; i < count; ++i) RangeAt(S, i);
  auto needsWrite = [&](Pos i) {
    const TRange& r = S.Ranges[static_cast<std::size_t>(i)];
    return r.Length > 0 && (r.Torn || r.Applied != Wanted(i));
  };
  Pos total = 0;
  for (Pos i = 0; i < count; ++i)
    if (needsWrite(i)) total += S.Ranges[static_cast<std::size_t>(i)].Length;
  if (total == 0) return;

  std::vector<std::uint8_t> file2, result, original;
  std::vector<Block> batch;
  Pos done = 0;
  if (S.OnLoadProgress) S.OnLoadProgress(0, total);
  Pos next = 0;      // the next range that may need writing
  Pos resumeAt = 0;  // within it, where the previous batch stopped
  while (true) {
    while (next < count && !needsWrite(next)) ++next;
    if (next >= count) break;
    // Gather blocks until the batch is full.
    batch.clear();
    Pos batchBytes = 0;
    while (next < count && batchBytes < kBatchBytes) {
      const TRange& first = S.Ranges[static_cast<std::size_t>(next)];
      Block b;
      b.Begin = std::max(first.Start, resumeAt);
      b.FirstRange = next;
      Pos end = first.Start + first.Length;
      Pos last = next;
      Pos limit = b.Begin + (kBatchBytes - batchBytes);
      // Join the following ranges that need writing while they are close.
      for (Pos j = next + 1; j < count && end < limit; ++j) {
        const TRange& r = S.Ranges[static_cast<std::size_t>(j)];
        if (r.Start - end > kJoinGap) break;
        if (needsWrite(j)) {
          end = std::max(end, r.Start + r.Length);
          last = j;
        }
      }
      b.End = std::min(end, limit);
      b.LastRange = last;
      // Ranges that need no write but lie inside keep their bytes: ComposeBlock
      // covers them; extend LastRange to every range overlapping the block.
      while (b.LastRange + 1 < count &&
             S.Ranges[static_cast<std::size_t>(b.LastRange + 1)].Start < b.End)
        ++b.LastRange;
      batch.push_back(b);
      batchBytes += b.End - b.Begin;
      const TRange& lastRange = S.Ranges[static_cast<std::size_t>(last)];
      if (b.End < lastRange.Start + lastRange.Length) {
        // The batch ends inside a range: the next batch goes on from there.
        next = last;
        resumeAt = b.End;
        break;
      }
      next = last + 1;
      resumeAt = 0;
      while (next < count && !needsWrite(next)) ++next;
    }

    file2.resize(static_cast<std::size_t>(batchBytes));
    result.resize(static_cast<std::size_t>(batchBytes));
    original.resize(static_cast<std::size_t>(batchBytes));
    // The originals go to the journal first, for every range about to get file 2's
    // bytes that is not there yet, and are synced before file 1 changes.
    Pos at = 0;
    bool journaled = false;
    for (const Block& b : batch) {
      const Pos n = b.End - b.Begin;
      ReadFile2(S, b.Begin, file2.data() + at, n);
      ComposeBlock(S, b, file2.data() + at, result.data() + at, original.data() + at, Wanted);
      Pos from = -1, to = -1, ranges = 0;
      for (Pos i = b.FirstRange; i <= b.LastRange; ++i) {
        const TRange& r = S.Ranges[static_cast<std::size_t>(i)];
        if (r.Journaled || !Wanted(i) || !needsWrite(i)) continue;
        const Pos f = std::max(b.Begin, r.Start), t = std::min(b.End, r.Start + r.Length);
        if (t <= f) continue;
        if (from < 0) from = f;
        to = t;
        ++ranges;
      }
      if (from >= 0) {
        S.Journal.Add(from, original.data() + at + (from - b.Begin), to - from, ranges);
        journaled = true;
      }
      at += n;
    }
    if (journaled) S.Journal.Sync();
    for (const Block& b : batch)
      for (Pos i = b.FirstRange; i <= b.LastRange; ++i) {
        TRange& r = S.Ranges[static_cast<std::size_t>(i)];
        // Journaled once its last byte is: a range split over batches waits for its end.
        if (Wanted(i) && r.Start + r.Length <= b.End) r.Journaled = true;
      }

    at = 0;
    for (const Block& b : batch) {
      const Pos n = b.End - b.Begin;
      try {
        S.File1.Seek(b.Begin);
        S.File1.WriteExact(result.data() + at, n);
      } catch (...) {
        for (Pos i = b.FirstRange; i <= b.LastRange; ++i)
          if (needsWrite(i)) S.Ranges[static_cast<std::size_t>(i)].Torn = true;
        throw;
      }
      for (Pos i = b.FirstRange; i <= b.LastRange; ++i) {
        TRange& r = S.Ranges[static_cast<std::size_t>(i)];
        if (!needsWrite(i)) continue;
        if (r.Start + r.Length <= b.End) {
          done += r.Length;
          SetApplied(S, r, Wanted(i));
        } else {
          r.Torn = true;  // finished by the next batch
        }
      }
      at += n;
    }
    if (S.OnLoadProgress) S.OnLoadProgress(done, total);
    // A request to end the program stops between batches, every range's state known;
    // a range split over batches is finished first, so that a repeated command ends.
    if (TerminationRequested() && resumeAt == 0) return;
  }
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
  check(S.File2, S.Id2, S.FileName2);
}

void ToggleRange(ComparisonState& S, Pos Index) {
  TRange& r = RangeAt(S, Index);
  CheckPairOnDisk(S);
  const bool apply = !r.Applied;
  if (apply) {
    if (!r.Journaled) {
      S.Journal.Add(r.Start, S.Buffer1.data() + r.StoreOffset, r.Length, 1);
      S.Journal.Sync();
      r.Journaled = true;
    }
    // File 2's bytes are read afresh from disk on every application.
    const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[static_cast<std::size_t>(r.Length)]);
    ReadFile2(S, r.Start, bytes.get(), r.Length);
    try {
      S.File1.Seek(r.Start);
      S.File1.WriteExact(bytes.get(), r.Length);
    } catch (...) {
      r.Torn = true;
      throw;
    }
  } else {
    try {
      S.File1.Seek(r.Start);
      S.File1.WriteExact(S.Buffer1.data() + r.StoreOffset, r.Length);
    } catch (...) {
      r.Torn = true;
      throw;
    }
  }
  SetApplied(S, r, apply);
}

void RestoreAllRanges(ComparisonState& S) {
  BringRangesTo(S, [](Pos) { return false; });
}

void ToggleAllRanges(ComparisonState& S) {
  // The flags as they were before the command: a range flips exactly once.
  const Pos count = std::max<Pos>(0, S.LastRange + 1);
  std::vector<std::uint8_t> was(static_cast<std::size_t>(count));
  for (Pos i = 0; i < count; ++i) was[static_cast<std::size_t>(i)] = S.Ranges[static_cast<std::size_t>(i)].Applied;
  BringRangesTo(S, [&](Pos i) { return !was[static_cast<std::size_t>(i)]; });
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

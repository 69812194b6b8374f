#include <algorithm>
#include <memory>

#include "core/BulkWriter.h"
#include "core/core.h"

namespace mirvanta {

namespace {

using namespace toggle;

// File 2's bytes at [At, At + Count) as the comparison sees them: from disk or the
// patched result, zeros past its end when it is only extended in memory.
void ReadFile2(ComparisonState& S, Pos At, std::uint8_t* Out, Pos Count) {
  File2Source(S)->ReadAt(At, Out, Count);
}

TRange& RangeAt(ComparisonState& S, Pos Index) {
  if (Index < 0 || Index > S.LastRange || Index >= static_cast<Pos>(S.Ranges.size()))
    throw ERangeError();
  TRange& r = S.Ranges[static_cast<std::size_t>(Index)];
  SavedBytes(S, r);
  return r;
}

template <class Want>
void BringRangesTo(ComparisonState& S, const Want& Wanted) {
  BulkWriter<Want>(S, Wanted, S.FileLength, true).Run();
}

void CheckSame(const ByteFile& F, const ByteFile::Identity& Loaded, const std::string& Name) {
  if (!F.IsOpen()) return;
  ByteFile::Identity now;
  if (!IdentityAt(Name, now) || !(now == Loaded))
    throw EPairChanged(std::string(texts::kReplacedBefore) + Name + texts::kReplacedAfter);
}

}  // namespace

void CheckFile1OnDisk(const ComparisonState& S) { CheckFile1OnDisk(S, S.FileLength); }

void CheckFile1OnDisk(const ComparisonState& S, Pos Length) {
  CheckSame(S.File1, S.Id1, S.FileName1);
  // Writing past the end of a file another program cut would grow it with zeros.
  if (S.File1.IsOpen()) {
    const Pos now = S.File1.Size();
    if (now != Length)
      throw EPairChanged(std::string(texts::kLengthChangedBefore) + S.FileName1 +
                         texts::kLengthChangedMiddle + std::to_string(Length) +
                         texts::kLengthChangedAnd + std::to_string(now) + texts::kLengthChangedAfter);
  }
}

void CheckPairOnDisk(const ComparisonState& S) {
  CheckFile1OnDisk(S);
  // A patched result has no name to be replaced under; the patch is never read again.
  if (S.PatchFormatName.empty()) CheckSame(S.File2, S.Id2, S.FileName2);
}

void RestoreRange(ComparisonState& S, Pos Index) {
  TRange& r = RangeAt(S, Index);
  CheckFile1OnDisk(S);
  // Only ranges applied beside it in its cells need the journal: alone, the cell goes
  // back to its original.
  StepJournal journal(S, [&](Pos i) { return i == Index; }, [](Pos) { return false; });
  journal.Block({r.Bytes(), Index, Index, nullptr});
  journal.Commit();
  try {
    S.File1.Seek(r.Start);
    S.File1.WriteExact(SavedBytes(S, r), r.Length);
  } catch (...) {
    r.Torn = true;
    if (r.Journaled) JournalWhatLanded(S, r.Bytes(), Index, Index);
    throw;
  }
  SetApplied(S, r, false);
}

void ToggleRange(ComparisonState& S, Pos Index) {
  TRange& r = RangeAt(S, Index);
  if (r.Applied) {
    RestoreRange(S, Index);
    return;
  }
  CheckPairOnDisk(S);
  // File 2's bytes are read afresh from disk on every application, and go to the
  // journal's checksums before they go to file 1.
  std::unique_ptr<std::uint8_t[]> file2(new std::uint8_t[static_cast<std::size_t>(r.Length)]);
  ReadFile2(S, r.Start, file2.get(), r.Length);
  StepJournal journal(S, [&](Pos i) { return i == Index; }, [](Pos) { return true; });
  journal.Block({r.Bytes(), Index, Index, file2.get()});
  journal.Commit();
  r.Journaled = true;
  try {
    S.File1.Seek(r.Start);
    S.File1.WriteExact(file2.get(), r.Length);
  } catch (...) {
    r.Torn = true;
    JournalWhatLanded(S, r.Bytes(), Index, Index);
    throw;
  }
  SetApplied(S, r, true);
}

void RestoreAllRanges(ComparisonState& S) {
  BringRangesTo(S, [](Pos) { return false; });
}

void ToggleAllRanges(ComparisonState& S) {
  // Read before the range's own flip, so every range flips exactly once.
  BringRangesTo(S, [&](Pos i) { return !S.Ranges[static_cast<std::size_t>(i)].Applied; });
}

void ApplyRangeSet(ComparisonState& S, const std::vector<std::uint8_t>& Wanted) {
  // A step of a search hands file 1 to a program even when it writes nothing: the file
  // must still be the one as loaded.
  if (S.LastRange >= 0) CheckFile1OnDisk(S);
  BringRangesTo(S, [&](Pos i) {
    return static_cast<std::size_t>(i) < Wanted.size() && Wanted[static_cast<std::size_t>(i)] != 0;
  });
}

Pos RestoreRangesWithin(ComparisonState& S, Pos Length) {
  const auto none = [](Pos) { return false; };
  BulkWriter<decltype(none)>(S, none, Length, false).Run();
  // Ranges do not overlap: one at most reaches past the end, and only its part before
  // the end is still there to put back.
  Pos left = 0;
  for (TRange& r : LoadedRanges(S)) {
    if (r.Bytes().End() <= Length || !(r.Applied || r.Torn)) continue;
    ++left;
    if (r.Start >= Length) continue;
    S.File1.Seek(r.Start);
    S.File1.WriteExact(SavedBytes(S, r), Length - r.Start);
    r.Torn = true;  // its part past the end is not back
  }
  return left;
}

void MarkRangesTorn(ComparisonState& S, const std::vector<Pos>& Indices) {
  for (Pos i : Indices) RangeAt(S, i).Torn = true;
}

void MarkRangesTornPast(ComparisonState& S, Pos Length) {
  for (TRange& r : LoadedRanges(S))
    if (r.Bytes().End() > Length) r.Torn = true;
}

bool AnyRangeChanged(const ComparisonState& S) {
  return std::any_of(S.Ranges.begin(), S.Ranges.end(),
                     [](const TRange& r) { return r.Applied || r.Torn; });
}

}  // namespace mirvanta

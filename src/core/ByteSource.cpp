/*
 * Builds the byte sources the pair is read through, each a thin wrapper over the pair's open
 * handles and the saved-bytes store. File2Source stacks them: file 2 on disk, or a patched result
 * over file 1, capped at what is stored, inside PairFileSource, which reads zeros up to
 * FileLength. File1AtOpening lays the saved originals over file 1 as it now stands. File2Kept
 * serves a read lying within one range from the bytes the scan kept and otherwise falls back to
 * File2Source.
 */
#include "core/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "core/ComparisonState.h"
#include "core/PatchedFile.h"
#include "core/StateFacts.h"
#include "platform/ByteRange.h"
#include "platform/RangeError.h"

namespace mirvanta {

namespace {

// A file of the pair, Length bytes: what Stored holds, zero bytes past its end.
class PairFileSource final : public ByteSource {
 public:
  // Size is the length the pair is compared at, which may exceed Stored's length when the file was
  // extended in memory only.
  PairFileSource(std::unique_ptr<const ByteSource> Stored, Pos Length) : Stored(std::move(Stored)), Size(Length) {}
  Pos Length() const override { return Size; }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override {
    CheckReadSpan(*this, At, Count);
    // Bytes Stored holds from At on, clamped to the read: with Stored 100 bytes long, a read of 30
    // at 90 takes 10 from Stored and 20 zeros, and a read at 120 takes none.
    const Pos fromDisk = std::clamp<Pos>(Stored->Length() - At, 0, Count);
    std::fill(Out + fromDisk, Out + Count, std::uint8_t{0});
    if (fromDisk > 0) Stored->ReadAt(At, Out, fromDisk);
  }

 private:
  std::unique_ptr<const ByteSource> Stored;
  Pos Size;
};

// A patched result over file 1 on disk.
class PatchedOnDisk final : public ByteSource {
 public:
  // File1 reads file 1 at FileLength through the pair's handle; it is declared before Result, so
  // it is built first and can be handed to Result.
  PatchedOnDisk(const ComparisonState& S, Pos Length)
      : File1(S.File1, S.FileLength), Result(*S.Patched, File1, S.File2, Length) {}
  Pos Length() const override { return Result.Length(); }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override { Result.ReadAt(At, Out, Count); }

 private:
  FileSource File1;
  PatchedResultSource Result;
};

// File 1 on disk with the saved bytes of the changed ranges put back.
class File1AtOpening final : public ByteSource {
 public:
  explicit File1AtOpening(const ComparisonState& S)
      : State(S), Size(File1LengthAtOpening(S)),
        Ranges(LoadedRanges(S)) {}
  Pos Length() const override { return Size; }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override {
    CheckReadSpan(*this, At, Count);
    if (Count == 0) return;
    // File 1 as it now stands comes first; the saved originals then replace it wherever a range
    // may hold file 2's bytes.
    State.File1.ReadExactAt(Out, Count, At);
    const ByteRange wanted{At, Count};
    // Finds the first range ending after At, which needs the ranges ordered by position.
    auto r = std::partition_point(Ranges.begin(), Ranges.end(),
                                  [At](const TRange& X) { return X.Bytes().End() <= At; });
    for (; r != Ranges.end() && r->Start < wanted.End(); ++r) {
      // A range neither applied nor torn already holds its original bytes on disk.
      if (!r->Applied && !r->Torn) continue;
      const ByteRange part = ByteRange{r->Start, r->Length}.ClippedTo(wanted);
      if (part.Empty()) continue;
      // A range whose saved bytes would lie outside the store raises ERangeError instead of being
      // read.
      if (r->StoreOffset < 0 || r->StoreOffset + r->Length > static_cast<Pos>(State.Buffer1.size()))
        throw ERangeError();
      std::memcpy(Out + (part.Start - At),
                  State.Buffer1.data() + r->StoreOffset + (part.Start - r->Start),
                  static_cast<std::size_t>(part.Length));
    }
  }

 private:
  const ComparisonState& State;
  Pos Size;
  std::span<const TRange> Ranges;
};

// File 2 with the bytes the scan kept of its ranges.
class File2Kept final : public ByteSource {
 public:
  File2Kept(const ComparisonState& S, const std::vector<std::uint8_t>& Kept)
      : State(S), Kept(Kept), OnDisk(File2Source(S)) {}
  Pos Length() const override { return OnDisk->Length(); }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override {
    CheckReadSpan(*this, At, Count);
    // upper_bound finds the first range starting after At, so the one before it is the last range
    // starting at or before At.
    const auto after = std::upper_bound(State.Ranges.begin(), State.Ranges.end(), At,
                                        [](Pos A, const TRange& R) { return A < R.Start; });
    if (after != State.Ranges.begin()) {
      const TRange& r = *std::prev(after);
      const Pos from = r.StoreOffset + (At - r.Start);
      // Kept answers only a read lying wholly within that one range and within Kept; any other
      // read, including one before the first range, goes to disk.
      if (At + Count <= r.Bytes().End() && from >= 0 && from + Count <= static_cast<Pos>(Kept.size())) {
        if (Count > 0) std::memcpy(Out, Kept.data() + from, static_cast<std::size_t>(Count));
        return;
      }
    }
    OnDisk->ReadAt(At, Out, Count);
  }

 private:
  const ComparisonState& State;
  const std::vector<std::uint8_t>& Kept;
  std::unique_ptr<ByteSource> OnDisk;
};

}  // namespace

std::unique_ptr<ByteSource> File2KeptSource(const ComparisonState& S, const std::vector<std::uint8_t>& Kept) {
  return std::make_unique<File2Kept>(S, Kept);
}

std::unique_ptr<ByteSource> File1AtOpeningSource(const ComparisonState& S) {
  return std::make_unique<File1AtOpening>(S);
}

std::unique_ptr<ByteSource> File1Source(const ComparisonState& S) {
  return std::make_unique<FileSource>(S.File1, S.FileLength);
}

std::unique_ptr<ByteSource> File2Source(const ComparisonState& S) {
  // Extended in memory only: past what is on disk, zeros.
  const Pos stored = S.File2DiskLength >= 0 ? std::min(S.File2DiskLength, S.FileLength) : S.FileLength;
  std::unique_ptr<const ByteSource> file2;
  // A patch named as file 2 is read through its result over file 1, not from File2.
  if (S.Patched)
    file2 = std::make_unique<PatchedOnDisk>(S, stored);
  else
    file2 = std::make_unique<FileSource>(S.File2, stored);
  return std::make_unique<PairFileSource>(std::move(file2), S.FileLength);
}

}  // namespace mirvanta

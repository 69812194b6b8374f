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

// A file of the pair (file 2 a patched result over file 1 when Patched); past
// DiskLength (when >= 0) it reads as zero bytes.
class PairFileSource final : public ByteSource {
 public:
  PairFileSource(const ByteFile& F, Pos Length, Pos DiskLength, const PatchedResult* Patched = nullptr,
                 const ByteFile* File1 = nullptr)
      : File(F), Size(Length), OnDisk(DiskLength), Result(Patched), Under(File1) {}
  Pos Length() const override { return Size; }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override {
    CheckReadSpan(*this, At, Count);
    Pos fromDisk = Count;
    if (OnDisk >= 0) {
      fromDisk = std::clamp<Pos>(OnDisk - At, 0, Count);
      std::fill(Out + fromDisk, Out + Count, std::uint8_t{0});
    }
    if (fromDisk <= 0) return;
    if (Result)
      Result->ReadAt(*Under, File, At, Out, fromDisk);
    else
      File.ReadExactAt(Out, fromDisk, At);
  }

 private:
  const ByteFile& File;
  Pos Size, OnDisk;
  const PatchedResult* Result;
  const ByteFile* Under;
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
    State.File1.ReadExactAt(Out, Count, At);
    const ByteRange wanted{At, Count};
    auto r = std::partition_point(Ranges.begin(), Ranges.end(),
                                  [At](const TRange& X) { return X.Bytes().End() <= At; });
    for (; r != Ranges.end() && r->Start < wanted.End(); ++r) {
      if (!r->Applied && !r->Torn) continue;
      const ByteRange part = ByteRange{r->Start, r->Length}.ClippedTo(wanted);
      if (part.Empty()) continue;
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

}  // namespace

std::unique_ptr<ByteSource> File1AtOpeningSource(const ComparisonState& S) {
  return std::make_unique<File1AtOpening>(S);
}

std::unique_ptr<ByteSource> File1Source(const ComparisonState& S) {
  return std::make_unique<PairFileSource>(S.File1, S.FileLength, -1);
}

std::unique_ptr<ByteSource> File2Source(const ComparisonState& S) {
  return std::make_unique<PairFileSource>(S.File2, S.FileLength, S.File2DiskLength, S.Patched.get(), &S.File1);
}

}  // namespace mirvanta

#include "core/ByteSource.h"

#include <algorithm>
#include <cstring>

#include "core/ComparisonState.h"
#include "platform/RangeError.h"

namespace mirvanta {

namespace {

void CheckSpan(const ByteSource& Source, Pos At, Pos Count) {
  if (At < 0 || Count < 0 || At > Source.Length() - Count) throw ERangeError();
}

// A file of the pair; past DiskLength (when >= 0) it reads as zero bytes.
class PairFileSource final : public ByteSource {
 public:
  PairFileSource(const ByteFile& F, Pos Length, Pos DiskLength)
      : File(F), Size(Length), OnDisk(DiskLength) {}
  Pos Length() const override { return Size; }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override {
    CheckSpan(*this, At, Count);
    Pos fromDisk = Count;
    if (OnDisk >= 0) {
      fromDisk = std::clamp<Pos>(OnDisk - At, 0, Count);
      std::fill(Out + fromDisk, Out + Count, std::uint8_t{0});
    }
    if (fromDisk > 0) File.ReadExactAt(Out, fromDisk, At);
  }

 private:
  const ByteFile& File;
  Pos Size, OnDisk;
};

}  // namespace

void MemorySource::ReadAt(Pos At, std::uint8_t* Out, Pos Count) const {
  CheckSpan(*this, At, Count);
  if (Count > 0) std::memcpy(Out, Data.data() + At, static_cast<std::size_t>(Count));
}

std::unique_ptr<ByteSource> File1Source(const ComparisonState& S) {
  return std::make_unique<PairFileSource>(S.File1, S.FileLength, -1);
}

std::unique_ptr<ByteSource> File2Source(const ComparisonState& S) {
  return std::make_unique<PairFileSource>(S.File2, S.FileLength, S.File2DiskLength);
}

}  // namespace mirvanta

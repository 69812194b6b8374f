/*
 * Range-checks every ReadAt with CheckReadSpan, then copies from a vector, a span, an open file by
 * position, or a shifted window of another source.
 */
#include "platform/ByteSource.h"

#include <cstring>

#include "platform/ByteFile.h"
#include "platform/RangeError.h"

namespace mirvanta {

void CheckReadSpan(const ByteSource& Source, Pos At, Pos Count) {
  // Comparing At with Length() - Count avoids overflowing At + Count: with Length 10, At 8 and
  // Count 3, 8 > 7 throws.
  if (At < 0 || Count < 0 || At > Source.Length() - Count) throw ERangeError();
}

void MemorySource::ReadAt(Pos At, std::uint8_t* Out, Pos Count) const {
  CheckReadSpan(*this, At, Count);
  if (Count > 0) std::memcpy(Out, Data.data() + At, static_cast<std::size_t>(Count));
}

void SpanSource::ReadAt(Pos At, std::uint8_t* Out, Pos Count) const {
  CheckReadSpan(*this, At, Count);
  if (Count > 0) std::memcpy(Out, Data.data() + At, static_cast<std::size_t>(Count));
}

void FileSource::ReadAt(Pos At, std::uint8_t* Out, Pos Count) const {
  CheckReadSpan(*this, At, Count);
  if (Count > 0) File.ReadExactAt(Out, Count, At);
}

SliceSource::SliceSource(std::shared_ptr<const ByteSource> Whole, Pos From, Pos Count)
    : Whole(std::move(Whole)), From(From), Count(Count) {
  // Uses this->Whole because the parameter of that name has been moved from.
  CheckReadSpan(*this->Whole, From, Count);
}

void SliceSource::ReadAt(Pos At, std::uint8_t* Out, Pos N) const {
  CheckReadSpan(*this, At, N);
  Whole->ReadAt(From + At, Out, N);
}

}  // namespace mirvanta

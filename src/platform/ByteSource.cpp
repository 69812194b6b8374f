#include "platform/ByteSource.h"

#include <cstring>

#include "platform/RangeError.h"

namespace mirvanta {

void CheckReadSpan(const ByteSource& Source, Pos At, Pos Count) {
  if (At < 0 || Count < 0 || At > Source.Length() - Count) throw ERangeError();
}

void MemorySource::ReadAt(Pos At, std::uint8_t* Out, Pos Count) const {
  CheckReadSpan(*this, At, Count);
  if (Count > 0) std::memcpy(Out, Data.data() + At, static_cast<std::size_t>(Count));
}

}  // namespace mirvanta

#pragma once
// A stretch of bytes: Start and Length, half-open [Start, End()).
#include <algorithm>

#include "platform/Types.h"

namespace mirvanta {

struct ByteRange {
  Pos Start = 0, Length = 0;

  Pos End() const { return Start + Length; }
  bool Empty() const { return Length <= 0; }
  bool Contains(Pos At) const { return At >= Start && At < End(); }
  bool Overlaps(const ByteRange& Other) const {
    return Start < Other.End() && Other.Start < End();
  }
  // No gap between the two (overlapping or touching).
  bool Touches(const ByteRange& Other) const {
    return Start <= Other.End() && Other.Start <= End();
  }
  // The smallest range holding both, the gap between them included.
  ByteRange JoinedWith(const ByteRange& Other) const {
    const Pos start = std::min(Start, Other.Start);
    return {start, std::max(End(), Other.End()) - start};
  }
  // The part of this range inside Other; empty (at Start) when they do not overlap.
  ByteRange ClippedTo(const ByteRange& Other) const {
    const Pos start = std::max(Start, Other.Start);
    const Pos end = std::min(End(), Other.End());
    return end > start ? ByteRange{start, end - start} : ByteRange{Start, 0};
  }
  bool operator==(const ByteRange&) const = default;
};

}  // namespace mirvanta

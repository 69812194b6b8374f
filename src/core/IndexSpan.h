#pragma once
// A run of range indices, half-open: Begin, Begin + 1, ..., End - 1. The one shape of a
// span of ranges, the schematic's visible ones or a list the user gave by number (the
// report numbers range i as i + 1, so a list's End is the number of its last range).
#include "platform/Types.h"

namespace mirvanta {

struct IndexSpan {
  Pos Begin = 0, End = 0;

  Pos Count() const { return End - Begin; }
  bool operator==(const IndexSpan&) const = default;
};

}  // namespace mirvanta

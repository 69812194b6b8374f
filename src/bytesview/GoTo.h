#pragma once
// The bytes view's widgets, the other half: src/windows/BytesView*, BytesWindow*, BytesFindRun*.
// "Go to": an offset (decimal, or hex with 0x, $ or h) or a range number (№ 57, #57).
#include <string>

#include "core/ComparisonState.h"
#include "platform/Types.h"

namespace mirvanta {

struct GoToPlace {
  Pos Range = -1;   // the range to make current (holding the offset, or the nearest)
  Pos Offset = -1;  // where the view's cursor goes
  std::string Error;  // not empty: nothing to go to, and why (Russian)
};

// Text is UTF-8 as typed. Ranges are numbered from 1, as the report numbers them.
GoToPlace FindGoToPlace(const ComparisonState& S, const std::string& Text);

}  // namespace mirvanta

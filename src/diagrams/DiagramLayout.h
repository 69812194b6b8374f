#pragma once
// Geometry of the two diagrams, apart from any painting: heights, bands, bars,
// scrolling. Plain functions over the comparison state.
#include "core/ComparisonState.h"
#include "platform/Types.h"

namespace mirvanta {

// The height the schematic needs. Precondition: LastRange >= 0.
Pos SchemeHeight(const ComparisonState& State);

// The range whose band (SchemeTop .. SchemeTop + 35) holds row Y, or -1.
Pos SchemeRangeAt(const ComparisonState& State, Pos Y);

}  // namespace mirvanta

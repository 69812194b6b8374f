#pragma once
#include "core/ComparisonState.h"

namespace mirvanta {

// Undoes an opening that failed after both files were opened: cuts the file it
// extended back to OriginalLength (when >= 0) and closes both files. Never throws.
void AbandonOpening(ComparisonState& S, Pos OriginalLength) noexcept;

}  // namespace mirvanta

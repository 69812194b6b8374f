#pragma once
// Painting the absolute diagram through the canvas.
#include "BarIndex.h"
#include "core/ComparisonState.h"
#include "platform/qt/Canvas.h"

namespace mirvanta {

// PaintBox2Paint in a panel of Panel2Height rows (outer height). Index must
// match State (BarIndex::Matches): the bars are drawn row by row from it, and
// of the numbers only those that stay visible, so the work is bounded by the
// rows however many ranges there are.
void PaintBox2Paint(Canvas& Canvas, const ComparisonState& State, int Panel2Height,
                    const BarIndex& Index);

}  // namespace mirvanta

#pragma once
// Geometry of the two diagrams, apart from any painting: heights, bands, bars,
// scrolling. Plain functions over the comparison state.
#include <optional>

#include "core/ComparisonState.h"
#include "core/IndexSpan.h"
#include "platform/Types.h"

namespace mirvanta {

// ---- Schematic ----
inline constexpr Pos kSchemePitch = 68;  // a box of 35 rows and a space of 33
inline constexpr Pos kBoxSize = 35;

// The height the schematic needs. Precondition: LastRange >= 0.
Pos SchemeHeight(const ComparisonState& State);

// The range whose band (SchemeTop .. SchemeTop + 35) holds row Y, or -1.
Pos SchemeRangeAt(const ComparisonState& State, Pos Y);

// Indices [Begin, End) of the ranges whose drawing (box, figures, stripe, the
// gap figure below the box) can reach the schematic's rows First..Last.
IndexSpan SchemeRangesNear(const ComparisonState& State, Pos First, Pos Last);

// ---- Absolute diagram ----
// D: the largest multiple of 20 not above Panel2Height - 18.
int DrawingHeight(int Panel2Height);

// FormResize's bars: BarTop and BarBottom of every range for a panel of this
// outer height. Throws std::range_error when a row does not fit 16 bits.
void ComputeBars(ComparisonState& State, int Panel2Height);
// The same for Count ranges at First, of a pair of FileLength bytes.
void ComputeBarsOf(TRange* First, Pos Count, Pos FileLength, int Panel2Height);

// The range whose bar covers row Y (the higher index where bars share a row), or -1.
Pos BarRangeAt(const ComparisonState& State, Pos Y);

// The row of the number beside a bar.
inline int LabelRow(const TRange& Range) { return (Range.BarTop + Range.BarBottom) / 2 - 4; }

// ---- Scrolling the schematic ----
// ScrollBar1's values in the schematic's own 64-bit pixels. Min is always 0.
struct SchemeScroll {
  Pos Max = 100, PageSize = 1, LargeChange = 1, Position = 0;
  Pos SmallChange = 17;
  bool Visible = false;
};

// FormResize's set-up for a panel of ClientHeight rows and a schematic of Height rows.
void SetUpSchemeScroll(SchemeScroll& Scroll, Pos ClientHeight, Pos Height);

// The largest position at which the panel is still full.
inline Pos LargestScrollPosition(const SchemeScroll& Scroll) {
  return Scroll.Max - Scroll.PageSize + 1;
}

// ScrollBar1Change's pull-back; true when the position moved.
bool ClampScrollPosition(SchemeScroll& Scroll);

// The position that brings a box with this SchemeTop into view with its figures,
// or nothing when it is in view already. Not yet clamped to the largest position.
std::optional<Pos> ScrollIntoView(const SchemeScroll& Scroll, Pos SchemeTop);

}  // namespace mirvanta

#pragma once
// Painting the schematic through the canvas.
#include "core/ComparisonState.h"
#include "platform/Types.h"
#include "platform/qt/Canvas.h"

namespace mirvanta {

inline constexpr TColor kLengthBack = 0xDCDCFF;  // pale pink
inline constexpr TColor kGapBack = 0xDCFFDC;     // pale green
inline constexpr TColor kStripe = 0xDF0000;      // dark blue

// Writes Value at (X, Y) with the canvas's font and brush, hex or decimal by ShowHex.
void DrawNumber(Canvas& Canvas, const ComparisonState& State, int X, int Y, Pos Value);

// PaintBox1Paint for a paint box of Height rows whose row y shows on the canvas
// at y + Top (Top <= 0 while scrolled). Only what reaches the canvas rows
// 0 .. Rows - 1 is drawn, so the work is bounded by Rows, not by the ranges.
void PaintBox1Paint(Canvas& Canvas, const ComparisonState& State, Pos Height, Pos Top, int Rows);

}  // namespace mirvanta

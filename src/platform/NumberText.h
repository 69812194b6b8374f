#pragma once
#include <cstdint>
#include <string>

#include "Types.h"

namespace mirvanta {

// Upper-case hex, no prefix, at least Digits digits (zero-padded).
std::string IntToHex(Pos Value, int Digits = 1);
// Signed decimal, no group separators.
std::string IntToStr(Pos Value);
// Part / Whole * 100 with two decimals, an exact half rounded away from zero, e.g.
// "33,33" for 1 of 3 with ','. A Whole of 0 gives zero.
std::string PercentText(Pos Part, Pos Whole, char DecimalSeparator);

}  // namespace mirvanta

#pragma once
// The messages of --bisect about what a test program did to the pair.
#include <string>

#include "cli/PairWatch.h"

namespace mirvanta {

// The message that stops the search: Program changed the pair as C says.
std::string PairChangeText(const ComparisonState& S, const PairChange& C, const std::string& Program);
// Where the bytes between the ranges changed: the byte when Exact, else its block.
std::string OutsideChangeText(const ComparisonState& S, Pos At, bool Exact);
// Why a put-back left file 1 other than it was (file 2 is not checked there), for
// kBisectNotRestored...
std::string NotBackText(const PairChange& C);

}  // namespace mirvanta

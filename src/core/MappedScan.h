#pragma once
#include "core/ComparisonState.h"

namespace mirvanta {

// Streams both open files through mapped windows and builds Ranges (heads,
// StoreOffset, Length) and the saved-bytes store in Buffer1. A file cut short
// meanwhile raises EInOutError code 100. SchemeTop and LastRange are left to the caller.
void ScanMappedFiles(ComparisonState& S);

}  // namespace mirvanta

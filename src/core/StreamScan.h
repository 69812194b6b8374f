#pragma once
#include "core/ComparisonState.h"

namespace mirvanta {

// Streams both open files through one reused pair of buffers and builds Ranges
// (heads, StoreOffset, Length) and the saved-bytes store in Buffer1. A file cut
// short meanwhile raises EInOutError code 100. A file shorter than FileLength when
// the scan starts (opened read-only, not extended) reads as zero bytes past its end.
// Completed ranges go to S.OnRangesFound as they come, on the calling thread, as
// does the progress. SchemeTop and LastRange are left to the caller.
void ScanFiles(ComparisonState& S);

// The bytes of each file read at a time (0 restores the default). Tests use small
// windows to cross window edges in small files.
void SetScanWindow(Pos Bytes);

}  // namespace mirvanta

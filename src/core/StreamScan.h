#pragma once
#include <cstdint>
#include <vector>

#include "core/ComparisonState.h"

namespace mirvanta {

// Streams both open files through a small ring of reused buffers and builds Ranges
// (heads, StoreOffset, Length) and the saved-bytes store in Buffer1. A helper thread
// reads windows ahead of the walk (and one makes the store's pages resident); the
// results are those of reading in turn on one thread. A file cut short meanwhile
// raises EInOutError code 100, a reader's other failure its own code, at the window
// where reading in turn would meet it; no thread outlives the call. A file shorter than FileLength when
// the scan starts (opened read-only, not extended) reads as zero bytes past its end.
// Completed ranges go to S.OnRangesFound as they come, on the calling thread, as
// does the progress. SchemeTop and LastRange are left to the caller.
void ScanFiles(ComparisonState& S);

// What a scan may do beyond the ranges. The headless commands apply nothing, so they
// keep no saved bytes; a patch wants the files' CRC32, summed while the scan reads
// them, each file as long as it is on disk, and file 2's bytes of the ranges, which
// are then written without a read each.
constexpr Pos kMostFile2Bytes = Pos{32} << 20;

struct ScanExtras {
  bool KeepSavedBytes = true;  // false: Buffer1 stays empty (StoreOffset still counts)
  // Without the saved bytes: file 2's bytes of the ranges go to File2Bytes, at each
  // range's StoreOffset, while they fit in kMostFile2Bytes; the ranges past that are
  // not kept (StoreOffset + Length beyond its size).
  bool KeepFile2Bytes = false;
  std::vector<std::uint8_t> File2Bytes{};
  bool SumFile1 = false, SumFile2 = false;
  std::uint32_t Crc1 = 0, Crc2 = 0;  // of the files summed, when the scan is over
};
void ScanFiles(ComparisonState& S, ScanExtras& Extras);

// The open pair's files scanned as they are on disk, neither extended (a shorter one
// reads as zeros past its end): the lengths taken, the ranges found and loaded, the
// first range current. The headless commands' opening.
void ScanAsOnDisk(ComparisonState& S, std::int32_t Tolerance, ScanExtras* Extras = nullptr);

// The bytes of each file read at a time (0 restores the default). Tests use small
// windows to cross window edges in small files.
void SetScanWindow(Pos Bytes);

}  // namespace mirvanta

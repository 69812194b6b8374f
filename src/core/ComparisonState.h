#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ByteFile.h"
#include "platform/Types.h"

namespace mirvanta {

// One mismatch range.
struct TRange {
  Pos Start = 0, StoreOffset = 0, Length = 0;
  bool Applied = false;
  std::array<std::uint8_t, 18> Head1{}, Head2{};  // bytes Start-2 .. Start+15 as loaded
  Pos SchemeTop = 0;
  std::uint16_t BarTop = 0, BarBottom = 0;
};

// Reports how far the loading has come: bytes done, bytes in all.
using LoadProgress = std::function<void(Pos Done, Pos Total)>;
// Hands over ranges the scan has completed (Start, Length, StoreOffset and heads
// final): Count ranges from index FirstIndex on, together in memory at First. In
// index order, each range once; a new scan begins again at index 0.
using RangesFound = std::function<void(TRange* First, Pos Count, Pos FirstIndex)>;

// Everything the program knows about the loaded pair. One instance for the run;
// tests make their own.
struct ComparisonState {
  Pos LastRange = -1, CurrentRange = 0;
  std::int32_t ChanceMatchLimit = 32;
  bool ShowHex = true;
  std::string FileName1, FileName2, ExternalProgram;  // UTF-8
  Pos FileLength = 0, SizeDelta = 0;
  // After the scan Buffer1 is exactly the saved-bytes store; the scan streams the
  // files, so Buffer2 stays empty.
  std::vector<std::uint8_t> Buffer1, Buffer2;
  ByteFile File1, File2;
  std::vector<TRange> Ranges;
  LoadProgress OnLoadProgress;  // optional; called while the scan reads the files
  // Optional; called on the loading thread while the scan runs, so that a view can
  // build what it needs from each range while the range is fresh in the cache.
  RangesFound OnRangesFound;
  // Counts the flips of any range's Applied (ToggleRange bumps it), so that a view
  // can tell in constant time whether the flags changed behind its back.
  std::uint64_t AppliedChanges = 0;
};

}  // namespace mirvanta

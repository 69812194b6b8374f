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
  // Counts the flips of any range's Applied (ToggleRange bumps it), so that a view
  // can tell in constant time whether the flags changed behind its back.
  std::uint64_t AppliedChanges = 0;
  // Range selections (core/Selection.h): one mark a range, 1 = selected, and how
  // many are set; SelectionChanges counts every change of the marks.
  std::vector<std::uint8_t> Selected;
  Pos SelectedCount = 0;
  std::uint64_t SelectionChanges = 0;
  // The count of applied ranges as of AppliedChanges == AppliedCountAt (CountApplied).
  Pos AppliedCount = 0;
  std::uint64_t AppliedCountAt = ~std::uint64_t{0};
};

}  // namespace mirvanta

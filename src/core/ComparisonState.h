#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Journal.h"
#include "platform/ByteFile.h"
#include "platform/ByteRange.h"
#include "platform/Types.h"

namespace mirvanta {

// One mismatch range.
struct PatchedResult;

struct TRange {
  Pos Start = 0, StoreOffset = 0, Length = 0;
  bool Applied = false;
  std::array<std::uint8_t, 18> Head1{}, Head2{};  // bytes Start-2 .. Start+15 as loaded
  // A write over the range failed part-way: file 1 may hold some of file 2's bytes
  // whatever Applied says, so the next restore writes the saved bytes back in full.
  bool Torn = false;
  // The range's original bytes are in the undo journal of this loading.
  bool Journaled = false;
  Pos SchemeTop = 0;
  std::uint16_t BarTop = 0, BarBottom = 0;

  // The range's place in the file, for what works on stretches of bytes.
  ByteRange Bytes() const { return {Start, Length}; }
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
  // What puts file 1 back after a crash; every write to file 1 goes through it.
  UndoJournal Journal;
  // When >= 0, file 2 ends there on disk and reads as zero bytes up to FileLength:
  // the headless commands never extend it. -1: file 2 is read as it is.
  Pos File2DiskLength = -1;
  // Compare a patch named as file 2 as a file, not as file 1 with the patch applied.
  bool RawFile2 = false;
  // Build a patch's result even when it is longer than a patch of that length honestly
  // makes (--allow-large-result); without it the window asks, headless commands refuse.
  bool AllowLargeResult = false;
  // File 2 was named as a patch: "IPS", "BPS", "UPS" or "xdelta" (else empty). File 2 is then
  // file 1 as it was at the opening with the patch applied, read through Patched
  // (core/PatchedFile.h, File2Source), never from File2 alone: File2 is an unnamed file
  // as long as the result, which holds the whole result only for a large patch. FileName2 names
  // the patch; PatchReversed: a UPS patch applied backwards.
  std::string PatchFormatName;
  bool PatchReversed = false;
  // How a patch named as file 2 is applied: even when its checksums name another
  // file (--ignore-checksum), and past a copier's header of file 1 (--skip-header).
  bool IgnorePatchChecksum = false, SkipPatchHeader = false;
  // How it was: applied although made for another file (its changes on this one);
  // past file 1's first PatchHeader bytes, which the result keeps as they are; a
  // BPS's metadata, which a BPS taken out of the pair carries on.
  bool PatchForAnotherFile = false;
  Pos PatchHeader = 0;
  std::vector<std::uint8_t> PatchMetadata;
  // What the patch says of itself, shown in the information text (an xdelta patch's
  // file names, a PPF's description and FILE_ID.DIZ): UTF-8, lines ended by "\n";
  // empty when it says nothing.
  std::string PatchDescription;
  std::shared_ptr<const PatchedResult> Patched;
  // Which files the pair's handles are, to notice one replaced on disk meanwhile.
  ByteFile::Identity Id1, Id2;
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

#pragma once
// The pair's files as byte sources: file 1 on disk, file 2 as the comparison sees it
// (on disk, as a patched result, zeros past a shorter file's end), file 1 as it was at
// the opening. Toggles, the patch writers, the bytes view and find read through these
// and nothing else, so none of them reaches into ComparisonState's buffers.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ByteSource.h"
#include "platform/Types.h"

namespace mirvanta {

struct ComparisonState;

// The loaded pair's files, FileLength bytes each, read through the pair's open
// handles; they stay valid while the pair is loaded. File 1 as it stands now on disk;
// file 2 as the comparison sees it (zeros past its end on disk when it was extended
// in memory only).
std::unique_ptr<ByteSource> File1Source(const ComparisonState& S);
std::unique_ptr<ByteSource> File2Source(const ComparisonState& S);

// File 2 as File2Source reads it, with the bytes of each range taken from Kept where
// the scan kept them (from the range's StoreOffset on) rather than read again. S and
// Kept must outlive it.
std::unique_ptr<ByteSource> File2KeptSource(const ComparisonState& S, const std::vector<std::uint8_t>& Kept);

// File 1 as it was at the opening: its length before any zero extension, and the saved
// original bytes wherever a range is applied (or may hold some of file 2's bytes).
// Reads file 1 through the pair's handle; valid while the pair is loaded and no range
// changes meanwhile.
std::unique_ptr<ByteSource> File1AtOpeningSource(const ComparisonState& S);

}  // namespace mirvanta

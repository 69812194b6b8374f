#pragma once
#include <cstdint>

namespace mirvanta {

// Positions, lengths, offsets, range indices and schematic y: 64-bit, so that
// files of 2 GiB and more work.
using Pos = std::int64_t;

}  // namespace mirvanta

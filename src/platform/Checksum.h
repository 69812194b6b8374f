#pragma once
// CRC32 as zlib, PNG and the BPS and UPS patch formats sum it (start from 0).
#include <cstddef>
#include <cstdint>

namespace mirvanta {

// Continues Crc over Count bytes.
std::uint32_t SumCrc32(std::uint32_t Crc, const void* Data, std::size_t Count);
// The CRC32 of A's bytes followed by B's, from both CRCs and B's length.
std::uint32_t JoinCrc32(std::uint32_t A, std::uint32_t B, std::int64_t LengthB);

}  // namespace mirvanta

#pragma once
// What the BPS writer and reader share: "BPS1", varint source size, target size and
// metadata size, the metadata, actions ((length - 1) << 2 | kind) up to the last 12
// bytes, then the CRC32 of source, target and the patch before them, little-endian.
// Numbers are varints: 7 bits a byte, low first, the last byte's high bit set, and
// one added to the rest at each further byte so that every number has one spelling.
#include <cstddef>
#include <cstdint>

#include "platform/Checksum.h"
#include "platform/Types.h"

namespace mirvanta::bps {

enum Action : std::uint64_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };
inline constexpr std::uint8_t kHeader[] = {'B', 'P', 'S', '1'};
inline constexpr std::size_t kFooter = 12;

inline std::uint32_t Le32(const std::uint8_t* B) {
  return static_cast<std::uint32_t>(B[0]) | static_cast<std::uint32_t>(B[1]) << 8 |
         static_cast<std::uint32_t>(B[2]) << 16 | static_cast<std::uint32_t>(B[3]) << 24;
}

}  // namespace mirvanta::bps

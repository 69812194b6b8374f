// libdeflate folds the data with carry-less multiplication (PCLMULQDQ): about eight
// times zlib's table-driven CRC32 here, which makes summing while reading nearly free.
// It has no way to join two CRCs; zlib's does that in a few steps of its length.
#include "platform/Checksum.h"

#include <libdeflate.h>
#include <zlib.h>

namespace mirvanta {

std::uint32_t SumCrc32(std::uint32_t Crc, const void* Data, std::size_t Count) {
  return Count == 0 ? Crc : libdeflate_crc32(Crc, Data, Count);
}

std::uint32_t JoinCrc32(std::uint32_t A, std::uint32_t B, std::int64_t LengthB) {
  return static_cast<std::uint32_t>(crc32_combine(A, B, static_cast<z_off_t>(LengthB)));
}

}  // namespace mirvanta

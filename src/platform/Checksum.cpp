// ISA-L folds the data with carry-less multiplication on the widest registers the
// processor has (VPCLMULQDQ on AVX-512 here: about 50 GB/s a core, four times
// libdeflate's PCLMULQDQ and some thirty times zlib's tables), which makes summing
// while reading nearly free. It has no way to join two CRCs; zlib's does that in a
// few steps of its length.
#include "platform/Checksum.h"

#include <isa-l/crc.h>
#include <zlib.h>

namespace mirvanta {

std::uint32_t SumCrc32(std::uint32_t Crc, const void* Data, std::size_t Count) {
  return Count == 0 ? Crc : crc32_gzip_refl(Crc, static_cast<const unsigned char*>(Data), Count);
}

std::uint32_t JoinCrc32(std::uint32_t A, std::uint32_t B, std::int64_t LengthB) {
  return static_cast<std::uint32_t>(crc32_combine(A, B, static_cast<z_off_t>(LengthB)));
}


// crc(X) ^ crc(zeros) is the CRC register run over X from 0 with no final
// inversion: one pass over X instead of two.
void DifferenceCrc::Add(std::int64_t At, const std::uint8_t* Xor, std::int64_t Count) {
  const std::uint32_t piece = ~crc32_gzip_refl(~std::uint32_t{0}, Xor, static_cast<std::uint64_t>(Count));
  Sum = JoinCrc32(Sum, 0, At + Count - End) ^ piece;
  End = At + Count;
}

std::uint32_t DifferenceCrc::Over(std::int64_t Length) const { return JoinCrc32(Sum, 0, Length - End); }

}  // namespace mirvanta

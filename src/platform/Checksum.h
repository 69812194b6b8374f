#pragma once
// CRC32 as zlib, PNG and the BPS and UPS patch formats sum it (start from 0).
#include <cstddef>
#include <cstdint>

namespace mirvanta {

// Continues Crc over Count bytes.
std::uint32_t SumCrc32(std::uint32_t Crc, const void* Data, std::size_t Count);
// The CRC32 of A's bytes followed by B's, from both CRCs and B's length.
std::uint32_t JoinCrc32(std::uint32_t A, std::uint32_t B, std::int64_t LengthB);

// crc(X) ^ crc(zeros as long as X), summed over the XOR of two files piece by piece:
// CRC32 is affine, so crc(B) = crc(A cut or padded to the length) ^ Over(length), and B
// is never read whole to sum it. A piece adds itself, and what follows a piece only
// shifts its share. Pieces come in order and do not overlap.
class DifferenceCrc {
 public:
  void Add(std::int64_t At, const std::uint8_t* Xor, std::int64_t Count);
  std::uint32_t Over(std::int64_t Length) const;

 private:
  std::int64_t End = 0;
  std::uint32_t Sum = 0;
};

}  // namespace mirvanta

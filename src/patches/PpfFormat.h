#pragma once
// The layout of a PPF patch, shared by its reader and writer. All numbers little-endian.
//   0   "PPF10" / "PPF20" / "PPF30", then the encoding method (0, 1, 2)
//   6   a description of 50 bytes
//   PPF2: 56 the source's length (4 bytes), 60 the block check (1,024 bytes)
//   PPF3: 56 image type (0 BIN, 1 GI), 57 block check on, 58 undo data on, 59 unused,
//         60 the block check when on
//   then records: offset (4 bytes, 8 in PPF3), length (1 byte), the data, and in a
//   PPF3 with undo data the source's bytes it replaces; PPF2 and PPF3 may end in
//   "@BEGIN_FILE_ID.DIZ", a text, "@END_FILE_ID.DIZ" and the text's length (4 bytes in
//   PPF2, 2 in PPF3).
#include <cstdint>

#include "platform/Types.h"

namespace mirvanta::ppf {

inline constexpr int kMagicLength = 5;
inline constexpr Pos kDescriptionAt = 6, kDescriptionLength = 50;
inline constexpr Pos kHeader1 = 56;
inline constexpr Pos kBlockLength = 1024;
inline constexpr Pos kHeader2 = 60 + kBlockLength;
inline constexpr Pos kHeader3 = 60;
// Where the block check is taken from in the image.
inline constexpr Pos kBlockAtBin = 0x9320, kBlockAtGi = 0x80A0;
inline constexpr Pos kMaxRecord = 255;
inline constexpr char kDizBegin[] = "@BEGIN_FILE_ID.DIZ";
inline constexpr char kDizEnd[] = "@END_FILE_ID.DIZ";
inline constexpr Pos kDizBeginLength = sizeof kDizBegin - 1, kDizEndLength = sizeof kDizEnd - 1;

inline std::uint64_t Le(const std::uint8_t* B, int Bytes) {
  std::uint64_t V = 0;
  for (int i = Bytes - 1; i >= 0; --i) V = V << 8 | B[i];
  return V;
}

}  // namespace mirvanta::ppf

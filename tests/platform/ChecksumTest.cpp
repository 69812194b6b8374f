// CRC32 summed in pieces and joined agrees with zlib's over the whole.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "platform/Checksum.h"

namespace mirvanta {
namespace {

std::uint32_t Zlib(const std::vector<std::uint8_t>& B, std::size_t From, std::size_t To) {
  return static_cast<std::uint32_t>(crc32(0, B.data() + From, static_cast<uInt>(To - From)));
}

TEST(Checksum, PiecesSummedOrJoinedAgreeWithZlib) {
  std::vector<std::uint8_t> data(100000);
  std::uint32_t x = 12345;
  for (auto& b : data) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  // Splits that cross the folding's 16-, 64-, 256- and 512-byte blocks (and leave the
  // second piece unaligned), empty pieces included.
  for (const std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{63},
                                  std::size_t{255}, std::size_t{511}, std::size_t{1025},
                                  std::size_t{4097}, std::size_t{99999},
                                  std::size_t{100000}}) {
    SCOPED_TRACE(split);
    const std::uint32_t whole = Zlib(data, 0, data.size());
    EXPECT_EQ(SumCrc32(SumCrc32(0, data.data(), split), data.data() + split, data.size() - split), whole);
    const std::uint32_t a = SumCrc32(0, data.data(), split);
    const std::uint32_t b = SumCrc32(0, data.data() + split, data.size() - split);
    EXPECT_EQ(a, Zlib(data, 0, split));
    EXPECT_EQ(JoinCrc32(a, b, static_cast<std::int64_t>(data.size() - split)), whole);
  }
  EXPECT_EQ(SumCrc32(0, nullptr, 0), 0u);
}

}  // namespace
}  // namespace mirvanta

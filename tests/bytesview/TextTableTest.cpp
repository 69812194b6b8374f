// Table files read from their lines.
#include <gtest/gtest.h>

#include "bytesview/TextTable.h"

namespace mirvanta::test {
namespace {

std::string Read(const TextTable& T, std::vector<std::uint8_t> Bytes) {
  std::string Out;
  for (std::size_t i = 0; i < Bytes.size();) {
    const TextTable::Match M = T.Longest(Bytes.data() + i, Bytes.size() - i);
    Out += M.Length ? *M.Text + "|" : ".|";
    i += M.Length ? M.Length : 1;
  }
  return Out;
}

TEST(TextTable, EntriesLongestFirstAndBrokenLinesReported) {
  const std::string Content =
      "\xEF\xBB\xBF"  // a byte-order mark
      "80=А\r\n"
      "81=Б\r\n"
      "8081=АБВ\r\n"  // overlaps 80 and 81: longer wins
      "808182=ГДЕ\n"
      "3D==\n"        // "=" as the text
      "20= \n"        // a space is text
      "\n"
      "zz=bad\n"      // 8: not hex
      "123=odd\n"     // 9: odd digits
      "no equals\n"   // 10
      "=nokey\n"      // 11
      "80=again\n"    // a key again: the first holds
      "FF=end";       // no newline at the end
  std::vector<int> Bad;
  const TextTable T = TextTable::Parse(Content, Bad);
  EXPECT_EQ(Bad, (std::vector<int>{8, 9, 10, 11}));
  EXPECT_EQ(T.Size(), 7u);
  EXPECT_EQ(T.LongestKey(), 3);

  EXPECT_EQ(Read(T, {0x80, 0x81, 0x82, 0x80, 0x81, 0x81, 0x3D, 0x20, 0x00, 0xFF}),
            "ГДЕ|АБВ|Б|=| |.|end|");
  // A multi-byte key cut by the end of the data falls back to a shorter one.
  EXPECT_EQ(Read(T, {0x81, 0x80}), "Б|А|");

  std::vector<std::uint8_t> Bytes;
  EXPECT_TRUE(T.Encode("АБВБ =", Bytes));
  EXPECT_EQ(Bytes, (std::vector<std::uint8_t>{0x80, 0x81, 0x81, 0x20, 0x3D}));
  Bytes.clear();
  EXPECT_FALSE(T.Encode("АЖ", Bytes));
}

TEST(TextTable, EmptyAndAllBroken) {
  std::vector<int> Bad;
  EXPECT_TRUE(TextTable::Parse("", Bad).Empty());
  EXPECT_TRUE(TextTable::Parse("\r\n\r\n", Bad).Empty());
  EXPECT_TRUE(Bad.empty());
  EXPECT_TRUE(TextTable::Parse("hello\nworld", Bad).Empty());
  EXPECT_EQ(Bad, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace mirvanta::test

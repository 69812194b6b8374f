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
  TextTable::Problems Bad;
  const TextTable T = TextTable::Parse(Content, Bad);
  EXPECT_EQ(Bad.Unreadable, (std::vector<int>{8, 9, 10, 11}));
  EXPECT_TRUE(Bad.TooLong.empty());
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
  TextTable::Problems Bad;
  EXPECT_TRUE(TextTable::Parse("", Bad).Empty());
  EXPECT_TRUE(TextTable::Parse("\r\n\r\n", Bad).Empty());
  EXPECT_TRUE(Bad.Unreadable.empty());
  EXPECT_TRUE(TextTable::Parse("hello\nworld", Bad).Empty());
  EXPECT_EQ(Bad.Unreadable, (std::vector<int>{1, 2}));
}

std::string Times(int Count, const std::string& What) {
  std::string T;
  for (int i = 0; i < Count; ++i) T += What;
  return T;
}

// One line each, numbered in one file: which are read, which left out and why.
TEST(TextTable, LinesLeftOutAreToldByNumberAndReason) {
  enum Verdict { Read, Unreadable, TooLong };
  const std::vector<std::pair<std::string, Verdict>> Cases = {
      {"41=" + Times(32, "a"), Read},
      {"42=" + Times(33, "a"), TooLong},
      {"43=" + Times(32, "Ж"), Read},  // characters are counted, not bytes
      {"44=" + Times(33, "日"), TooLong},
      {"45=" + Times(32, "a") + "\r", Read},
      {"46= " + Times(31, "a") + " ", TooLong},  // spaces are text
      {"47=" + Times(1000000, "a"), TooLong},
      {"48==", Read},
      {"zz=" + Times(40, "a"), Unreadable},  // the key is looked at first
      {"4=a", Unreadable},
      {"123=a", Unreadable},
      {"=a", Unreadable},
      {"no equals", Unreadable},
      {"414243444546474849=a", Unreadable},  // a key of 9 bytes
      {"4142434445464748=" + Times(32, "b"), Read},
  };
  std::string Content;
  std::vector<int> WantUnreadable, WantTooLong;
  std::size_t WantRead = 0;
  for (std::size_t i = 0; i < Cases.size(); ++i) {
    Content += Cases[i].first + "\n";
    const int Number = static_cast<int>(i) + 1;
    if (Cases[i].second == Unreadable) WantUnreadable.push_back(Number);
    if (Cases[i].second == TooLong) WantTooLong.push_back(Number);
    WantRead += Cases[i].second == Read;
  }
  TextTable::Problems Found;
  const TextTable T = TextTable::Parse(Content, Found);
  EXPECT_EQ(Found.Unreadable, WantUnreadable);
  EXPECT_EQ(Found.TooLong, WantTooLong);
  EXPECT_EQ(T.Size(), WantRead);
}

}  // namespace
}  // namespace mirvanta::test

// Finding byte strings, checked against a naive search.
#include <gtest/gtest.h>

#include <array>

#include "bytesview/ByteFind.h"
#include "core/ByteSource.h"
#include "core/CoreTestSupport.h"

namespace mirvanta::test {
namespace {

bool MatchesAt(const Bytes& Data, const BytePattern& P, std::size_t At) {
  if (At + P.Size() > Data.size()) return false;
  for (std::size_t i = 0; i < P.Size(); ++i)
    if (!P.Any[i] && Data[At + i] != P.Bytes[i]) return false;
  return true;
}

std::string Wildcards(int Count) {
  std::string T;
  for (int i = 0; i < Count; ++i) T += " ??";
  return T;
}

// From every few offsets, forward and back, with windows from one start to more than
// the data, the search agrees with the naive one.
void ExpectNaive(const Bytes& Data, const BytePattern& P, const std::string& Name) {
  std::vector<Pos> Naive;
  for (std::size_t i = 0; i < Data.size(); ++i)
    if (MatchesAt(Data, P, i)) Naive.push_back(static_cast<Pos>(i));
  const MemorySource Source(Data);
  for (Pos Window : {Pos{1}, Pos{31}, Pos{700}, kFindWindow})
    for (Pos From = 0; From <= static_cast<Pos>(Data.size()); From += Window == 1 ? 97 : 11) {
      const auto Next = std::lower_bound(Naive.begin(), Naive.end(), From);
      ASSERT_EQ(FindForward(Source, P, From, Window), Next == Naive.end() ? -1 : *Next)
          << Name << " from " << From << " window " << Window;
      ASSERT_EQ(FindBackward(Source, P, From, Window), Next == Naive.begin() ? -1 : *std::prev(Next))
          << Name << " before " << From << " window " << Window;
    }
}

TEST(ByteFind, HexPatterns) {
  std::string Error;
  BytePattern P = ParseHexPattern("A9 00 8d ??  ff", Error);
  EXPECT_EQ(Error, "");
  EXPECT_EQ(P.Bytes, (Bytes{0xA9, 0x00, 0x8D, 0x00, 0xFF}));
  EXPECT_EQ(P.Any, (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(ParseHexPattern("A9008D", Error).Size(), 3u);

  for (const char* Bad : {"A", "A9 0", "G1", "A9 ?0", "", "  ", "?? ??"}) {
    EXPECT_TRUE(ParseHexPattern(Bad, Error).Bytes.empty()) << Bad;
    EXPECT_NE(Error, "") << Bad;
  }

  // Up to 256 bytes, wildcards counted.
  EXPECT_EQ(ParseHexPattern("00" + Wildcards(254) + " 52", Error).Size(), 256u);
  EXPECT_EQ(Error, "");
  EXPECT_TRUE(ParseHexPattern("00" + Wildcards(255) + " 52", Error).Bytes.empty());
  EXPECT_NE(Error.find("256"), std::string::npos);
}

// Mostly zeros, as in a sparse file, with a few values strewn about: the patterns meet
// long runs of one value, near misses and matches across the windows' edges.
TEST(ByteFind, TableOfPatternsAgreesWithNaiveSearchBothWays) {
  Random R(24);
  Bytes Data(3000);
  for (auto& b : Data)
    if (R.Chance(0.2)) b = std::array<std::uint8_t, 3>{0x52, 0xA9, 0x00}[R.Between(0, 2)];
  for (const char* Typed : {
           "52", "00 52", "00 00 00", "00 ?? 52", "?? ?? 52", "52 ?? ??", "?? 52 ??",
           "A9 00 ?? 00 A9", "52 ?? 52 ?? 00", "00 ?? 00 ?? 00", "52 ?? ?? ?? ?? ?? A9 52",
       }) {
    std::string Error;
    const BytePattern P = ParseHexPattern(Typed, Error);
    ASSERT_EQ(Error, "") << Typed;
    ExpectNaive(Data, P, Typed);
  }
  // The longest pattern: a wildcard run of 254 between two bytes, or 255 before one.
  for (const std::string& Typed : {"00" + Wildcards(254) + " 52", Wildcards(255) + " 52",
                                   "52" + Wildcards(255), "A9" + Wildcards(253) + " 00 A9"}) {
    std::string Error;
    const BytePattern P = ParseHexPattern(Typed, Error);
    ASSERT_EQ(Error, "") << Typed;
    ExpectNaive(Data, P, Typed.substr(0, 8) + "…");
  }
}

// File 2 shorter: the pair's file 2 reads as zeros past its end, and a pattern across
// that end is found exactly as in the padded bytes.
TEST(ByteFind, AcrossTheZeroExtensionOfALoadedPair) {
  TempDir Dir;
  Bytes One = Pattern(5000, 3), Two(One.begin(), One.begin() + 3000);
  Two[2998] = 0xA9, Two[2999] = 0x52;
  WriteFile(Dir / "a.bin", One);
  WriteFile(Dir / "b.bin", Two);
  ComparisonState S;
  FakePrompts Ask;
  ASSERT_TRUE(LoadAnsweringOk(S, Ask, Dir / "a.bin", Dir / "b.bin", 0));
  const auto Source = File2Source(S);
  ASSERT_EQ(Source->Length(), 5000);
  Bytes Padded2 = Two;
  Padded2.resize(5000, 0);
  for (const char* Typed : {"A9 52 00 00", "A9 ?? 00 ?? 00", "52 ?? ?? 00"}) {
    std::string Error;
    const BytePattern P = ParseHexPattern(Typed, Error);
    std::vector<Pos> Naive;
    for (std::size_t i = 0; i < Padded2.size(); ++i)
      if (MatchesAt(Padded2, P, i)) Naive.push_back(static_cast<Pos>(i));
    ASSERT_FALSE(Naive.empty()) << Typed;
    EXPECT_EQ(FindForward(*Source, P, 0, 64), Naive.front()) << Typed;
    EXPECT_EQ(FindBackward(*Source, P, 5000, 64), Naive.back()) << Typed;
  }
  UnloadAnsweringYes(S, Ask);
}

TEST(ByteFind, AStopEndsTheSearchAndTheBytesLookedThroughAreCounted) {
  const MemorySource Source(Bytes(1000));
  std::string Error;
  const BytePattern P = ParseHexPattern("00 ?? 52", Error);
  FindControl Control;
  EXPECT_EQ(FindForward(Source, P, 0, 100, &Control), -1);
  EXPECT_EQ(Control.Done, 998);  // every start
  Control.Done = 0;
  EXPECT_EQ(FindBackward(Source, P, 500, 100, &Control), -1);
  EXPECT_EQ(Control.Done, 500);
  Control.Stop = true;
  EXPECT_EQ(FindForward(Source, P, 0, 100, &Control), kFindStopped);
  EXPECT_EQ(FindBackward(Source, P, 1000, 100, &Control), kFindStopped);
}

// Every match, forward from each one and back from each one, agrees with the naive
// search; small windows put matches across their boundaries.
TEST(ByteFind, AgreesWithNaiveSearchOnRandomData) {
  Random R(18);
  for (int Round = 0; Round < 60; ++Round) {
    // Few byte values, so that matches and near misses are common.
    Bytes Data(static_cast<std::size_t>(R.Between(0, 600)));
    const int Values = static_cast<int>(R.Between(2, 4));
    for (auto& b : Data) b = static_cast<std::uint8_t>(R.Between(0, Values - 1));
    BytePattern P;
    const Pos m = R.Between(1, 6);
    for (Pos i = 0; i < m; ++i) {
      P.Bytes.push_back(static_cast<std::uint8_t>(R.Between(0, Values - 1)));
      P.Any.push_back(i > 0 && R.Chance(0.25));
    }
    const Pos Window = R.Between(1, 64);
    const MemorySource Source(Data);

    std::vector<Pos> Naive;
    for (std::size_t i = 0; i < Data.size(); ++i)
      if (MatchesAt(Data, P, i)) Naive.push_back(static_cast<Pos>(i));

    for (Pos From = 0; From <= static_cast<Pos>(Data.size()); From += 7) {
      const auto Next = std::lower_bound(Naive.begin(), Naive.end(), From);
      EXPECT_EQ(FindForward(Source, P, From, Window), Next == Naive.end() ? -1 : *Next)
          << Round << " from " << From;
      EXPECT_EQ(FindBackward(Source, P, From, Window),
                Next == Naive.begin() ? -1 : *std::prev(Next))
          << Round << " before " << From;
    }
  }
}

TEST(ByteFind, WildcardsAndTheEnds) {
  const Bytes Data{0xA9, 0x01, 0x8D, 0xA9, 0x02, 0x8D, 0xA9};
  const MemorySource Source(Data);
  std::string Error;
  const BytePattern P = ParseHexPattern("A9 ?? 8D", Error);
  EXPECT_EQ(FindForward(Source, P, 0, 2), 0);
  EXPECT_EQ(FindForward(Source, P, 1, 2), 3);
  EXPECT_EQ(FindForward(Source, P, 4, 2), -1);  // A9 at the very end has no room
  EXPECT_EQ(FindBackward(Source, P, 7, 2), 3);
  EXPECT_EQ(FindBackward(Source, P, 3, 2), 0);
  EXPECT_EQ(FindBackward(Source, P, 0, 2), -1);
  // A pattern longer than the file.
  EXPECT_EQ(FindForward(Source, ParseHexPattern("A9 01 8D A9 02 8D A9 00", Error), 0), -1);
  EXPECT_EQ(FindBackward(Source, ParseHexPattern("A9 01 8D A9 02 8D A9 00", Error), 8), -1);
}

}  // namespace
}  // namespace mirvanta::test

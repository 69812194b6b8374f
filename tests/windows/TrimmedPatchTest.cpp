// The patch of what was kept, on random pairs opened with a patch as file 2: the same
// ranges as the real pair, and the patch saved after applying a random subset turns
// file 1 as it was into file 1 as it stands, at the length the kept ranges give it.
#include "core/CoreTestSupport.h"
#include "core/PatchedFile.h"
#include "core/RangeSetPatch.h"
#include "patches/PatchTestSupport.h"
#include "patches/IndependentApply.h"
#include "patches/Patches.h"
#include "windows/AppliedPatch.h"

namespace mirvanta::test {
namespace {

constexpr Pos kEofOffset = 0x454F46;

enum class Kind { Shorter, Equal, Longer, LongerZeroTail, ShorterZeroTail };

struct Pair {
  Bytes One, Two;
};

// Random bytes with changes at 0, at random places, at the "EOF" offset when the file
// reaches it, and one of a megabyte in large files; then the length as Kind asks.
Pair MakePair(Random& R, Pos Length, Kind K) {
  Pair P;
  P.One.resize(static_cast<std::size_t>(Length));
  for (auto& B : P.One) B = R.Byte();
  P.Two = P.One;
  const auto Change = [&](Pos At, Pos N) {
    for (Pos i = At; i < std::min(At + N, Length); ++i) P.Two[static_cast<std::size_t>(i)] ^= 1 + R.Between(0, 254);
  };
  Change(0, R.Between(1, 3));
  for (int k = R.Between(1, 12); k > 0; --k) Change(R.Between(0, Length - 1), R.Between(1, 300));
  if (Length > kEofOffset) Change(kEofOffset, 1);
  if (Length > Pos{3} << 20) Change(R.Between(0, Length - (Pos{1} << 20)), Pos{1} << 20);
  const Pos Extra = R.Between(1, 5000);
  switch (K) {
    case Kind::Shorter: P.Two.resize(static_cast<std::size_t>(Length - Extra)); break;
    case Kind::Equal: break;
    case Kind::Longer:
      for (Pos i = 0; i < Extra; ++i) P.Two.push_back(R.Byte());
      break;
    case Kind::LongerZeroTail: P.Two.resize(static_cast<std::size_t>(Length + Extra), 0); break;
    case Kind::ShorterZeroTail:
      std::fill(P.One.end() - Extra, P.One.end(), 0);
      P.Two.resize(static_cast<std::size_t>(Length - Extra));
      break;
  }
  return P;
}

std::vector<std::pair<Pos, Pos>> RangesOf(const ComparisonState& S) {
  std::vector<std::pair<Pos, Pos>> Out;
  for (Pos i = 0; i <= S.LastRange; ++i) Out.emplace_back(S.Ranges[i].Start, S.Ranges[i].Length);
  return Out;
}

bool Load(ComparisonState& S, FakePrompts& P, const std::string& A, const std::string& B) {
  return LoadAnsweringOk(S, P, A, B, 8);
}

void Unload(ComparisonState& S, FakePrompts& P) { UnloadAnsweringYes(S, P); }

void CheckRoundTrip(PatchFormat Format, const Pair& Files, Random& R, const std::string& What) {
  TempDir Dir;
  const std::string Name1 = Dir / "one.bin", Name2 = Dir / "two.bin";
  const std::string PatchName = Dir / (std::string("in.") + PatchExtension(Format));
  WriteFile(Name1, Files.One);
  WriteFile(Name2, Files.Two);
  WriteFile(PatchName, PatchOf(Format, Files.One, Files.Two));
  FakePrompts P;
  ComparisonState Real;
  ASSERT_TRUE(Load(Real, P, Name1, Name2)) << What;
  const auto Expected = RangesOf(Real);
  Unload(Real, P);

  ComparisonState S;
  ASSERT_TRUE(Load(S, P, Name1, PatchName)) << What;
  ASSERT_EQ(RangesOf(S), Expected) << What;
  std::vector<std::uint8_t> Wanted(Expected.size());
  for (auto& W : Wanted) W = R.Chance(0.5);
  ApplyRangeSet(S, Wanted);

  for (PatchFormat Out : {PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups}) {
    Bytes Trimmed;
    WritePatch(Out, AppliedRangesPatch(S),
               [&](const std::uint8_t* D, std::size_t N) { Trimmed.insert(Trimmed.end(), D, D + N); });
    // The bytes; which of the two lengths it takes is checked on the fixtures below.
    const Bytes Result = ApplyPatch(Out, Files.One, Trimmed);
    ASSERT_TRUE(Result.size() == Files.One.size() || Result.size() == Files.Two.size())
        << What << ", out " << PatchExtension(Out) << ": " << Result.size() << " bytes";
    Bytes Want = ReadFile(Name1);
    Want.resize(Result.size());
    ASSERT_EQ(Result, Want) << What << ", out " << PatchExtension(Out);
  }
  // The formats written only: xdelta3 -d applies the VCDIFF, and the PPF (which cannot
  // cut a file) comes back through both PPF readers.
  const auto TrimmedAs = [&](PatchFormat Out) {
    Bytes Trimmed;
    WritePatch(Out, AppliedRangesPatch(S),
               [&](const std::uint8_t* D, std::size_t N) { Trimmed.insert(Trimmed.end(), D, D + N); });
    return Trimmed;
  };
  // The length the BPS taken out gives (its rule is checked on the fixtures below).
  Bytes Want = ReadFile(Name1);
  Want.resize(ApplyPatch(PatchFormat::Bps, Files.One, TrimmedAs(PatchFormat::Bps)).size());
  EXPECT_EQ(ApplyIndependently(PatchFormat::Vcdiff, Files.One, TrimmedAs(PatchFormat::Vcdiff)), Want) << What;
  if (Want.size() >= Files.One.size()) {
    const Bytes Ppf = TrimmedAs(PatchFormat::Ppf);
    EXPECT_EQ(ApplyPatch(PatchFormat::Ppf, Files.One, Ppf), Want) << What;
    EXPECT_EQ(ApplyIndependently(PatchFormat::Ppf, Files.One, Ppf), Want) << What;
  }
  Unload(S, P);
  EXPECT_EQ(ReadFile(Name1), Files.One) << What;
}

class TrimmedPatch : public ::testing::TestWithParam<PatchFormat> {};

TEST_P(TrimmedPatch, RandomPairsAndSubsets) {
  Random R(20261215 + static_cast<int>(GetParam()));
  for (Kind K : {Kind::Shorter, Kind::Equal, Kind::Longer, Kind::LongerZeroTail, Kind::ShorterZeroTail})
    for (int Seed = 0; Seed < 4; ++Seed)
      CheckRoundTrip(GetParam(), MakePair(R, R.Between(6000, 100000), K), R,
                     "kind " + std::to_string(static_cast<int>(K)) + ", pair " + std::to_string(Seed));
  // Large: a change at the "EOF" offset and one of a megabyte.
  CheckRoundTrip(GetParam(), MakePair(R, kEofOffset + 70000, Kind::Longer), R, "large");
}

INSTANTIATE_TEST_SUITE_P(Formats, TrimmedPatch,
                         ::testing::Values(PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups));

// The length of the patch's result, worked out by hand on small pairs (tolerance 8):
// file 1's, unless an applied range reaches into the zero extension of a shorter file 1
// (then file 2's, its zero bytes at the end included), or file 2 is shorter and every
// range past its end is applied (then file 2's).
TEST(TrimmedPatch, TheResultTakesTheLengthTheAppliedRangesGiveIt) {
  const auto Tail = [](Bytes B, const Bytes& More) {
    B.insert(B.end(), More.begin(), More.end());
    return B;
  };
  Bytes Zeros50To60 = Pattern(70);
  std::fill(Zeros50To60.begin() + 50, Zeros50To60.begin() + 60, 0);
  const Bytes Stretch33(10, 0x33), Stretch33Zeros{0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0, 0, 0, 0};
  const struct {
    const char* What;
    Bytes One, Two;
    std::vector<std::uint8_t> Wanted;  // per range
    std::size_t Length;
  } Cases[] = {
      // Ranges 5+1 and 40+10.
      {"file 2 longer, its tail kept out", Pattern(40), Tail(WithDiffs(Pattern(40), {5}), Stretch33), {1, 0}, 40},
      {"file 2 longer, its tail applied", Pattern(40), Tail(WithDiffs(Pattern(40), {5}), Stretch33), {0, 1}, 50},
      // Ranges 5+1 and 40+6: the four zero bytes past the second are file 2's all the same.
      {"file 2 longer, ending in zeros", Pattern(40), Tail(WithDiffs(Pattern(40), {5}), Stretch33Zeros), {0, 1}, 50},
      // Ranges 5+1 and 40+10, the second past file 2's end.
      {"file 2 shorter, nothing past it applied", Pattern(50), WithDiffs(Pattern(40), {5}), {1, 0}, 50},
      {"file 2 shorter, all past it applied", Pattern(50), WithDiffs(Pattern(40), {5}), {0, 1}, 40},
      // Ranges 30+20 and 60+10, both past file 2's end, ten equal zero bytes between.
      {"file 2 shorter, one of two past it applied", Zeros50To60, Bytes(Pattern(30)), {1, 0}, 70},
      {"file 2 shorter, both past it applied", Zeros50To60, Bytes(Pattern(30)), {1, 1}, 30},
      {"equal lengths", Pattern(40), WithDiffs(Pattern(40), {5, 39}), {1, 1}, 40},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TempDir Dir;
    WriteFile(Dir / "one.bin", C.One);
    WriteFile(Dir / "two.bin", C.Two);
    FakePrompts P;
    ComparisonState S;
    ASSERT_TRUE(Load(S, P, Dir / "one.bin", Dir / "two.bin"));
    ASSERT_EQ(static_cast<std::size_t>(S.LastRange + 1), C.Wanted.size()) << Describe(S.Ranges);
    ApplyRangeSet(S, C.Wanted);
    Bytes Want = ReadFile(Dir / "one.bin");
    Want.resize(C.Length);
    for (PatchFormat F : {PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups}) {
      Bytes Patch;
      WritePatch(F, AppliedRangesPatch(S),
                 [&](const std::uint8_t* D, std::size_t N) { Patch.insert(Patch.end(), D, D + N); });
      EXPECT_EQ(ApplyIndependently(F, C.One, Patch), Want) << PatchFormatName(F);
    }
    Unload(S, P);
  }
}

// Two ranges applied in a pair whose file 2 is 3,000 bytes longer: the kept patch is
// no larger than the patch of the two files as they are kept.
TEST(TrimmedPatch, LeavesOutTheZeroExtension) {
  TempDir Dir;
  const Bytes One = Pattern(100000);
  Bytes Two = WithDiffs(One, {1000, 50000, 70000});
  Two.resize(Two.size() + 3000, 0x33);
  WriteFile(Dir / "one.bin", One);
  WriteFile(Dir / "two.bin", Two);
  FakePrompts P;
  ComparisonState S;
  ASSERT_TRUE(Load(S, P, Dir / "one.bin", Dir / "two.bin"));
  ASSERT_EQ(S.LastRange, 3);
  ToggleRange(S, 0);
  ToggleRange(S, 2);
  EXPECT_EQ(KeptLength(S), 100000);
  Bytes Ips;
  WritePatch(PatchFormat::Ips, AppliedRangesPatch(S),
             [&](const std::uint8_t* D, std::size_t N) { Ips.insert(Ips.end(), D, D + N); });
  EXPECT_EQ(Ips.size(), 5u + 2 * 6 + 3);  // two one-byte records
  ToggleRange(S, 3);  // the tail
  EXPECT_EQ(KeptLength(S), 103000);
  Unload(S, P);
}

// A headered image opened with a BPS made for the bare image (carrying metadata): the
// patch taken out, whatever was kept, is a bare BPS with the same metadata that an
// applier of our own applies exactly to the bare image; IPS and UPS likewise.
TEST(TrimmedPatch, AHeaderedImageGivesABarePatchThatAppliesExactly) {
  TempDir Dir;
  Random R(512);
  Bytes Header(512), Bare(64 * 1024);
  for (auto& B : Header) B = R.Byte();
  for (auto& B : Bare) B = R.Byte();
  Bytes Changed = WithDiffs(Bare, {0, 100, 20000, 40000, 65535});
  std::fill(Changed.begin() + 30000, Changed.begin() + 31000, 0x20);  // a run of spaces
  Changed.resize(Changed.size() + 1000, 0x44);
  PatchInput In = InputOf(Bare, Changed);
  In.Metadata = Text("<translation lang=\"ru\"/>");
  const Bytes PatchIn = Written(PatchFormat::Bps, In);
  const std::string Name1 = Dir / "game.smc", Name2 = Dir / "ru.bps";
  const Bytes One = Cat({Header, Bare});
  WriteFile(Name1, One);
  WriteFile(Name2, PatchIn);
  FakePrompts P;
  ComparisonState S;
  ASSERT_TRUE(Load(S, P, Name1, Name2));
  ASSERT_EQ(S.PatchHeader, 512);
  ASSERT_EQ(S.Ranges[0].Start, 512);

  for (int Kept = 0; Kept < 2; ++Kept) {
    SCOPED_TRACE(Kept == 0 ? "all applied" : "some applied");
    std::vector<std::uint8_t> Wanted(static_cast<std::size_t>(S.LastRange + 1), 1);
    if (Kept == 1) Wanted[1] = Wanted[3] = 0;
    ApplyRangeSet(S, Wanted);
    Bytes Now = ReadFile(Name1);
    Now.resize(static_cast<std::size_t>(KeptLength(S)));
    ASSERT_EQ(Bytes(Now.begin(), Now.begin() + 512), Header);
    const Bytes WantBare(Now.begin() + 512, Now.end());
    if (Kept == 0) {
      EXPECT_EQ(WantBare, Changed);
    }
    Bytes Out[3];
    for (PatchFormat F : {PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups})
      WritePatch(F, AppliedRangesPatch(S), [&](const std::uint8_t* D, std::size_t N) {
        Out[static_cast<int>(F)].insert(Out[static_cast<int>(F)].end(), D, D + N);
      });
    Bytes Metadata;
    EXPECT_EQ(independent::Bps(Bare, Out[static_cast<int>(PatchFormat::Bps)], &Metadata), WantBare);
    EXPECT_EQ(Metadata, In.Metadata);
    EXPECT_EQ(independent::Ips(Bare, Out[static_cast<int>(PatchFormat::Ips)]), WantBare);
    EXPECT_EQ(independent::Ups(Bare, Out[static_cast<int>(PatchFormat::Ups)]), WantBare);
    if (Kept == 0) {
      EXPECT_LE(Out[static_cast<int>(PatchFormat::Bps)].size(), PatchIn.size());
    }
    // The patch of the same set made without writing ("all but" in the window and the
    // search window, --ranges) is the same patch, byte for byte.
    for (PatchFormat F : {PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups}) {
      Bytes Set;
      WritePatch(F, RangeSetPatch(S, Wanted), [&](const std::uint8_t* D, std::size_t N) { Set.insert(Set.end(), D, D + N); });
      EXPECT_EQ(Set, Out[static_cast<int>(F)]) << PatchFormatName(F);
    }
  }
  Unload(S, P);
  EXPECT_EQ(ReadFile(Name1), One);
}

}  // namespace
}  // namespace mirvanta::test

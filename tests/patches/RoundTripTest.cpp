// Every patch the writers make, applied by our own readers, gives the target exactly.
#include <random>

#include "PatchTestSupport.h"
#include "platform/Checksum.h"
#include "platform/EInOutError.h"

namespace mirvanta::test {
namespace {

enum class Length { Shorter, Equal, Longer, LongerZeroTail };

// A random source, and a target with a few random stretches changed and its length
// set as Kind asks.
void MakePair(std::uint64_t Seed, Length Kind, Bytes& Source, Bytes& Target, std::size_t MaxLength = 3000) {
  std::mt19937_64 R(Seed);
  auto Below = [&](std::size_t N) { return N ? static_cast<std::size_t>(R() % N) : 0; };
  Source.resize(Below(MaxLength));
  for (auto& B : Source) B = static_cast<std::uint8_t>(R() % 4);  // small alphabet: chance matches
  Target = Source;
  for (std::size_t k = Below(12); k > 0 && !Target.empty(); --k) {
    const std::size_t At = Below(Target.size());
    const std::size_t N = std::min(Target.size() - At, 1 + Below(300));
    for (std::size_t i = 0; i < N; ++i) Target[At + i] = static_cast<std::uint8_t>(R());
  }
  switch (Kind) {
    case Length::Shorter: Target.resize(Below(Target.size())); break;
    case Length::Equal: break;
    case Length::Longer:
      for (std::size_t n = 1 + Below(500); n > 0; --n) Target.push_back(static_cast<std::uint8_t>(R()));
      break;
    case Length::LongerZeroTail:
      Target.resize(Target.size() + 1 + Below(500), 0);
      break;
  }
}

class RoundTrip : public ::testing::TestWithParam<std::tuple<PatchFormat, Length>> {};

TEST_P(RoundTrip, RandomPairsComeBackExactly) {
  const auto [Format, Kind] = GetParam();
  for (std::uint64_t Seed = 1; Seed <= 150; ++Seed) {
    Bytes Source, Target;
    MakePair(Seed * 7919 + static_cast<std::uint64_t>(Kind), Kind, Source, Target);
    PatchInput In = InputOf(Source, Target);
    const Bytes Patch = Written(Format, In);
    ASSERT_EQ(ApplyPatch(Format, Source, Patch), Target) << "seed " << Seed;
    if (Format == PatchFormat::Bps) {
      // CRCs known beforehand (either or both) give the same patch.
      PatchInput Known = In;
      Known.TargetCrc32 = SumCrc32(0, Target.data(), Target.size());
      ASSERT_EQ(Written(Format, Known), Patch) << "seed " << Seed;
      Known.SourceCrc32 = SumCrc32(0, Source.data(), Source.size());
      Known.TargetCrc32.reset();
      ASSERT_EQ(Written(Format, Known), Patch) << "seed " << Seed;
    }
    // Spans may be coarser than the differences (a scan's tolerance joins ranges), and
    // may reach past the shorter file: the result is the same.
    In.Spans = {{0, static_cast<Pos>(std::max(Source.size(), Target.size())) + 5}};
    ASSERT_EQ(ApplyPatch(Format, Source, Written(Format, In)), Target) << "seed " << Seed << ", one span";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Patches, RoundTrip,
    ::testing::Combine(::testing::Values(PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups),
                       ::testing::Values(Length::Shorter, Length::Equal, Length::Longer,
                                         Length::LongerZeroTail)));

// Few spans in larger files: the target's CRC is derived from the source's and the
// spans instead of read. It must be the CRC the target has, whoever gives the source's.
TEST(RoundTrip, DerivedTargetCrcIsTheTargetsOwn) {
  for (Length Kind : {Length::Shorter, Length::Equal, Length::Longer, Length::LongerZeroTail}) {
    for (std::uint64_t Seed = 1; Seed <= 12; ++Seed) {
      Bytes Source, Target;
      MakePair(Seed * 104729 + static_cast<std::uint64_t>(Kind), Kind, Source, Target, 400000);
      PatchInput In = InputOf(Source, Target);
      const Bytes Patch = Written(PatchFormat::Bps, In);
      ASSERT_EQ(ApplyBps(Source, Patch), Target) << "seed " << Seed;
      PatchInput Known = In;
      Known.SourceCrc32 = SumCrc32(0, Source.data(), Source.size());
      Known.TargetCrc32 = SumCrc32(0, Target.data(), Target.size());
      // Both known: the source is not read at all.
      Known.Source = FailingSource(In.SourceLength(), std::logic_error("the source was read"));
      ASSERT_EQ(Written(PatchFormat::Bps, Known), Patch) << "seed " << Seed;
      Known.Source = In.Source;
      Known.TargetCrc32.reset();
      ASSERT_EQ(Written(PatchFormat::Bps, Known), Patch) << "seed " << Seed;
    }
  }
}

TEST(RoundTrip, EmptyFilesOnEitherSide) {
  const Bytes None, Some = Text("some bytes");
  for (PatchFormat F : {PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups}) {
    EXPECT_EQ(ApplyPatch(F, None, Written(F, InputOf(None, Some))), Some);
    EXPECT_EQ(ApplyPatch(F, Some, Written(F, InputOf(Some, None))), None);
    EXPECT_EQ(ApplyPatch(F, None, Written(F, InputOf(None, None))), None);
  }
}

TEST(RoundTrip, SpansOutOfOrderAreRefused) {
  const Bytes A(10, 0), B(10, 1);
  PatchInput In = InputOf(A, B);
  In.Spans = {{5, 2}, {3, 1}};
  EXPECT_THROW(Written(PatchFormat::Ips, In), std::invalid_argument);
  EXPECT_THROW(Written(PatchFormat::Bps, In), std::invalid_argument);
}

// A failed read on either side (the source is read on a thread of its own for BPS)
// reaches the caller as it was thrown.
TEST(RoundTrip, ReadFailuresReachTheCaller) {
  const Bytes A(100000, 0), B(100000, 1);
  for (bool SourceFails : {true, false}) {
    PatchInput In = InputOf(A, B);
    auto& Side = SourceFails ? In.Source : In.Target;
    Side = FailingSource(Side->Length(), EInOutError(kReadBeyondEndOfFile));
    EXPECT_THROW(Written(PatchFormat::Bps, In), EInOutError) << SourceFails;
    if (!SourceFails) {
      EXPECT_THROW(Written(PatchFormat::Ips, In), EInOutError);
    }
  }
}

TEST(PatchFormatOfName, TakesTheExtensionInAnyCase) {
  struct Case {
    const char* Name;
    std::optional<PatchFormat> Format;
  };
  const Case Cases[] = {
      {"a.ips", PatchFormat::Ips},   {"/x/y/Game.IPS", PatchFormat::Ips},
      {"b.Bps", PatchFormat::Bps},   {"c.bps.txt", std::nullopt},
      {"ips", std::nullopt},         {"/dir.ips/patch", std::nullopt},
      {"noext.", std::nullopt},      {"a.ipsx", std::nullopt},
  };
  for (const Case& C : Cases) EXPECT_EQ(PatchFormatOfName(C.Name), C.Format) << C.Name;
  EXPECT_STREQ(PatchExtension(PatchFormat::Ips), "ips");
  EXPECT_STREQ(PatchExtension(PatchFormat::Bps), "bps");
}

}  // namespace
}  // namespace mirvanta::test

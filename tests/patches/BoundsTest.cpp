// Patches read by position in bounded windows, and results bounded by what a patch of
// that length honestly makes.
#include <random>

#include "PatchTestSupport.h"
#include "platform/NumberText.h"

namespace mirvanta::test {
namespace {

constexpr Pos kMiB = Pos{1} << 20;

Bytes Random(std::size_t N, unsigned Seed) {
  std::mt19937 R(Seed);
  Bytes B(N);
  for (auto& X : B) X = static_cast<std::uint8_t>(R());
  return B;
}

// The patch's own CRC after the body.
Bytes Sealed(const Bytes& Body) { return Cat({Body, Le32(Crc(Body))}); }

// Tiny patches that make Length zero bytes of an empty file, each as its format can.
Bytes ZerosPatch(PatchFormat Format, Pos Length) {
  const Bytes Zeros(static_cast<std::size_t>(Length), 0);
  switch (Format) {
    case PatchFormat::Ips:  // one run reaching Length (at most 16 MiB + 64 KiB)
      return Cat({Text("PATCH"), {static_cast<std::uint8_t>((Length - 0xFFFF) >> 16),
                                  static_cast<std::uint8_t>((Length - 0xFFFF) >> 8),
                                  static_cast<std::uint8_t>(Length - 0xFFFF), 0, 0, 0xFF, 0xFF, 0},
                  Text("EOF")});
    case PatchFormat::Bps:  // one zero byte, then a TargetCopy of it at distance 1
      return Sealed(Cat({Text("BPS1"), Varint(0), Varint(static_cast<std::uint64_t>(Length)), Varint(0),
                         Varint(1), {0}, Varint(static_cast<std::uint64_t>(Length - 2) << 2 | 3), Varint(0),
                         Le32(0), Le32(Crc(Zeros))}));
    case PatchFormat::Ups:  // no hunk at all
      return Sealed(Cat({Text("UPS1"), Varint(0), Varint(static_cast<std::uint64_t>(Length)), Le32(0),
                         Le32(Crc(Zeros))}));
    case PatchFormat::Vcdiff: break;  // its bounds are in VcdiffMalformedTest
  }
  return {};
}

// A patch larger than every buffer of the readers is read in pieces, never whole, and
// each of its bytes a few times at most.
TEST(PatchWindows, LargePatchesAreReadInPiecesAndApplyExactly) {
  const Bytes Source = Random(static_cast<std::size_t>(9 * kMiB), 1);
  Bytes Target = Random(static_cast<std::size_t>(9 * kMiB), 2);
  Target.resize(Target.size() + 1000, 0x5A);
  for (PatchFormat Format : {PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups}) {
    SCOPED_TRACE(PatchFormatName(Format));
    const Bytes Patch = PatchOf(Format, Source, Target);
    ASSERT_GT(static_cast<Pos>(Patch.size()), 8 * kMiB);
    Pos Largest = 0, Total = 0;
    const SpanSource Whole(Patch);
    const FakeSource Counted(Whole.Length(), [&](Pos At, std::uint8_t* Out, Pos Count) {
      Largest = std::max(Largest, Count);
      Total += Count;
      Whole.ReadAt(At, Out, Count);
    });
    const SpanSource From(Source);
    MemoryTarget To;
    ApplyPatchTo(Format, Counted, From, To, kMemoryTargetLimit);
    EXPECT_TRUE(To.Data == Target);
    EXPECT_LE(Largest, 4 * kMiB);
    EXPECT_LE(Total, 3 * static_cast<Pos>(Patch.size()));
  }
}

// A result longer than the source, a thousand bytes a byte of the patch and 16 MiB is
// refused before anything is built, naming both lengths, unless it is allowed; up to
// that length it is built as it stands.
TEST(HonestResult, LongerResultsAreRefusedUnlessAllowed) {
  const Bytes Empty;
  for (PatchFormat Format : {PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups}) {
    SCOPED_TRACE(PatchFormatName(Format));
    const Pos Length = 0xFFFFFF + 0xFFFF;  // as far as an IPS run reaches
    const Bytes Patch = ZerosPatch(Format, Length);
    const Pos Honest = HonestResultLength(0, static_cast<Pos>(Patch.size()));
    ASSERT_EQ(Honest, 16 * kMiB + 1000 * static_cast<Pos>(Patch.size()));
    ASSERT_LT(Honest, Length);
    try {
      ApplyPatch(Format, Empty, Patch);
      ADD_FAILURE() << "built";
    } catch (const EResultTooLarge& E) {
      EXPECT_EQ(E.Declared, Length);
      EXPECT_EQ(E.Honest, Honest);
      const std::string Text = E.what();
      EXPECT_NE(Text.find(IntToHex(Length)), std::string::npos) << Text;
      EXPECT_NE(Text.find(IntToHex(Honest)), std::string::npos) << Text;
    }
    EXPECT_EQ(ApplyPatch(Format, Empty, Patch, kMemoryTargetLimit, true), Bytes(static_cast<std::size_t>(Length), 0));
    // Still refused past what may be built at all.
    EXPECT_THROW(ApplyPatch(Format, Empty, Patch, Length - 1, true), EPatchError);
  }
  // The bound itself is honest; a byte more is not.
  const std::size_t Size = ZerosPatch(PatchFormat::Ups, 16 * kMiB).size();
  const Pos Bound = HonestResultLength(0, static_cast<Pos>(Size));
  ASSERT_EQ(ZerosPatch(PatchFormat::Ups, Bound + 1).size(), Size);
  EXPECT_EQ(ApplyPatch(PatchFormat::Ups, Empty, ZerosPatch(PatchFormat::Ups, Bound)).size(),
            static_cast<std::size_t>(Bound));
  EXPECT_THROW(ApplyPatch(PatchFormat::Ups, Empty, ZerosPatch(PatchFormat::Ups, Bound + 1)), EResultTooLarge);
  // A source allows its own length more; nothing wraps near the top.
  EXPECT_EQ(HonestResultLength(5 * kMiB, 10), 21 * kMiB + 10000);
  EXPECT_EQ(HonestResultLength(kNoLengthLimit - 5, 1 << 30), kNoLengthLimit);
  EXPECT_EQ(HonestResultLength(0, kNoLengthLimit / 100), kNoLengthLimit);
}

}  // namespace
}  // namespace mirvanta::test

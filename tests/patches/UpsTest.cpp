// UPS: the layout byte for byte, the patch applied both ways, and the checks that
// refuse a broken patch, a patch for another file and a result no file could hold.
#include <zlib.h>

#include "PatchTestSupport.h"

namespace mirvanta::test {
namespace {

// Appends the source and target CRCs little-endian, then a CRC of everything before it. Changing
// any byte of Body without sealing again therefore breaks the patch's own checksum, as the "a
// changed byte" case relies on.
Bytes Sealed(const Bytes& Body, std::uint32_t SourceCrc, std::uint32_t TargetCrc) {
  const Bytes P = Cat({Body, Le32(SourceCrc), Le32(TargetCrc)});
  return Cat({P, Le32(Crc(P))});
}

// Ten bytes become twelve: the third byte changes and "KL" is appended.
const Bytes kSource = Text("ABCDEFGHIJ"), kTarget = Text("ABxDEFGHIJKL");

// Sizes 10 and 12; skip 2, 'C' ^ 'x', the closing zero (byte 3); skip 10 - 4, the tail
// XOR zeros, closed past the end.
Bytes Fixture() {
  // A number's last byte carries the high bit, so 0x8A alone is 10 and 0x8C alone is 12.
  return Sealed(Cat({Text("UPS1"), {0x8A, 0x8C}, {0x82, 'C' ^ 'x', 0x00}, {0x86, 'K', 'L', 0x00}}),
                Crc(kSource), Crc(kTarget));
}

TEST(Ups, LayoutByteForByte) {
  // The writer must produce exactly these bytes, and the applier must turn them back into kTarget.
  EXPECT_EQ(Written(PatchFormat::Ups, InputOf(kSource, kTarget)), Fixture());
  EXPECT_EQ(ApplyUps(kSource, Fixture()), kTarget);
}

TEST(Ups, AppliedBackwardsToTheTarget) {
  MemoryTarget Out;
  const SpanSource From(kTarget);
  // Given the target, the applier runs the same patch backwards, yields kSource and flags
  // Reversed.
  EXPECT_TRUE(ApplyPatchTo(PatchFormat::Ups, Fixture(), From, Out, 1 << 20).Reversed);
  EXPECT_EQ(Out.Data, kSource);
  const SpanSource Forward(kSource);
  // Out is reused: the forward run replaces what the backward one left in Out.Data.
  EXPECT_FALSE(ApplyPatchTo(PatchFormat::Ups, Fixture(), Forward, Out, 1 << 20).Reversed);
  EXPECT_EQ(Out.Data, kTarget);
}

TEST(Ups, WrongPatchesAndWrongFilesAreRefused) {
  // The magic and the sizes 10 and 12; the hand-built bodies below follow it.
  const Bytes Header = Cat({Text("UPS1"), {0x8A, 0x8C}});
  const Bytes Good = Fixture();
  Bytes Flipped = Good;
  // Byte 6 is the first skip (0x82). Flipping it without resealing leaves the patch CRC wrong.
  Flipped[6] ^= 0x01;
  // Says must appear in the message. OtherFile cases must throw EPatchForAnotherFile instead.
  struct Case {
    const char* What;
    Bytes Source, Patch;
    const char* Says;
    bool OtherFile = false;
  };
  // 0x8E skips 14, past both 10 and 12. 0x3B never meets its closing zero. 0x02 lacks the high bit
  // that ends a number. An XOR of 0x01 at byte 2 makes a result whose CRC differs from kTarget's.
  const Case Cases[] = {
      {"no header", kSource, Cat({Text("UPS2"), Bytes(Good.begin() + 4, Good.end())}), "UPS1"},
      {"too short", kSource, Text("UPS1"), "слишком короткий"},
      {"a changed byte", kSource, Flipped, "контрольная сумма не совпадает"},
      {"another file", Text("ABCDEFGHIj"), Good, "другого файла", true},
      {"another length", Text("ABC"), Good, "другого файла", true},
      {"a skip past both ends", kSource, Sealed(Cat({Header, {0x8E, 0x01, 0x00}}), Crc(kSource), Crc(kTarget)),
       "границы"},
      {"a hunk past both ends", kSource,
       Sealed(Cat({Header, {0x8A, 1, 2, 3, 4, 0x00}}), Crc(kSource), Crc(kTarget)), "границы"},
      {"a hunk never closed", kSource, Sealed(Cat({Header, {0x82, 0x3B}}), Crc(kSource), Crc(kTarget)),
       "границы"},
      {"a cut number", kSource, Sealed(Cat({Header, {0x02}}), Crc(kSource), Crc(kTarget)), "границы"},
      {"a wrong result", kSource, Sealed(Cat({Header, {0x82, 0x01, 0x00}}), Crc(kSource), Crc(kTarget)),
       "результата не совпадает"},
      // Target 2^40 bytes from a 10-byte source: refused before it is made.
      {"a declared size beyond the disk", kSource,
       Sealed(Cat({Text("UPS1"), {0x8A, 0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x80}}), Crc(kSource), 0),
       "не поместится"},
  };
  // EPatchForAnotherFile is caught first, so only the other EPatchError refusals are checked
  // against Says. Any other exception, or no throw at all, fails the case.
  for (const Case& C : Cases) {
    try {
      ApplyPatch(PatchFormat::Ups, C.Source, C.Patch, 1 << 20);
      ADD_FAILURE() << C.What << ": applied";
    } catch (const EPatchForAnotherFile& E) {
      EXPECT_TRUE(C.OtherFile) << C.What << ": " << E.what();
    } catch (const EPatchError& E) {
      EXPECT_FALSE(C.OtherFile) << C.What << ": " << E.what();
      EXPECT_NE(std::string(E.what()).find(C.Says), std::string::npos) << C.What << ": " << E.what();
    } catch (const std::exception& E) {
      ADD_FAILURE() << C.What << ": " << E.what();
    }
  }
}

TEST(PatchFormats, ByNameAndByContent) {
  // The extension is matched without regard to case, and only in the last path component.
  EXPECT_EQ(PatchFormatOfName("/a/b.UpS"), PatchFormat::Ups);
  EXPECT_EQ(PatchFormatOfName("/a.ups/b"), std::nullopt);
  // Of counts bytes with strlen, so the terminating NUL is not part of the content.
  const auto Of = [](const char* Head) {
    return PatchFormatOfContent(reinterpret_cast<const std::uint8_t*>(Head), std::strlen(Head));
  };
  EXPECT_EQ(Of("PATCH"), PatchFormat::Ips);
  EXPECT_EQ(Of("BPS1x"), PatchFormat::Bps);
  EXPECT_EQ(Of("UPS1"), PatchFormat::Ups);
  // Four bytes are too few for "PATCH", and "ups1" shows the magic is matched with case.
  EXPECT_EQ(Of("PATC"), std::nullopt);
  EXPECT_EQ(Of("ups1"), std::nullopt);
}

}  // namespace
}  // namespace mirvanta::test

// BPS: the layout byte for byte (varints, actions, checksums), every action the
// reader must know, and the checks that refuse a wrong patch or a wrong file.
#include <zlib.h>

#include "PatchTestSupport.h"

namespace mirvanta::test {
namespace {

// A patch body with the three checksums after it; TargetCrc as given.
Bytes Sealed(const Bytes& Body, const Bytes& Source, std::uint32_t TargetCrc) {
  Bytes P = Cat({Body, Le32(Crc(Source)), Le32(TargetCrc)});
  return Cat({P, Le32(Crc(P))});
}

TEST(Bps, LayoutByteForByte) {
  const Bytes Source = Text("ABCDEFGHIJ"), Target = Text("ABxDEFGHIJKL");
  // Sizes 10, 12, no metadata; SourceRead 2, TargetRead 1 "x", SourceRead 7,
  // TargetRead 2 "KL"; each action ((length - 1) << 2 | kind) as a one-byte varint.
  const Bytes Expected = Cat({Text("BPS1"), {0x8A, 0x8C, 0x80}, {0x84, 0x81, 'x'}, {0x98},
                              {0x85, 'K', 'L'},
                              Le32(0x321E6D05), Le32(0xF3592BFB), Le32(0xC6E161C8)});
  EXPECT_EQ(Written(PatchFormat::Bps, InputOf(Source, Target)), Expected);
}

TEST(Bps, LongNumbersCarryOneIntoTheNextByte) {
  // 200 = 0x48 + 128 * (0 + 1): bytes 48 80. SourceRead 199 is (198 << 2) = 792 =
  // 0x18 + 128 * (5 + 1): bytes 18 85.
  const Bytes Source(200, 0);
  Bytes Target = Source;
  Target[199] = 1;
  const Bytes Expected = Cat({Text("BPS1"), {0x48, 0x80, 0x48, 0x80, 0x80}, {0x18, 0x85}, {0x81, 0x01},
                              Le32(0xC971A876), Le32(0xBE7698E0), Le32(0x7CA9F61F)});
  EXPECT_EQ(Written(PatchFormat::Bps, InputOf(Source, Target)), Expected);
  EXPECT_EQ(ApplyBps(Source, Expected), Target);
}

TEST(Bps, ReaderKnowsEveryActionAndSkipsMetadata) {
  const Bytes Source = Text("ABCDEF"), Target = Text("DEFABCABCABC");
  const Bytes Body = Cat({Text("BPS1"), {0x86, 0x8C, 0x83}, Text("m=1"),
                          {0x8A, 0x86},    // SourceCopy 3 from +3: DEF
                          {0x8A, 0x8D},    // SourceCopy 3 from 6 - 6: ABC
                          {0x97, 0x86}});  // TargetCopy 6 from 0 + 3, overlapping itself
  EXPECT_EQ(ApplyBps(Source, Sealed(Body, Source, Crc(Target))), Target);
}

TEST(Bps, WrongPatchesAndWrongFilesAreRefused) {
  const Bytes Source = Text("ABCDEFGHIJ"), Target = Text("ABxDEFGHIJKL");
  const Bytes Good = Written(PatchFormat::Bps, InputOf(Source, Target));
  Bytes Flipped = Good;
  Flipped[9] ^= 0x20;
  Bytes OtherSource = Source;
  OtherSource[5] = 'z';
  const Bytes Header = Cat({Text("BPS1"), {0x8A, 0x8C, 0x80}});
  struct Case {
    const char* What;
    Bytes Source, Patch;
    const char* Says;
  };
  const Case Cases[] = {
      {"no header", Source, Cat({Text("BPS2"), Bytes(Good.begin() + 4, Good.end())}), "BPS1"},
      {"too short", Source, Text("BPS1"), "слишком короткий"},
      {"a changed byte", Source, Flipped, "контрольная сумма не совпадает"},
      {"another source", OtherSource, Good, "исходного файла не совпадает"},
      {"another length", Text("ABC"), Good, "длина исходного файла 3, а патч ждёт A (hex)"},
      {"a wrong result", Source, Sealed(Cat({Header, {0x84, 0x81, 'y', 0x98, 0x85, 'K', 'L'}}), Source, Crc(Target)),
       "результата не совпадает"},
      {"an action past the target", Source, Sealed(Cat({Header, {0xAC}}), Source, Crc(Target)), "границы"},
      {"too few actions", Source, Sealed(Cat({Header, {0x84}}), Source, Crc(Target)), "границы"},
      {"a copy before the source", Source, Sealed(Cat({Header, {0x82, 0x83}}), Source, Crc(Target)), "границы"},
      {"a copy of what is not written yet", Source, Sealed(Cat({Header, {0x83, 0x80}}), Source, Crc(Target)),
       "границы"},
      {"a cut number", Source, Sealed(Cat({Header, {0x04}}), Source, Crc(Target)), "границы"},
  };
  for (const Case& C : Cases) {
    try {
      ApplyBps(C.Source, C.Patch);
      ADD_FAILURE() << C.What << ": applied";
    } catch (const EPatchError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Says), std::string::npos) << C.What << ": " << E.what();
    }
  }
  // A wrong file is told apart from a broken patch.
  EXPECT_THROW(ApplyBps(OtherSource, Good), EPatchForAnotherFile);
  EXPECT_THROW(ApplyBps(Text("ABC"), Good), EPatchForAnotherFile);
}


// A target size no result may have is refused before anything that size is made; a
// long repeat of a few bytes is built quickly and right.
TEST(Bps, DeclaredSizesAndLongRepeats) {
  const Bytes Source = Text("ABC");
  const Bytes Huge = Sealed(Cat({Text("BPS1"), Varint(3), Varint(std::uint64_t{1} << 40), Varint(0)}), Source, 0);
  try {
    ApplyPatch(PatchFormat::Bps, Source, Huge, 1 << 20);
    ADD_FAILURE() << "applied";
  } catch (const EPatchError& E) {
    EXPECT_NE(std::string(E.what()).find("10000000000"), std::string::npos) << E.what();
  }

  // SourceRead 3, then a TargetCopy of 3 MiB from 0, three bytes behind: "ABCABC...".
  const Pos Length = Pos{3} << 20;
  Bytes Target(static_cast<std::size_t>(Length) + 3);
  for (std::size_t i = 0; i < Target.size(); ++i) Target[i] = static_cast<std::uint8_t>('A' + i % 3);
  const Bytes Body = Cat({Text("BPS1"), Varint(3), Varint(Target.size()), Varint(0), Varint(2 << 2),
                          Varint(static_cast<std::uint64_t>(Length - 1) << 2 | 3), Varint(0)});
  EXPECT_EQ(ApplyBps(Source, Sealed(Body, Source, Crc(Target))), Target);
}

}  // namespace
}  // namespace mirvanta::test

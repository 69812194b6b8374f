// What the formats carry beyond the bytes: a BPS's metadata and its runs, the lengths
// and CRC32s a patch expects, patches applied although made for another file, too
// short patches, and an input moved past a copier's header.
#include "PatchTestSupport.h"
#include "IndependentApply.h"

namespace mirvanta::test {
namespace {

std::string Refusal(PatchFormat Format, const Bytes& Source, const Bytes& Patch) {
  try {
    ApplyPatch(Format, Source, Patch);
  } catch (const EPatchError& E) {
    return E.what();
  }
  return "(applied)";
}

TEST(BpsRuns, ARunCostsAFewBytesAndAppliesElsewhereToo) {
  Bytes Source(40000), Target;
  for (std::size_t i = 0; i < Source.size(); ++i) Source[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  Target = Source;
  std::fill(Target.begin() + 100, Target.begin() + 20100, 0xFF);  // one long run
  std::fill(Target.begin() + 30000, Target.begin() + 30003, 0xEE);  // too short to pay
  for (std::size_t i = 35000; i < 35040; ++i) Target[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0x11 : 0x22);
  PatchInput In = InputOf(Source, Target);
  In.Spans = {{100, 20000}, {30000, 3}, {35000, 40}};
  const Bytes Patch = Written(PatchFormat::Bps, In);
  EXPECT_LT(Patch.size(), 110u);
  EXPECT_EQ(independent::Bps(Source, Patch), Target);
  EXPECT_EQ(ApplyBps(Source, Patch), Target);
  // Many spans: the writer reads the target whole, the runs found on that road too.
  In.Spans.clear();
  for (Pos At = 0; At < static_cast<Pos>(Target.size()); At += 8) In.Spans.push_back({At, 8});
  const Bytes Dense = Written(PatchFormat::Bps, In);
  EXPECT_LT(Dense.size(), 20100u);  // the plain bytes, and the run in a few
  EXPECT_EQ(independent::Bps(Source, Dense), Target);
}

TEST(BpsMetadata, WrittenAfterTheSizesAndReadBack) {
  const Bytes Source = Text("ABCDEFGHIJ"), Target = Text("ABxDEFGHIJKL");
  PatchInput In = InputOf(Source, Target);
  In.Metadata = Text("<patch author=\"ru\"/>");
  const Bytes Patch = Written(PatchFormat::Bps, In);
  ASSERT_GT(Patch.size(), 7u + In.Metadata.size());
  EXPECT_EQ(Bytes(Patch.begin() + 4, Patch.begin() + 7), (Bytes{0x8A, 0x8C, 0x94}));  // 10, 12, 20
  EXPECT_EQ(Bytes(Patch.begin() + 7, Patch.begin() + 27), In.Metadata);
  Bytes Seen;
  EXPECT_EQ(independent::Bps(Source, Patch, &Seen), Target);
  EXPECT_EQ(Seen, In.Metadata);

  const SpanSource From(Source);
  MemoryTarget To;
  EXPECT_EQ(ApplyPatchTo(PatchFormat::Bps, Patch, From, To, 1 << 20).Metadata, In.Metadata);
  EXPECT_EQ(To.Data, Target);
}

TEST(PatchEnds, SaysWhatThePatchWasMadeBetween) {
  const Bytes Source = Text("ABCDEFGHIJ"), Target = Text("ABxDEFGHIJKL");
  for (PatchFormat F : {PatchFormat::Bps, PatchFormat::Ups}) {
    const auto Ends = PatchEndsOf(F, PatchOf(F, Source, Target));
    ASSERT_TRUE(Ends) << PatchFormatName(F);
    EXPECT_EQ(Ends->SourceLength, 10);
    EXPECT_EQ(Ends->TargetLength, 12);
    EXPECT_EQ(Ends->SourceCrc, independent::Crc(Source, Source.size()));
    EXPECT_EQ(Ends->TargetCrc, independent::Crc(Target, Target.size()));
  }
  EXPECT_FALSE(PatchEndsOf(PatchFormat::Ips, PatchOf(PatchFormat::Ips, Source, Target)));
  EXPECT_FALSE(PatchEndsOf(PatchFormat::Bps, Text("BPS1")));
}

// A patch made for another file: refused, or applied when asked, its changes on this
// file and its result's CRC left unchecked; a patch broken in itself stays refused.
TEST(IgnoreSourceChecksum, AppliesThePatchesChangesToThisFile) {
  const Bytes Made = Text("ABCDEFGHIJ"), Target = Text("ABxDEFGHIJKL");
  const Bytes OtherCrc = Text("ABCDEzGHIJ"), OtherLength = Text("ABCDEFGHIJQQ");
  struct Case {
    PatchFormat Format;
    const Bytes& Source;
    Bytes Want;
    bool Reversed;
  };
  const Case Cases[] = {
      {PatchFormat::Bps, OtherCrc, Text("ABxDEzGHIJKL"), false},
      {PatchFormat::Ups, OtherCrc, Text("ABxDEzGHIJKL"), false},
      {PatchFormat::Bps, OtherLength, Text("ABxDEFGHIJKL"), false},
      // As long as the UPS's target: taken the other way, as its length says.
      {PatchFormat::Ups, OtherLength, Text("ABxDEFGHIJ"), true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(PatchFormatName(C.Format)) + " over " + std::string(C.Source.begin(), C.Source.end()));
    // Our own writers copy what is equal from the source: the changes are the patch's.
    const Bytes Patch = Written(C.Format, InputOf(Made, Target));
    EXPECT_THROW(ApplyPatch(C.Format, C.Source, Patch), EPatchForAnotherFile);
    const SpanSource From(C.Source);
    MemoryTarget To;
    PatchOptions Anyway;
    Anyway.IgnoreSourceChecksum = true;
    const PatchApplied Applied = ApplyPatchTo(C.Format, Patch, From, To, 1 << 20, Anyway);
    EXPECT_TRUE(Applied.ForAnotherFile);
    EXPECT_EQ(Applied.Reversed, C.Reversed);
    EXPECT_EQ(To.Data, C.Want);
    // The file it was made for is no near miss.
    MemoryTarget Exact;
    const SpanSource Right(Made);
    EXPECT_FALSE(ApplyPatchTo(C.Format, Patch, Right, Exact, 1 << 20, Anyway).ForAnotherFile);
    // Its own checksum still holds it.
    Bytes Flipped = Patch;
    Flipped[Flipped.size() - 5] ^= 1;
    MemoryTarget Broken;
    EXPECT_THROW(ApplyPatchTo(C.Format, Flipped, From, Broken, 1 << 20, Anyway), EPatchError);
  }
  // A BPS whose actions read past this file's end cannot be applied to it at all.
  PatchOptions Anyway;
  Anyway.IgnoreSourceChecksum = true;
  const Bytes Short = Text("ABC");
  const SpanSource From(Short);
  MemoryTarget To;
  try {
    ApplyPatchTo(PatchFormat::Bps, Written(PatchFormat::Bps, InputOf(Made, Target)), From, To, 1 << 20, Anyway);
    ADD_FAILURE() << "applied";
  } catch (const EPatchError& E) {
    EXPECT_NE(std::string(E.what()).find("не применяется"), std::string::npos) << E.what();
  }
}

TEST(TooShort, APatchCutBeforeItsEndSaysSo) {
  const Bytes Source = Text("ABCDEFGHIJ"), Target = Text("ABxDEFGHIJKL");
  const Bytes Ips = PatchOf(PatchFormat::Ips, Source, Target);
  const Bytes Ups = PatchOf(PatchFormat::Ups, Source, Target);
  struct Case {
    PatchFormat Format;
    Bytes Patch;
    const char* Says;
  };
  const Case Cases[] = {
      {PatchFormat::Bps, Text("BPS1"), "Патч BPS слишком короткий"},
      {PatchFormat::Bps, Text("BPS1\x8A\x8C"), "Патч BPS слишком короткий"},
      {PatchFormat::Ups, Text("UPS1"), "Патч UPS слишком короткий"},
      {PatchFormat::Ups, Bytes(Ups.begin(), Ups.begin() + 10), "Патч UPS слишком короткий"},
      {PatchFormat::Ips, Text("PATCH"), "Патч IPS слишком короткий"},
      {PatchFormat::Ips, Bytes(Ips.begin(), Ips.end() - 4), "Патч IPS слишком короткий"},
      // Not the format at all is said as before.
      {PatchFormat::Bps, Text("BPS2 and more than twenty bytes"), "Это не патч BPS"},
      {PatchFormat::Bps, Bytes{}, "Это не патч BPS"},
  };
  for (const Case& C : Cases)
    EXPECT_NE(Refusal(C.Format, Source, C.Patch).find(C.Says), std::string::npos)
        << Refusal(C.Format, Source, C.Patch);
}

TEST(PastHeader, BothFilesAndTheSpansMoveBy512) {
  Bytes One(2048 + 512), Two;
  for (std::size_t i = 0; i < One.size(); ++i) One[i] = static_cast<std::uint8_t>(i * 13);
  Two = One;
  Two[600] ^= 1;
  Two.resize(3000, 0x5A);
  PatchInput In = InputOf(One, Two);
  In.SourceCrc32 = 1;  // sums of the whole files: dropped
  In.TargetCrc32 = 2;
  const PatchInput Bare = PastHeader(In, kCopierHeader);
  EXPECT_EQ(Bare.SourceLength(), 2048);
  EXPECT_EQ(Bare.TargetLength(), 3000 - 512);
  EXPECT_EQ(Bare.Spans, (std::vector<ByteRange>{{88, 1}}));
  EXPECT_FALSE(Bare.SourceCrc32 || Bare.TargetCrc32);
  const Bytes BareOne(One.begin() + 512, One.end()), BareTwo(Two.begin() + 512, Two.end());
  EXPECT_EQ(independent::Bps(BareOne, Written(PatchFormat::Bps, Bare)), BareTwo);
  EXPECT_EQ(independent::Ips(BareOne, Written(PatchFormat::Ips, Bare)), BareTwo);
  EXPECT_EQ(independent::Ups(BareOne, Written(PatchFormat::Ups, Bare)), BareTwo);

  EXPECT_TRUE(LooksHeadered(512));
  EXPECT_TRUE(LooksHeadered((Pos{3} << 20) + 512));
  EXPECT_FALSE(LooksHeadered(Pos{3} << 20));
  EXPECT_FALSE(LooksHeadered(1024 + 511));
}

}  // namespace
}  // namespace mirvanta::test

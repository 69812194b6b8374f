// xdelta (VCDIFF) patches as Debian's xdelta3 makes them, applied byte for byte as
// `xdelta3 -d` applies them; hand-made windows for what xdelta3 never writes.
#include <gtest/gtest.h>

#include <random>

#include "patches/PatchTestSupport.h"
#include "patches/Patches.h"
#include "patches/Xdelta3.h"

namespace mirvanta::test {
namespace {

// Words from a small vocabulary: text that the secondary compressors shrink.
Bytes Words(std::size_t Length, unsigned Seed) {
  static const char* const kWords[] = {"patch ", "window ", "source ", "target ", "copy ", "add ",
                                       "run ", "address ", "cache ", "near ", "same ", "\n"};
  std::mt19937 Random(Seed);
  Bytes B;
  while (B.size() < Length) {
    const char* W = kWords[Random() % std::size(kWords)];
    B.insert(B.end(), W, W + std::strlen(W));
  }
  B.resize(Length);
  return B;
}

// Source edited as a translator would: bytes changed here and there, a stretch moved,
// text inserted, and the length given (cut or grown with new text).
Bytes Edited(const Bytes& Source, std::size_t Length, unsigned Seed) {
  std::mt19937 Random(Seed);
  Bytes T = Source;
  for (std::size_t I = 11; I < T.size(); I += 1 + Random() % 3000) T[I] = static_cast<std::uint8_t>(Random());
  if (T.size() > 40000) {
    // A block from the end copied near the start: a copy from far away in the source.
    std::copy(Source.end() - 9000, Source.end() - 1000, T.begin() + 20000);
    const Bytes Inserted = Words(777, Seed + 1);
    T.insert(T.begin() + 30000, Inserted.begin(), Inserted.end());
  }
  const Bytes Tail = Words(Length > T.size() ? Length - T.size() : 0, Seed + 2);
  T.insert(T.end(), Tail.begin(), Tail.end());
  T.resize(Length);
  return T;
}

struct Case {
  const char* Name;
  std::size_t SourceLength, TargetLength;
  std::vector<std::string> Options;
};

TEST(Vcdiff, AppliesAsXdelta3Does) {
  const Case Cases[] = {
      {"plain, level 0", 200000, 200000, {"-S", "none", "-0"}},
      {"plain, level 9, longer target", 200000, 260000, {"-S", "none", "-9"}},
      {"lzma, level 3", 200000, 200000, {"-S", "lzma", "-3"}},
      {"lzma, level 9, shorter target", 200000, 150000, {"-S", "lzma", "-9"}},
      {"lzma, several windows", 300000, 320000, {"-S", "lzma", "-W", "16384"}},
      {"djw, level 3", 200000, 200000, {"-S", "djw", "-3"}},
      {"djw, level 9, several windows", 300000, 280000, {"-S", "djw", "-9", "-W", "16384"}},
      {"small source window", 3 << 20, (3 << 20) + 5000, {"-B", "524288", "-W", "65536"}},
      {"large source window", 1 << 20, 1 << 20, {"-B", "16777216", "-S", "djw"}},
      {"empty target", 5000, 0, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const Bytes Source = Words(C.SourceLength, 7);
    const Bytes Target = Edited(Source, C.TargetLength, 9);
    const Bytes Patch = Xdelta3Patch(Source, Target, C.Options);
    ASSERT_FALSE(Patch.empty());
    bool Ok = false;
    const Bytes Reference = Xdelta3Apply(Source, Patch, Ok);
    ASSERT_TRUE(Ok);
    ASSERT_EQ(Reference, Target);
    EXPECT_EQ(ApplyPatch(PatchFormat::Vcdiff, Source, Patch), Reference);
  }
}

TEST(Vcdiff, APatchWithoutSourceMakesItsTarget) {
  const Bytes Target = Words(100000, 3);
  TempDir Dir;
  PutFile(Dir / "target", Target);
  ASSERT_EQ(RunXdelta3({"-e", "-f", Dir / "target", Dir / "patch"}), 0);
  EXPECT_EQ(ApplyPatch(PatchFormat::Vcdiff, Words(10, 1), FileBytes(Dir / "patch")), Target);
}

TEST(Vcdiff, FgkIsRefusedByName) {
  const Bytes Source = Words(100000, 5);
  const Bytes Patch = Xdelta3Patch(Source, Edited(Source, 100000, 6), {"-S", "fgk"});
  ASSERT_FALSE(Patch.empty());
  try {
    ApplyPatch(PatchFormat::Vcdiff, Source, Patch);
    ADD_FAILURE() << "applied";
  } catch (const EPatchError& E) {
    EXPECT_NE(std::string(E.what()).find("FGK"), std::string::npos) << E.what();
  }
}

TEST(Vcdiff, TheApplicationHeaderNamesTheFiles) {
  const Bytes Source = Words(5000, 5);
  TempDir Dir;
  PutFile(Dir / "old.iso", Source);
  PutFile(Dir / "new.iso", Edited(Source, 5000, 1));
  ASSERT_EQ(RunXdelta3({"-e", "-f", "-s", Dir / "old.iso", Dir / "new.iso", Dir / "p.xdelta"}), 0);
  MemoryTarget To;
  const SpanSource From(Source);
  const PatchApplied Applied =
      ApplyPatchTo(PatchFormat::Vcdiff, FileBytes(Dir / "p.xdelta"), From, To, kMemoryTargetLimit);
  EXPECT_NE(Applied.Description.find("old.iso"), std::string::npos) << Applied.Description;
  EXPECT_NE(Applied.Description.find("new.iso"), std::string::npos) << Applied.Description;
}

// xdelta3 unpacks gzip files before it compares them, and packs its result again: such a
// patch makes neither file of the pair, and says so.
TEST(Vcdiff, APatchBetweenUnpackedFilesIsRefused) {
  TempDir Dir;
  const Bytes Source = Words(30000, 8);
  PutFile(Dir / "s", Source);
  PutFile(Dir / "t", Edited(Source, 30000, 2));
  ASSERT_EQ(RunProgram({"gzip", "-q", Dir / "s", Dir / "t"}), 0);
  ASSERT_EQ(RunXdelta3({"-e", "-f", "-s", Dir / "s.gz", Dir / "t.gz", Dir / "p"}), 0);
  try {
    ApplyPatch(PatchFormat::Vcdiff, FileBytes(Dir / "s.gz"), FileBytes(Dir / "p"));
    ADD_FAILURE() << "applied";
  } catch (const EPatchError& E) {
    EXPECT_NE(std::string(E.what()).find("-D"), std::string::npos) << E.what();
  }
}

TEST(Vcdiff, DetectedByNameAndMagic) {
  for (const char* Name : {"a.xdelta", "b.VCDIFF", "c.Delta", "/x.y/d.xdelta"})
    EXPECT_EQ(PatchFormatOfName(Name), PatchFormat::Vcdiff) << Name;
  EXPECT_EQ(PatchFormatOfName("e.xdelta3"), std::nullopt);
  const std::uint8_t Magic[] = {0xD6, 0xC3, 0xC4, 0x00, 0x05};
  EXPECT_EQ(PatchFormatOfContent(Magic, 5), PatchFormat::Vcdiff);
  EXPECT_EQ(PatchFormatOfContent(Magic, 3), std::nullopt);
}

}  // namespace
}  // namespace mirvanta::test

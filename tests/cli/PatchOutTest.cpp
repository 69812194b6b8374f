// xdelta (VCDIFF) and PPF from the command line: chosen by OUT's extension or by
// --format, whole or trimmed, each applied by an applier of its own (Debian's xdelta3
// for VCDIFF); and a PPF as FILE2.
#include <gtest/gtest.h>

#include <random>

#include "CliTestSupport.h"
#include "patches/IndependentApply.h"
#include "patches/PatchTestSupport.h"

namespace mirvanta::test {
namespace {

// Single changed bytes every 997 bytes from 7 on: one range each.
Bytes Changed(Bytes B, std::size_t Length) {
  // XOR with 0xA5 always alters the byte, so each changed position is a real one-byte difference.
  // For 40000 bytes that is 7, 1004, …, 39887: 41 ranges.
  for (std::size_t i = 7; i < B.size(); i += 997) B[i] ^= 0xA5;
  // Growing pads with 0x5A. Shrinking drops any changes past Length.
  B.resize(Length, 0x5A);
  return B;
}

TEST(PatchOut, XdeltaAndPpfByExtensionOrFormat) {
  // File 2 is 3000 bytes longer than file 1, so every patch here must also extend the file.
  const Bytes One = RandomBytes(40000, 1), Two = Changed(One, 43000);
  TempDir dir;
  WriteBytes(dir / "a.rom", One);
  WriteBytes(dir / "b.rom", Two);
  // Each case gives the option part of the command line, where the patch lands ("-" for standard
  // output) and the format it must be read as. The p.ips case shows --format outranking the
  // extension. The mixed-case names show the extension is matched regardless of case.
  const struct {
    std::vector<std::string> Line;
    std::string Out;
    PatchFormat Format;
  } Cases[] = {
      {{"--patch", "p.xdelta"}, "p.xdelta", PatchFormat::Vcdiff},
      {{"--patch", "p.VCDIFF"}, "p.VCDIFF", PatchFormat::Vcdiff},
      {{"--patch", "p.ips", "--format", "xdelta"}, "p.ips", PatchFormat::Vcdiff},
      {{"--patch", "-", "--format", "xdelta"}, "-", PatchFormat::Vcdiff},
      {{"--patch", "p.Ppf"}, "p.Ppf", PatchFormat::Ppf},
      {{"--patch", "-", "--format", "PPF"}, "-", PatchFormat::Ppf},
  };
  for (const auto& C : Cases) {
    std::vector<std::string> Line = C.Line;
    // The pair always comes last, file 1 first.
    Line.insert(Line.end(), {"a.rom", "b.rom"});
    const RunResult r = RunMirvanta(Line, dir.Path);
    // Exit status 1 is what a differing pair gives in these tests, not a failure.
    ASSERT_EQ(r.Exit, 1) << C.Line[1] << ": " << r.Err;
    const Bytes Patch = C.Out == "-" ? Bytes(r.Out.begin(), r.Out.end()) : ReadBytes(dir / C.Out);
    // Every case must rebuild file 2 exactly under ApplyIndependently. PPF is also run through the
    // program's own ApplyPatch.
    EXPECT_EQ(ApplyIndependently(C.Format, One, Patch), Two) << C.Line[1];
    if (C.Format == PatchFormat::Ppf) {
      EXPECT_EQ(ApplyPatch(C.Format, One, Patch), Two) << C.Line[1];
    }
  }
  // PPF cannot cut a file: trouble, and nothing at OUT.
  const RunResult cut = RunMirvanta({"--patch", "short.ppf", "b.rom", "a.rom"}, dir.Path);
  EXPECT_EQ(cut.Exit, 2);
  EXPECT_NE(cut.Err.find("PPF не может укоротить"), std::string::npos) << cut.Err;
  EXPECT_FALSE(Exists(dir / "short.ppf"));
}

TEST(PatchOut, TrimmedXdeltaAndPpfApplyExactly) {
  // Equal lengths: ranges at 7, 1004, …, 29917, numbered from 1.
  const Bytes One = RandomBytes(30000, 2), Two = Changed(One, 30000);
  TempDir dir;
  WriteBytes(dir / "a.rom", One);
  WriteBytes(dir / "b.rom", Two);
  // Ranges 2 and 5 left out: their bytes stay file 1's.
  Bytes Want = Two;
  // Range 2 sits at 7 + 997 = 1004 and range 5 at 7 + 4 × 997 = 3995.
  for (std::size_t At : {7 + 997, 7 + 4 * 997}) Want[At] = One[At];
  for (const char* Out : {"t.xdelta", "t.ppf"}) {
    const RunResult r = RunMirvanta({"--patch", Out, "--exclude", "2,5", "a.rom", "b.rom"}, dir.Path);
    ASSERT_EQ(r.Exit, 1) << Out << ": " << r.Err;
    const PatchFormat Format = *PatchFormatOfName(Out);
    EXPECT_EQ(ApplyIndependently(Format, One, ReadBytes(dir / Out)), Want) << Out;
    if (Format == PatchFormat::Ppf) {
      EXPECT_EQ(ApplyPatch(Format, One, ReadBytes(dir / Out)), Want);
    }
  }
}

TEST(PatchOut, APpfAsFile2IsAppliedOrRefusedAsMadeForAnotherFile) {
  // 0x9800 is 38912 bytes and 0x9900 is 39168, so the PPF must carry 256 appended bytes.
  const Bytes One = RandomBytes(0x9800, 3), Two = Changed(One, 0x9900);
  TempDir dir;
  WriteBytes(dir / "a.bin", One);
  WriteBytes(dir / "b.bin", Two);
  ASSERT_EQ(RunMirvanta({"--patch", "p.ppf", "a.bin", "b.bin"}, dir.Path).Exit, 1);
  const RunResult report = RunMirvanta({"--report", "-", "a.bin", "p.ppf"}, dir.Path);
  EXPECT_EQ(report.Exit, 1) << report.Err;
  const std::string real = RunMirvanta({"--report", "-", "a.bin", "b.bin"}, dir.Path).Out;
  // Everything from the first newline on is compared, since the first line differs between the two
  // runs.
  EXPECT_EQ(report.Out.substr(report.Out.find('\n')), real.substr(real.find('\n')));
  const RunResult bps = RunMirvanta({"--patch", "o.bps", "a.bin", "p.ppf"}, dir.Path);
  ASSERT_EQ(bps.Exit, 1) << bps.Err;
  EXPECT_EQ(ApplyBps(One, ReadBytes(dir / "o.bps")), Two);

  // A PPF2 made for a file of another length: named, and passable.
  Bytes Ppf2 = Text("PPF20");
  Ppf2.push_back(1);
  Ppf2.resize(56, ' ');
  // 0x9801 is one more than file 1's 0x9800, the mismatch the refusal must name.
  const Bytes Size = Le32(0x9801);
  Ppf2.insert(Ppf2.end(), Size.begin(), Size.end());
  // These 1024 bytes are file 1's own, so only the length disagrees.
  Ppf2.insert(Ppf2.end(), One.begin() + 0x9320, One.begin() + 0x9720);
  // One record: offset 0x10, one byte, value 0xEE.
  Ppf2.insert(Ppf2.end(), {0x10, 0, 0, 0, 1, 0xEE});
  WriteBytes(dir / "other.ppf", Ppf2);
  const RunResult refused = RunMirvanta({"--patch", "-", "--format", "ips", "a.bin", "other.ppf"}, dir.Path);
  EXPECT_EQ(refused.Exit, 2);
  EXPECT_NE(refused.Err.find("сделан для другого файла: длина файла 1 9800, а патч ждёт 9801"), std::string::npos)
      << refused.Err;
  // With --ignore-checksum the same patch is applied, and the report says the check failed.
  const RunResult passed =
      RunMirvanta({"--ignore-checksum", "--report", "-", "--encoding", "utf-8", "a.bin", "other.ppf"}, dir.Path);
  EXPECT_EQ(passed.Exit, 1) << passed.Err;
  EXPECT_NE(passed.Out.find("длина или блок проверки не совпадают"), std::string::npos) << passed.Out;
  // Neither run may touch file 1.
  EXPECT_EQ(ReadBytes(dir / "a.bin"), One);
}

}  // namespace
}  // namespace mirvanta::test

// A patch named as FILE2 on the command line: the report and the patch of FILE1 with
// the patch applied, formats converted, --raw, a patch for another file refused, and
// --bisect finding the record that brings an effect about; xdelta patches made by
// xdelta3 likewise.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "CliTestSupport.h"
#include "patches/PatchTestSupport.h"
#include "patches/Patches.h"
#include "patches/Xdelta3.h"

namespace mirvanta::test {
namespace {

// Single changed bytes every Step bytes, then the length given.
Bytes Changed(Bytes B, std::size_t Step, std::size_t Length) {
  for (std::size_t i = 7; i < B.size(); i += Step) B[i] ^= 0xA5;
  B.resize(Length, 0x5A);
  return B;
}

const char* const kFormats[] = {"ips", "bps", "ups"};

TEST(PatchIn, ReportAndPatchAsWithTheRealFile2) {
  const Bytes One = RandomBytes(20000, 1);
  for (std::size_t Length2 : {std::size_t{15000}, std::size_t{20000}, std::size_t{23000}}) {
    const Bytes Two = Changed(One, 997, Length2);
    for (const char* In : kFormats) {
      SCOPED_TRACE(std::string(In) + ", length " + std::to_string(Length2));
      TempDir dir;
      const std::string patch = std::string("p.") + In;
      WriteBytes(dir / "a.rom", One);
      WriteBytes(dir / "b.rom", Two);
      ASSERT_EQ(RunMirvanta({"--patch", patch, "a.rom", "b.rom"}, dir.Path).Exit, 1);
      const Snapshot before1 = Take(dir / "a.rom"), beforePatch = Take(dir / patch);
      // The same file 2 under the patch's name, not being a patch, is compared as is.
      std::filesystem::create_directory(dir / "real");
      WriteBytes(dir / ("real/" + patch), Two);

      const RunResult report = RunMirvanta({"--report", "-", "a.rom", patch}, dir.Path);
      EXPECT_EQ(report.Exit, 1) << report.Err;
      EXPECT_EQ(report.Out, RunMirvanta({"--report", "-", "a.rom", "real/" + patch}, dir.Path).Out);
      for (const char* Out : kFormats) {
        const std::string out = std::string("out.") + Out;
        const RunResult r = RunMirvanta({"--patch", out, "a.rom", patch}, dir.Path);
        ASSERT_EQ(r.Exit, 1) << r.Err;
        EXPECT_EQ(ApplyPatch(*PatchFormatOfName(out), One, ReadBytes(dir / out)), Two) << Out;
      }
      // --raw: the patch's own bytes.
      const RunResult raw = RunMirvanta({"--raw", "--report", "-", "a.rom", patch}, dir.Path);
      EXPECT_EQ(raw.Exit, 1) << raw.Err;
      EXPECT_NE(raw.Out, report.Out);
      EXPECT_EQ(Take(dir / "a.rom"), before1);
      EXPECT_EQ(Take(dir / patch), beforePatch);
    }
  }
}

TEST(PatchIn, APatchForAnotherFileIsTrouble) {
  TempDir dir;
  const Bytes One = RandomBytes(5000, 2), Other = RandomBytes(5000, 3);
  WriteBytes(dir / "a.rom", One);
  WriteBytes(dir / "o.rom", Other);
  WriteBytes(dir / "o2.rom", Changed(Other, 100, 5000));
  for (const char* Format : {"bps", "ups"}) {
    const std::string patch = std::string("p.") + Format;
    ASSERT_EQ(RunMirvanta({"--patch", patch, "o.rom", "o2.rom"}, dir.Path).Exit, 1);
    const RunResult r = RunMirvanta({"--report", "r.txt", "a.rom", patch}, dir.Path);
    EXPECT_EQ(r.Exit, 2);
    EXPECT_NE(r.Err.find(dir / patch), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find(dir / "a.rom"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("сделан для другого файла"), std::string::npos) << r.Err;
    EXPECT_FALSE(Exists(dir / "r.txt"));
  }
  WriteBytes(dir / "cut.bps", Bytes{'B', 'P', 'S', '1', 0x80});
  const RunResult cut = RunMirvanta({"--patch", "-", "--format", "ips", "a.rom", "cut.bps"}, dir.Path);
  EXPECT_EQ(cut.Exit, 2);
  EXPECT_NE(cut.Err.find("BPS"), std::string::npos) << cut.Err;
  EXPECT_EQ(cut.Out, "");
}

// The patch is read in windows, never whole: a 1.5 GiB one (a sparse file) is refused
// within little memory.
TEST(PatchIn, AHugePatchIsRefusedWithinLittleMemory) {
  TempDir dir;
  WriteBytes(dir / "a.rom", RandomBytes(1000, 6));
  WriteBytes(dir / "big.bps", {'B', 'P', 'S', '1'});
  std::filesystem::resize_file(dir / "big.bps", std::uintmax_t{3} << 29);
  const RunResult r = RunMirvantaMeasured({"--report", "-", "a.rom", "big.bps"}, dir.Path);
  EXPECT_EQ(r.Exit, 2) << r.Err;
  EXPECT_NE(r.Err.find(dir / "big.bps"), std::string::npos) << r.Err;
  EXPECT_LE(r.PeakBytes, std::uint64_t{64} << 20);
}

// A result longer than the patch honestly makes (here 18 MiB of a 1,000-byte file by a
// patch of a few dozen bytes) is trouble unless --allow-large-result is given.
TEST(PatchIn, ALongerResultThanThePatchMakesNeedsToBeAllowed) {
  TempDir dir;
  const Bytes One = RandomBytes(1000, 7);
  WriteBytes(dir / "a.rom", One);
  Bytes Two = Changed(One, 400, 1000);
  Two.resize(std::size_t{18} << 20, 0);
  WriteBytes(dir / "b.rom", Two);
  ASSERT_EQ(RunMirvanta({"--patch", "p.ups", "a.rom", "b.rom"}, dir.Path).Exit, 1);
  ASSERT_LT(ReadBytes(dir / "p.ups").size(), 100u);
  const RunResult refused = RunMirvanta({"--report", "r.txt", "a.rom", "p.ups"}, dir.Path);
  EXPECT_EQ(refused.Exit, 2);
  EXPECT_NE(refused.Err.find(dir / "p.ups"), std::string::npos) << refused.Err;
  EXPECT_NE(refused.Err.find("--allow-large-result"), std::string::npos) << refused.Err;
  EXPECT_FALSE(Exists(dir / "r.txt"));
  const RunResult allowed = RunMirvanta({"--allow-large-result", "--report", "-", "a.rom", "p.ups"}, dir.Path);
  EXPECT_EQ(allowed.Exit, 1) << allowed.Err;
  // The same ranges as the real file 2 (the header names the patch).
  const std::string real = RunMirvanta({"--report", "-", "a.rom", "b.rom"}, dir.Path).Out;
  EXPECT_EQ(allowed.Out.substr(allowed.Out.find("\r\n")), real.substr(real.find("\r\n")));
  EXPECT_NE(RunMirvanta({"--help"}, dir.Path).Out.find("--allow-large-result"), std::string::npos);
}

// A bad dump of the image a BPS or UPS was made for: trouble naming both CRC32s and the
// way on, and with --ignore-checksum the patch's changes on this file, said in the
// report; the patch taken out then turns this file into the result.
TEST(PatchIn, ANearMissWithAndWithoutIgnoreChecksum) {
  const Bytes Made = RandomBytes(6000, 4), Two = Changed(Made, 500, 6000);
  Bytes Bad = Made;
  Bad[3] ^= 1;
  for (const char* Format : {"bps", "ups"}) {
    SCOPED_TRACE(Format);
    TempDir dir;
    const std::string patch = std::string("p.") + Format;
    WriteBytes(dir / "made.rom", Made);
    WriteBytes(dir / "two.rom", Two);
    WriteBytes(dir / "bad.rom", Bad);
    ASSERT_EQ(RunMirvanta({"--patch", patch, "made.rom", "two.rom"}, dir.Path).Exit, 1);
    const RunResult refused = RunMirvanta({"--report", "-", "bad.rom", patch}, dir.Path);
    EXPECT_EQ(refused.Exit, 2);
    for (const char* Part : {"ждёт файл длиной 6000 байт, CRC32 ", "у файла 1 длина 6000 байт, CRC32 ", "--ignore-checksum"})
      EXPECT_NE(refused.Err.find(Part), std::string::npos) << refused.Err;
    EXPECT_EQ(refused.Out, "");

    const RunResult report =
        RunMirvanta({"--report", "-", "--encoding", "utf-8", "--ignore-checksum", "bad.rom", patch}, dir.Path);
    EXPECT_EQ(report.Exit, 1) << report.Err;
    EXPECT_NE(report.Out.find("\r\nПатч сделан для другого файла (контрольные суммы не совпадают) и применён по "
                              "выбору пользователя.\r\n\r\n"),
              std::string::npos)
        << report.Out;
    ASSERT_EQ(RunMirvanta({"--patch", "out.ips", "--ignore-checksum", "bad.rom", patch}, dir.Path).Exit, 1);
    Bytes Want = Two;
    Want[3] ^= 1;  // not a byte the patch changes: it stays the bad dump's
    EXPECT_EQ(ApplyPatch(PatchFormat::Ips, Bad, ReadBytes(dir / "out.ips")), Want);
    EXPECT_EQ(ReadBytes(dir / "bad.rom"), Bad);
  }
}

// A headered dump with a patch for the bare image: BPS and UPS find the header, IPS
// with --skip-header; the report says so, and --patch writes for the bare image, a BPS
// with the metadata the patch brought in.
TEST(PatchIn, AHeaderedDumpAndAPatchForTheBareImage) {
  const Bytes Header = RandomBytes(512, 5), Bare = RandomBytes(3072, 6), Two = Changed(Bare, 300, 3500);
  Bytes Metadata{'m', 'e', 't', 'a'};
  PatchInput In = InputOf(Bare, Two);
  In.Metadata = Metadata;
  Bytes Headered = Header;
  Headered.insert(Headered.end(), Bare.begin(), Bare.end());
  for (const char* Format : kFormats) {
    SCOPED_TRACE(Format);
    TempDir dir;
    const std::string patch = std::string("p.") + Format;
    WriteBytes(dir / patch, Written(*PatchFormatOfName(patch), In));
    WriteBytes(dir / "game.smc", Headered);
    std::vector<std::string> skip;
    if (std::string(Format) == "ips") skip = {"--skip-header"};
    const auto args = [&](std::vector<std::string> A) {
      A.insert(A.end() - 2, skip.begin(), skip.end());
      return A;
    };
    const RunResult report = RunMirvanta(args({"--report", "-", "--encoding", "utf-8", "game.smc", patch}), dir.Path);
    EXPECT_EQ(report.Exit, 1) << report.Err;
    EXPECT_NE(report.Out.find("\r\nПатч применён к файлу 1 после заголовка копировщика (первые 512 байт не изменены).\r\n"),
              std::string::npos)
        << report.Out;
    for (const char* Out : kFormats) {
      const std::string out = std::string("out.") + Out;
      const RunResult r = RunMirvanta(args({"--patch", out, "game.smc", patch}), dir.Path);
      ASSERT_EQ(r.Exit, 1) << r.Err;
      EXPECT_EQ(ApplyPatch(*PatchFormatOfName(out), Bare, ReadBytes(dir / out)), Two) << Out;
    }
    // --ranges: the same rule, for the bare image too.
    Bytes FirstOnly = Bare;
    FirstOnly[7] = Two[7];
    for (const char* Out : kFormats) {
      const std::string out = std::string("first.") + Out;
      const RunResult r = RunMirvanta(args({"--patch", out, "--ranges", "1", "game.smc", patch}), dir.Path);
      ASSERT_EQ(r.Exit, 1) << r.Err;
      EXPECT_EQ(ApplyPatch(*PatchFormatOfName(out), Bare, ReadBytes(dir / out)), FirstOnly) << Out;
    }
    for (const char* Name : {"out.bps", "first.bps"}) {
      const Bytes OutBps = ReadBytes(dir / Name);
      const bool CarriesMetadata = std::search(OutBps.begin(), OutBps.end(), Metadata.begin(), Metadata.end()) != OutBps.end();
      EXPECT_EQ(CarriesMetadata, std::string(Format) == "bps") << Name;
    }
  }
}

// A patch of 1,000 records: --bisect finds the one whose byte the program looks for,
// and the patch saved without it applies exactly.
TEST(PatchIn, BisectFindsTheCulpritRecord) {
  TempDir dir;
  const Bytes One = RandomBytes(100000, 4);
  const Bytes Two = Changed(One, 100, One.size());  // 1,000 one-byte changes
  WriteBytes(dir / "a.rom", One);
  WriteBytes(dir / "b.rom", Two);
  ASSERT_EQ(RunMirvanta({"--patch", "p.ips", "-L", "0", "a.rom", "b.rom"}, dir.Path).Exit, 1);
  const std::size_t Culprit = 7 + 100 * 613;
  const std::string test = "[ \"$(od -An -tu1 -j " + std::to_string(Culprit) + " -N1 \"$0\" | tr -d ' ')\" != " +
                           std::to_string(Two[Culprit]) + " ]";
  const RunResult r = RunMirvanta({"--bisect", "-L", "0", "a.rom", "p.ips", "--", "sh", "-c", test}, dir.Path);
  ASSERT_EQ(r.Exit, 1) << r.Err;
  EXPECT_EQ(r.Out, "614\tEF7B\t1\n");
  EXPECT_EQ(ReadBytes(dir / "a.rom"), One);
}

TEST(PatchIn, FormatUpsOnTheCommandLine) {
  TempDir dir;
  const Bytes One = RandomBytes(3000, 5), Two = Changed(One, 500, 3100);
  WriteBytes(dir / "a.rom", One);
  WriteBytes(dir / "b.rom", Two);
  const RunResult r = RunMirvanta({"--patch", "-", "--format", "UPS", "a.rom", "b.rom"}, dir.Path);
  ASSERT_EQ(r.Exit, 1) << r.Err;
  EXPECT_EQ(ApplyUps(One, Bytes(r.Out.begin(), r.Out.end())), Two);
  const RunResult bad = RunMirvanta({"--patch", "-", "--format", "zip", "a.rom", "b.rom"}, dir.Path);
  EXPECT_EQ(bad.Exit, 2);
  EXPECT_NE(bad.Err.find("ips, bps, ups, xdelta и ppf"), std::string::npos) << bad.Err;
  const RunResult help = RunMirvanta({"--help"}, dir.Path);
  EXPECT_NE(help.Out.find("--raw"), std::string::npos);
}

// A cache folder that cannot take the result is named as such, not as a failed read
// of the pair's files.
TEST(PatchIn, ACacheFolderThatCannotBeMadeIsNamed) {
  TempDir dir;
  const Bytes One = RandomBytes(5000, 3);
  WriteBytes(dir / "a.rom", One);
  WriteBytes(dir / "b.rom", Changed(One, 500, 5000));
  ASSERT_EQ(RunMirvanta({"--patch", "p.ips", "a.rom", "b.rom"}, dir.Path).Exit, 1);
  const char* kept = std::getenv("XDG_CACHE_HOME");
  const std::string keep = kept ? kept : "";
  ::setenv("XDG_CACHE_HOME", (dir / "a.rom").c_str(), 1);  // a file where a folder must be
  const RunResult r = RunMirvanta({"--report", "-", "a.rom", "p.ips"}, dir.Path);
  kept ? ::setenv("XDG_CACHE_HOME", keep.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(r.Exit, 2);
  EXPECT_TRUE(r.Err.starts_with("Не удалось сохранить результат применения патча в папку '" +
                                (dir / "a.rom") + "/mirvanta': "))
      << r.Err;
  EXPECT_EQ(r.Err.find("Ошибка при чтении"), std::string::npos) << r.Err;
  EXPECT_EQ(ReadBytes(dir / "a.rom"), One);
}

// An xdelta patch made by xdelta3: the report as with the real file 2, a BPS of the
// pair, a patch for another file refused unless --ignore-checksum.
TEST(XdeltaIn, ReportAsWithTheRealFile2AndAnotherFileRefused) {
  TempDir dir;
  const Bytes One = RandomBytes(300000, 1), Two = Changed(One, 997, One.size());
  WriteBytes(dir / "a.iso", One);
  WriteBytes(dir / "b.iso", Two);
  for (const char* Name : {"p.xdelta", "p.vcdiff", "p.DELTA"}) {
    SCOPED_TRACE(Name);
    ASSERT_EQ(RunXdelta3({"-e", "-f", "-s", dir / "a.iso", dir / "b.iso", dir / Name}), 0);
    std::filesystem::create_directories(dir / "real");
    WriteBytes(dir / "real/" + Name, Two);
    const RunResult report = RunMirvanta({"--report", "-", "a.iso", Name}, dir.Path);
    EXPECT_EQ(report.Exit, 1) << report.Err;
    EXPECT_EQ(report.Out, RunMirvanta({"--report", "-", "a.iso", std::string("real/") + Name}, dir.Path).Out);
    const RunResult bps = RunMirvanta({"--patch", "out.bps", "a.iso", Name}, dir.Path);
    ASSERT_EQ(bps.Exit, 1) << bps.Err;
    EXPECT_EQ(ApplyBps(One, ReadBytes(dir / "out.bps")), Two);
  }
  // The patch on a file it was not made for: trouble, naming both files, unless asked.
  Bytes Other = One;
  Other[5000] ^= 1;
  WriteBytes(dir / "other.iso", Other);
  const RunResult refused = RunMirvanta({"--report", "r.txt", "other.iso", "p.xdelta"}, dir.Path);
  EXPECT_EQ(refused.Exit, 2);
  EXPECT_NE(refused.Err.find(dir / "p.xdelta"), std::string::npos) << refused.Err;
  EXPECT_NE(refused.Err.find("сделан для другого файла"), std::string::npos) << refused.Err;
  EXPECT_FALSE(Exists(dir / "r.txt"));
  const RunResult anyway = RunMirvanta({"--ignore-checksum", "--report", "-", "other.iso", "p.xdelta"}, dir.Path);
  EXPECT_EQ(anyway.Exit, 1) << anyway.Err;
  EXPECT_EQ(ReadBytes(dir / "other.iso"), Other);
}

// 1,000 one-byte changes in an xdelta3 patch: --bisect finds the one whose byte the
// program looks for, and file 1 is left as it was.
TEST(XdeltaIn, BisectFindsTheCulpritChange) {
  TempDir dir;
  const Bytes One = RandomBytes(100000, 4);
  const Bytes Two = Changed(One, 100, One.size());
  WriteBytes(dir / "a.rom", One);
  WriteBytes(dir / "b.rom", Two);
  ASSERT_EQ(RunXdelta3({"-e", "-f", "-S", "djw", "-s", dir / "a.rom", dir / "b.rom", dir / "p.xdelta"}), 0);
  const std::size_t Culprit = 7 + 100 * 613;
  const std::string test = "[ \"$(od -An -tu1 -j " + std::to_string(Culprit) + " -N1 \"$0\" | tr -d ' ')\" != " +
                           std::to_string(Two[Culprit]) + " ]";
  const RunResult r = RunMirvanta({"--bisect", "-L", "0", "a.rom", "p.xdelta", "--", "sh", "-c", test}, dir.Path);
  ASSERT_EQ(r.Exit, 1) << r.Err;
  EXPECT_EQ(r.Out, "614\tEF7B\t1\n");
  EXPECT_EQ(ReadBytes(dir / "a.rom"), One);
}

}  // namespace
}  // namespace mirvanta::test

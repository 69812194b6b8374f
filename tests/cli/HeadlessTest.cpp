// The headless commands of the real program, run without a display on real files:
// exit codes, the report against the window's own writer, patches applied by the
// patch library's readers, and the pair left untouched.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "CliTestSupport.h"
#include "core/core.h"
#include "patches/Patches.h"
#include "reports/reports.h"
#include "support/FakePrompts.h"

namespace mirvanta::test {
namespace {

// Random bytes with stretches of changes, so that the tolerance matters.
Bytes Random(std::size_t Length, unsigned Seed) {
  // Seeding a fresh mt19937 with Seed makes the bytes depend on the seed alone, so two calls with
  // the same seed give equal files, as IdenticalFilesWriteNothing needs. Each byte keeps the low 8
  // bits of one 32-bit draw.
  std::mt19937 random(Seed);
  Bytes b(Length);
  for (auto& x : b) x = static_cast<std::uint8_t>(random());
  return b;
}

// Pads with 0x5A or truncates to Length first, then walks i forward by 1 to 90 and XORs a run of 0
// to 11 bytes with values 1..255, so each XOR changes the byte it hits. The i + 40 < size bound
// keeps i + k inside the vector and leaves the last 40 bytes unchanged: at size 5000 no run starts
// at 4960 or later.
Bytes Changed(Bytes B, std::size_t Length, unsigned Seed) {
  std::mt19937 random(Seed);
  B.resize(Length, 0x5A);
  for (std::size_t i = 0; i + 40 < B.size(); i += 1 + random() % 90) {
    const std::size_t run = random() % 12;
    for (std::size_t k = 0; k < run; ++k) B[i + k] ^= static_cast<std::uint8_t>(1 + random() % 255);
  }
  return B;
}

// One case of the tables: a label for SCOPED_TRACE and the contents of file 1 and file 2.
struct PairCase {
  const char* What;
  Bytes One, Two;
};

// All cases grow from one 5000-byte base from seed 1, so they share most bytes and differ only
// where Changed, a cut or padding makes them differ.
std::vector<PairCase> Pairs() {
  const Bytes base = Random(5000, 1);
  Bytes zeros = base;
  // Base plus 1000 zero bytes: the pair differs only in length, with no differing byte in the
  // shared part.
  zeros.resize(6000, 0);
  return {
      {"equal lengths", base, Changed(base, 5000, 2)},
      {"file 1 shorter", Bytes(base.begin(), base.begin() + 3500), Changed(base, 5000, 3)},
      {"file 2 shorter", base, Changed(base, 3100, 4)},
      {"file 1 empty", {}, Random(300, 5)},
      {"file 2 empty", Random(300, 6), {}},
      {"every byte differs", Bytes(4000, 0x11), Bytes(4000, 0xEE)},
      {"file 2 longer by zeros only", base, zeros},
      {"file 1 longer by zeros only", zeros, base},
  };
}

// The report the window writes for the pair, on copies under the same names.
std::string WindowReport(const std::string& Name1, const std::string& Name2, const Bytes& One,
                         const Bytes& Two, int Tolerance) {
  // Each file sits in its own subfolder so both copies keep exactly the names the headless run
  // uses, because the report's header carries the names.
  TempDir copy;
  std::filesystem::create_directory(copy / "1");
  std::filesystem::create_directory(copy / "2");
  WriteBytes(copy / ("1/" + Name1), One);
  WriteBytes(copy / ("2/" + Name2), Two);
  // A fresh state, opened the way the window opens it, with every prompt answered by agreement.
  ComparisonState S;
  // The window's opening, every question answered OK.
  FakePrompts prompts(FakePrompts::Otherwise::Agree);
  if (!ScanDifferences(S, prompts, copy / ("1/" + Name1), copy / ("2/" + Name2), Tolerance)) {
    // The window finds no range when only the lengths differ; the header stands alone.
    S.LastRange = -1;
    S.Ranges.clear();
  }
  // The report is read back as bytes and returned as a string, so a mismatch prints as text in the
  // test's failure.
  WriteTextReport(S, copy / "report.txt");
  const Bytes b = ReadBytes(copy / "report.txt");
  return {b.begin(), b.end()};
}

// Bytes as a string, for comparisons whose failures should print readably.
std::string Text(const Bytes& B) { return {B.begin(), B.end()}; }

// Each pair at each tolerance: the headless report, to a file and to standard output, must equal
// the window's report byte for byte, exit with 1 because the pair differs, and leave both inputs
// as they were.
TEST(Headless, ReportIsTheWindowsReportByteForByte) {
  for (const PairCase& c : Pairs()) {
    // 999998 is the top of the range that the tolerance message in the trouble test names.
    for (const int tolerance : {0, 5, 32, 999998}) {
      SCOPED_TRACE(std::string(c.What) + ", L = " + std::to_string(tolerance));
      TempDir dir;
      // Non-ASCII names, one with a space, so the header's names are checked as written.
      const std::string name1 = "Первый файл.bin", name2 = "second \xFF.bin";
      WriteBytes(dir / name1, c.One);
      WriteBytes(dir / name2, c.Two);
      // Snapshots taken before any run; the runs must leave both inputs matching them.
      const Snapshot before1 = Take(dir / name1), before2 = Take(dir / name2);
      const std::string expected = WindowReport(name1, name2, c.One, c.Two, tolerance);
      const std::string L = std::to_string(tolerance);

      // The short option with a separate value; writing to a file prints nothing on either stream.
      const RunResult toFile = RunMirvanta({"--report", "r.txt", "-L", L, name1, name2}, dir.Path);
      EXPECT_EQ(toFile.Exit, 1) << toFile.Err;
      EXPECT_EQ(toFile.Err, "");
      EXPECT_EQ(toFile.Out, "");
      EXPECT_EQ(Text(ReadBytes(dir / "r.txt")), expected);

      // The long form with "=" and "-" for standard output, which must give the same report text.
      const RunResult toOut = RunMirvanta({"--tolerance=" + L, "--report", "-", name1, name2}, dir.Path);
      EXPECT_EQ(toOut.Exit, 1) << toOut.Err;
      EXPECT_EQ(toOut.Out, expected);

      EXPECT_EQ(Take(dir / name1), before1);
      EXPECT_EQ(Take(dir / name2), before2);
    }
  }
}

// Each way names the output, the extra options and the format the patch is then read as: taken
// from the extension whatever its case, from --format when writing to "-", from --format over a
// differing extension, and from --format in capitals with no extension.
TEST(Headless, PatchTurnsFile1IntoFile2) {
  const struct {
    const char* Output;
    std::vector<std::string> Extra;
    PatchFormat Format;
  } ways[] = {
      {"p.ips", {}, PatchFormat::Ips},
      {"p.BPS", {}, PatchFormat::Bps},
      {"-", {"--format", "ips"}, PatchFormat::Ips},
      {"-", {"--format=bps"}, PatchFormat::Bps},
      {"p.ips", {"--format", "bps"}, PatchFormat::Bps},  // --format wins over the extension
      {"patch", {"--format", "IPS"}, PatchFormat::Ips},
  };
  // Every pair, empty files and differing lengths included, must patch file 1 into file 2 exactly.
  for (const PairCase& c : Pairs()) {
    for (const auto& w : ways) {
      SCOPED_TRACE(std::string(c.What) + ", " + w.Output + (w.Extra.empty() ? "" : " " + w.Extra.back()));
      TempDir dir;
      WriteBytes(dir / "a.rom", c.One);
      WriteBytes(dir / "b.rom", c.Two);
      const Snapshot before1 = Take(dir / "a.rom"), before2 = Take(dir / "b.rom");
      std::vector<std::string> args{"--patch", w.Output, "-L", "3"};
      args.insert(args.end(), w.Extra.begin(), w.Extra.end());
      args.insert(args.end(), {"a.rom", "b.rom"});
      const RunResult r = RunMirvanta(args, dir.Path);
      // ASSERT, so a failed run does not go on to read a patch that was never written.
      ASSERT_EQ(r.Exit, 1) << r.Err;
      EXPECT_EQ(r.Err, "");
      // With "-" the patch is the captured standard output; otherwise it is read from the named
      // file.
      const Bytes patch = w.Output == std::string("-") ? Bytes(r.Out.begin(), r.Out.end())
                                                       : ReadBytes(dir / w.Output);
      // The patch library's reader, not the program, applies the patch, so the check does not rest
      // on the writer agreeing with itself.
      EXPECT_EQ(ApplyPatch(w.Format, c.One, patch), c.Two);
      EXPECT_EQ(Take(dir / "a.rom"), before1);
      EXPECT_EQ(Take(dir / "b.rom"), before2);
    }
  }
}

// Equal content from the same seed, a file against itself and two empty files: exit 0, nothing
// printed and no output file created, for reports and patches alike.
TEST(Headless, IdenticalFilesWriteNothing) {
  TempDir dir;
  WriteBytes(dir / "a", Random(1000, 7));
  WriteBytes(dir / "b", Random(1000, 7));
  WriteBytes(dir / "empty1", {});
  WriteBytes(dir / "empty2", {});
  const std::vector<std::vector<std::string>> lines = {
      {"--report", "r.txt", "a", "b"},     {"--report", "-", "a", "b"},
      {"--patch", "p.ips", "a", "b"},      {"--patch", "-", "--format", "bps", "a", "b"},
      {"--report", "r.txt", "a", "a"},     {"--patch", "p.bps", "empty1", "empty2"},
  };
  for (const auto& line : lines) {
    const RunResult r = RunMirvanta(line, dir.Path);
    EXPECT_EQ(r.Exit, 0) << line[0] << " " << line[1] << ": " << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "");
  }
  // Not even an empty report or patch file may appear when there is nothing to write.
  EXPECT_FALSE(Exists(dir / "r.txt"));
  EXPECT_FALSE(Exists(dir / "p.ips"));
  EXPECT_FALSE(Exists(dir / "p.bps"));
}

// A sparse pair of 17 MiB that differs only at 16 MiB, past what IPS can address.
void BeyondIps(const TempDir& Dir) {
  for (const char* name : {"big1", "big2"}) {
    WriteBytes(Dir / name, {});
    // Pos{17} << 20 is 17 × 1,048,576 = 17,825,792 bytes; resizing an empty file fills it with
    // zero bytes, so big1 and big2 start equal.
    std::filesystem::resize_file(Dir / name, Pos{17} << 20);
  }
  // Pos{16} << 20 is 16,777,216, hex 1000000, one past FFFFFF, so the only differing byte sits at
  // the first offset IPS cannot hold, the offset the expected messages print.
  FILE* f = std::fopen((Dir / "big2").c_str(), "r+b");
  std::fseek(f, Pos{16} << 20, SEEK_SET);
  std::fputc(1, f);
  std::fclose(f);
}

// Each faulty command line must exit 2, print nothing on standard output and give the expected
// first line of standard error ending in a newline; afterwards no output exists, the files already
// there are unchanged and the folder holds only what the test made.
TEST(Headless, TroubleSaysWhatAndWhereAndLeavesNothingHalfWritten) {
  TempDir dir;
  WriteBytes(dir / "a", Random(1000, 8));
  WriteBytes(dir / "b", Changed(Random(1000, 8), 1000, 9));
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink(dir / "a", dir / "link to a");
  WriteBytes(dir / "old.ips", {'o', 'l', 'd'});
  // Made before the snapshots below so big2's snapshot includes its changed byte.
  BeyondIps(dir);
  // The shared ends of the open-error and tolerance messages; the cases add the quoted name or
  // value in front.
  const std::string openError = "'. Можно предположить неправильно заданные имя или путь";
  const std::string tolerance = "': нужно целое число от 0 до 999998";
  const struct {
    std::vector<std::string> Line;
    std::string Message;  // the first line of standard error
  } cases[] = {
      {{"--report", "r.txt", "a", "missing"}, "Ошибка при открытии файла '" + dir / "missing" + openError},
      {{"--patch", "p.ips", "sub/../missing", "b"}, "Ошибка при открытии файла '" + dir / "missing" + openError},
      {{"--report", "r.txt", "a", "folder"}, "Ошибка при открытии файла '" + dir / "folder" + openError},
      {{"--report", "r.txt", "a", "\xFF\xFE"}, "Ошибка при открытии файла '" + dir / "\xFF\xFE" + openError},
      {{"--report", "r.txt", "-L", "x", "a", "b"}, "Недопустимое значение допуска 'x" + tolerance},
      {{"--report", "r.txt", "-L", "1000000", "a", "b"}, "Недопустимое значение допуска '1000000" + tolerance},
      {{"--report", "a", "a", "b"},
       "Файл '" + dir / "a" + "' является одним из сравниваемых файлов. Отчёт не может быть записан на его место"},
      {{"--patch", "link to a", "--format", "bps", "a", "b"},
       "Файл '" + dir / "link to a" + "' является одним из сравниваемых файлов. Патч не может быть записан на его место"},
      {{"--report", "folder", "a", "b"},
       "Файл '" + dir / "folder" + "' не является обычным файлом (это папка, устройство или канал). Отчёт можно "
       "записать только в обычный файл"},
      {{"--patch", "/dev/null", "--format", "ips", "a", "b"},
       "Файл '/dev/null' не является обычным файлом (это папка, устройство или канал). Патч можно записать "
       "только в обычный файл"},
      {{"--patch", "-", "a", "b"},
       "Для вывода патча в стандартный вывод (\"-\") укажите --format ips, bps, ups, xdelta или ppf"},
      {{"--patch", "p.txt", "a", "b"},
       "Формат патча не определить по имени '" + dir / "p.txt" + "': укажите расширение .ips, .bps, .ups, .xdelta, .vcdiff или .ppf или параметр --format"},
      {{"--patch", "old.ips", "big1", "big2"},
       "Формат IPS не может записать изменение по смещению 1000000: его смещения не больше FFFFFF "
       "(16 МиБ − 1). Сохраните патч в формате BPS"},
      {{"--patch", "-", "--format", "ips", "big1", "big2"},
       "Формат IPS не может записать изменение по смещению 1000000: его смещения не больше FFFFFF "
       "(16 МиБ − 1). Сохраните патч в формате BPS"},
  };
  // Taken once before all cases, so every case's run is held to the same state.
  const Snapshot a = Take(dir / "a"), b = Take(dir / "b"), big2 = Take(dir / "big2");
  for (const auto& c : cases) {
    std::string shown;
    // The command line joined with spaces, printed with any failing expectation.
    for (const auto& s : c.Line) shown += s + " ";
    const RunResult r = RunMirvanta(c.Line, dir.Path);
    EXPECT_EQ(r.Exit, 2) << shown;
    EXPECT_EQ(r.Out, "") << shown;
    // Only the first line of standard error is compared; any lines after it are not checked here.
    EXPECT_EQ(r.Err.substr(0, r.Err.find('\n')), c.Message) << shown;
    EXPECT_TRUE(r.Err.ends_with("\n")) << shown;
  }
  // Every target that a case named but that did not exist beforehand must still not exist.
  EXPECT_FALSE(Exists(dir / "r.txt"));
  EXPECT_FALSE(Exists(dir / "p.ips"));
  EXPECT_FALSE(Exists(dir / "p.txt"));
  // old.ips was the output of the IPS offset case and must keep its three bytes: a refused patch
  // does not truncate or replace an existing file.
  EXPECT_EQ(ReadBytes(dir / "old.ips"), (Bytes{'o', 'l', 'd'}));
  // The link is still a link, not replaced by a regular file, after the case that named it as
  // output.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link to a"));
  EXPECT_EQ(Take(dir / "a"), a);
  EXPECT_EQ(Take(dir / "b"), b);
  EXPECT_EQ(Take(dir / "big2"), big2);
  // Nothing but what the test made: no temporary file left behind.
  std::vector<std::string> names;
  // The sorted listing must match exactly, so any file left by a failed write would show up here.
  for (const auto& e : std::filesystem::directory_iterator(dir.Path)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "big1", "big2", "folder", "link to a", "old.ips"}));
}

// A pair with three single-byte ranges: --ranges keeps only the listed ranges in the patch and
// --exclude keeps all but them, with ranges numbered from 1.
TEST(Headless, PatchOfListedRangesOrOfAllButThem) {
  TempDir dir;
  const Bytes one = Random(1000, 11);
  Bytes two = one;
  // 100, 500 and 900 lie far enough apart to make three ranges when no -L is given, as the message
  // below confirms with its count of 3.
  for (std::size_t at : {100, 500, 900}) two[at] ^= 0xFF;  // three ranges
  WriteBytes(dir / "a", one);
  WriteBytes(dir / "b", two);
  // File 1 with file 2's byte taken at each listed position: the expected result of a patch
  // holding just those ranges.
  const auto with = [&](std::initializer_list<std::size_t> Ranges) {
    Bytes b = one;
    for (std::size_t at : Ranges) b[at] = two[at];
    return b;
  };
  const struct {
    std::vector<std::string> List;
    Bytes Result;
  } made[] = {
      {{"--ranges", "2"}, with({500})},
      {{"--exclude", "2"}, with({100, 900})},
      {{"--ranges", "1-3"}, two},
      {{"--exclude", "1-3"}, one},
  };
  // Each list is written as BPS to standard output and applied to file 1, so "2" must change only
  // byte 500 and "1-3" must give file 2.
  for (const auto& m : made) {
    std::vector<std::string> line = {"--patch", "-", "--format", "bps"};
    line.insert(line.end(), m.List.begin(), m.List.end());
    line.insert(line.end(), {"a", "b"});
    const RunResult r = RunMirvanta(line, dir.Path);
    EXPECT_EQ(r.Exit, 1) << m.List[0] << " " << m.List[1] << ": " << r.Err;
    EXPECT_EQ(ApplyPatch(PatchFormat::Bps, one, Bytes(r.Out.begin(), r.Out.end())), m.Result)
        << m.List[0] << " " << m.List[1];
  }
  // A list with a range the pair does not have, or one that is no list: trouble, as --bisect's.
  const RunResult past = RunMirvanta({"--patch", "p.ips", "--exclude", "2,4", "a", "b"}, dir.Path);
  // Range 4 does not exist among 3, so the command fails before writing p.ips.
  EXPECT_EQ(past.Exit, 2);
  EXPECT_EQ(past.Err, "В списке --exclude указан участок 4, а всего участков 3\n");
  // 0 is no range number, so it is rejected as an invalid value.
  const RunResult bad = RunMirvanta({"--patch", "p.ips", "--ranges", "0", "a", "b"}, dir.Path);
  EXPECT_EQ(bad.Exit, 2);
  EXPECT_TRUE(bad.Err.starts_with("Недопустимое значение --ranges '0'")) << bad.Err;
  EXPECT_FALSE(Exists(dir / "p.ips"));
  EXPECT_EQ(ReadBytes(dir / "a"), one);
  EXPECT_EQ(ReadBytes(dir / "b"), two);
}

// File 2 is file 1 plus 600 zero bytes; both directions count as a difference with exit 1, a
// report holding only the header, and patches that grow or cut the file to the other's length.
TEST(Headless, DifferingOnlyInLengthIsADifference) {
  TempDir dir;
  Bytes one = Random(2000, 10), two = one;
  two.resize(2600, 0);
  WriteBytes(dir / "short", one);
  WriteBytes(dir / "long", two);
  for (const auto& [file1, file2] : {std::pair{"short", "long"}, std::pair{"long", "short"}}) {
    SCOPED_TRACE(file1);
    const RunResult report = RunMirvanta({"--report", "-", file1, file2}, dir.Path);
    EXPECT_EQ(report.Exit, 1);
    ComparisonState header;
    header.FileName1 = file1;
    header.FileName2 = file2;
    // A state with only the two names set gives the header the report must consist of.
    EXPECT_EQ(report.Out, TextReportBytes(header));  // the three lines of the header alone
    for (const char* format : {"ips", "bps"}) {
      const RunResult patch = RunMirvanta({"--patch", "-", "--format", format, file1, file2}, dir.Path);
      EXPECT_EQ(patch.Exit, 1);
      const Bytes source = ReadBytes(dir / file1);
      // The format's name becomes a file name such as x.ips so PatchFormatOfName gives the
      // matching format to read the patch with.
      EXPECT_EQ(ApplyPatch(*PatchFormatOfName(std::string("x.") + format), source,
                           Bytes(patch.Out.begin(), patch.Out.end())),
                ReadBytes(dir / file2));
    }
  }
}

// --help and -h print usage on standard output with exit 0, --version prints the program name and
// version, and a line with one file fails with exit 2; none of them opens the window.
TEST(Headless, HelpAndVersionNeedNoDisplay) {
  TempDir dir;
  for (const char* option : {"--help", "-h"}) {
    const RunResult help = RunMirvanta({option}, dir.Path);
    EXPECT_EQ(help.Exit, 0);
    EXPECT_TRUE(help.Out.starts_with("Использование:\n")) << help.Out;
    for (const char* form : {"--report ВЫХОД", "--patch ВЫХОД", "--bisect", "-L, --tolerance N"})
      EXPECT_NE(help.Out.find(form), std::string::npos) << form;
    EXPECT_EQ(help.Err, "");
  }
  const RunResult version = RunMirvanta({"--version"}, dir.Path);
  EXPECT_EQ(version.Exit, 0);
  // MIRVANTA_VERSION comes from the build, so the check follows whatever version is built.
  EXPECT_EQ(version.Out, std::string("mirvanta ") + MIRVANTA_VERSION + "\n");
  // A faulty line also stays away from the display: the message and a pointer to help.
  const RunResult faulty = RunMirvanta({"a"}, dir.Path);
  // The whole of standard error is compared: the message, then the line pointing to --help.
  EXPECT_EQ(faulty.Exit, 2);
  EXPECT_EQ(faulty.Err,
            "Для окна укажите два файла (ФАЙЛ1 и ФАЙЛ2) или ни одного\nСправка: mirvanta --help\n");
}

// A reader that went away, or no standard output at all, is trouble like any failed
// write: exit 2 and a message that says which, not death by SIGPIPE.
TEST(Headless, StandardOutputClosedByItsReader) {
  // a.bin and b.bin differ in many places; c.bin differs from a.bin only at byte 100.
  TempDir dir;
  const Bytes base = Random(5000, 7);
  WriteBytes(dir / "a.bin", base);
  WriteBytes(dir / "b.bin", Changed(base, 5000, 8));
  // One range, found by a test program that sees file 1 become file 2.
  Bytes one = base;
  one[100] ^= 0xFF;
  WriteBytes(dir / "c.bin", one);
  // The trailing "sh" becomes $0 of sh -c, so an argument added after it is $1; the script
  // succeeds when that file differs from a.bin.
  const std::vector<std::vector<std::string>> lines = {
      {"--report", "-", "a.bin", "b.bin"},
      {"--patch", "-", "--format", "ips", "a.bin", "b.bin"},
      {"--bisect", "c.bin", "a.bin", "--", "sh", "-c", "! cmp -s \"$1\" a.bin", "sh"}};
  for (const std::vector<std::string>& line : lines) {
    SCOPED_TRACE(line[0]);
    // Closing the read end before the run leaves a pipe with no reader, so every write the program
    // makes to standard output fails.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::close(pipe[0]);
    // The write end becomes the program's standard output; the test's own copy is closed right
    // after.
    RunResult r = RunMirvanta(line, dir.Path, pipe[1]);
    ::close(pipe[1]);
    // Signal 0 means the program ended by itself rather than by SIGPIPE, and it must exit with 2
    // and say the reader has ended.
    EXPECT_EQ(r.Signal, 0);
    EXPECT_EQ(r.Exit, 2);
    EXPECT_NE(r.Err.find("Ошибка при записи в стандартный вывод: стандартный вывод закрыт: "
                         "программа, которая его читала, завершилась\n"),
              std::string::npos)
        << r.Err;
    // Closed, or open for reading only: the first file opened must not take its place.
    const int readOnly = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Run once with standard output closed and once with it open for reading only; both must give
    // the shorter message without the mention of the reader.
    for (const int out : {kClosedStdout, readOnly}) {
      r = RunMirvanta(line, dir.Path, out);
      EXPECT_EQ(r.Exit, 2);
      EXPECT_NE(r.Err.find("Ошибка при записи в стандартный вывод: стандартный вывод закрыт\n"),
                std::string::npos)
          << r.Err;
    }
    ::close(readOnly);
    // a.bin is file 1 in the first two lines and file 2 in bisect, and no failed write may change
    // it.
    EXPECT_EQ(ReadBytes(dir / "a.bin"), base);
  }
  EXPECT_EQ(ReadBytes(dir / "c.bin"), one);
}

// Standard output on a terminal: raw, so that the bytes arrive as written. Reads what
// the program wrote once it has ended.
class Terminal {
 public:
  // A pseudo-terminal pair opened with O_NOCTTY so the test process does not take it as its
  // controlling terminal; if any step fails, Slave stays -1 and the test's ASSERT_GE stops the
  // case.
  Terminal() {
    Master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0) return;
    Slave = ::open(::ptsname(Master), O_RDWR | O_NOCTTY);
    // Raw mode on the slave keeps the terminal from changing the bytes, such as turning "\n" into
    // "\r\n", so they can be compared with the report file byte for byte.
    termios raw{};
    if (Slave >= 0 && ::tcgetattr(Slave, &raw) == 0) {
      ::cfmakeraw(&raw);
      ::tcsetattr(Slave, TCSANOW, &raw);
    }
  }
  ~Terminal() {
    if (Slave >= 0) ::close(Slave);
    if (Master >= 0) ::close(Master);
  }
  // Reads the master until no data arrives for 100 ms or read returns 0 or an error; called after
  // the program has ended, so everything it wrote is already waiting.
  std::string Read() {
    std::string text;
    pollfd p{Master, POLLIN, 0};
    while (::poll(&p, 1, 100) > 0) {
      char buffer[4096];
      const ssize_t n = ::read(Master, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }
  // -1 marks an end that was not opened; the destructor closes only ends that are open.
  int Master = -1, Slave = -1;
};

// The report's file format is Windows-1251; a terminal gets it in UTF-8, and
// --encoding says which wherever it goes.
TEST(Headless, ReportEncodingForATerminalOrAsAsked) {
  // The report file in the default encoding and with --encoding utf-8 must hold the same text,
  // converted by ToWindows1251, before either is used as the expected terminal output.
  TempDir dir;
  const Bytes base = Random(5000, 9);
  WriteBytes(dir / "a.bin", base);
  WriteBytes(dir / "b.bin", Changed(base, 5000, 10));
  ASSERT_EQ(RunMirvanta({"--report", "cp1251.txt", "a.bin", "b.bin"}, dir.Path).Exit, 1);
  const std::string cp1251 = Text(ReadBytes(dir / "cp1251.txt"));
  ASSERT_EQ(RunMirvanta({"--report", "utf8.txt", "--encoding", "utf-8", "a.bin", "b.bin"}, dir.Path).Exit, 1);
  const std::string utf8 = Text(ReadBytes(dir / "utf8.txt"));
  EXPECT_TRUE(utf8.starts_with("Участки несовпадения между файлами 'a.bin'")) << utf8.substr(0, 80);
  EXPECT_EQ(ToWindows1251(utf8), cp1251);  // the same lines, only the letters' bytes differ

  // With no option a terminal gets UTF-8; an explicit --encoding applies to the terminal as it
  // does to a file.
  const struct {
    std::vector<std::string> Options;
    // A reference to the strings above, which outlive the loop that reads it.
    const std::string& Expected;
  } cases[] = {
      {{}, utf8},
      {{"--encoding", "cp1251"}, cp1251},
      {{"--encoding", "utf-8"}, utf8},
  };
  for (const auto& c : cases) {
    // A new terminal for each case, so Read sees only this run's output.
    Terminal tty;
    ASSERT_GE(tty.Slave, 0);
    std::vector<std::string> line = {"--report", "-"};
    line.insert(line.end(), c.Options.begin(), c.Options.end());
    line.insert(line.end(), {"a.bin", "b.bin"});
    const RunResult r = RunMirvanta(line, dir.Path, tty.Slave);
    EXPECT_EQ(r.Exit, 1) << r.Err;
    EXPECT_EQ(tty.Read(), c.Expected);
  }
}

}  // namespace
}  // namespace mirvanta::test

namespace mirvanta::test {
namespace {

// A file 1 that a running instance holds, or that a killed one left changed, is never
// scanned headless: exit 2, the message naming the journal.
TEST(HeadlessOwner, AHeldOrHalfAppliedFile1IsRefused) {
  // Two differences, at 10 and 2000; the scan at tolerance 0 must succeed, and ToggleRange with
  // index 0 applies the one at byte 10 to file 1, as the check after the loop shows.
  TempDir dir;
  Bytes f1(3000, 7), f2 = f1;
  f2[10] = f2[2000] = 9;
  WriteBytes(dir / "1.bin", f1);
  WriteBytes(dir / "2.bin", f2);
  ComparisonState s;
  FakePrompts ui;
  ASSERT_TRUE(ScanDifferences(s, ui, dir / "1.bin", dir / "2.bin", 0));
  ToggleRange(s, 0);
  // The journal's path, which every refusal message must contain.
  const std::string journal = s.Journal.Path();
  // First with this state still holding the files and journal, then after Abandon and closing both
  // files, which leaves file 1 changed and its journal behind like a killed instance.
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "running" : "killed");
    if (!running) {
      s.Journal.Abandon();
      s.File1.CloseQuietly();
      s.File2.CloseQuietly();
    }
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--report", "-", "1.bin", "2.bin"},
             {"--patch", "p.ips", "1.bin", "2.bin"},
             {"--bisect", "1.bin", "2.bin", "--", "/bin/true"}}) {
      const RunResult r = RunMirvanta(args, dir.Path);
      EXPECT_EQ(r.Exit, 2) << args[0];
      // The refusal names the journal, and nothing is written to standard output or to p.ips.
      EXPECT_NE(r.Err.find(journal), std::string::npos) << args[0] << ": " << r.Err;
      EXPECT_TRUE(r.Out.empty()) << args[0];
    }
    EXPECT_FALSE(Exists(dir / "p.ips"));
  }
  // After both rounds file 1 still has byte 10 from file 2: the refused runs did not restore it.
  Bytes changed = f1;
  changed[10] = 9;
  EXPECT_EQ(ReadBytes(dir / "1.bin"), changed);
  // Answering yes to the journal offer puts file 1 back to its original bytes.
  ui.Answers = {mrYes};  // put file 1 back
  OfferJournal(ui, journal);
  EXPECT_EQ(ReadBytes(dir / "1.bin"), f1);
}

}  // namespace
}  // namespace mirvanta::test

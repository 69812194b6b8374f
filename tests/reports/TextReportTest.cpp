/*
 * Checks the text report of differing ranges, which the code writes in CP1251 with CRLF line ends.
 * Each test fills a ComparisonState through Pair, then builds the expected bytes from FirstLine,
 * kHeader and literal rows. WriteTextReport writes to a given path, and TextReportBytes returns
 * the same bytes without touching disk. SaveTextReport adds the default extension and asks through
 * FakePrompts before replacing a file. Error cases inject a failing replace step with
 * SetReplaceFaultHook and expect an EInOutError carrying the matching code.
 */
#include <gtest/gtest.h>

#include <deque>

#include "platform/EInOutError.h"
#include "ReportTestSupport.h"

namespace mirvanta {
namespace {

using test::Cp1251;
using test::FakePrompts;
using test::ReadFile;
using test::ReportRange;
using test::TempDir;
using test::WriteFile;

// Every character here has a one-byte CP1251 form, so the encoded header is exactly 50 bytes, as
// the worked example asserts.
const std::u32string kHeader = U" № участка   первый байт   последний байт    длина";

std::string FirstLine(const std::u32string& Name1, const std::u32string& Name2,
                      const std::u32string& Limit) {
  // The first line is encoded to CP1251 like the file itself, so the Cyrillic text compares byte
  // for byte.
  return Cp1251(U"Участки несовпадения между файлами '" + Name1 + U"' и '" + Name2 +
                U"' при установленном пределе случайного совпадения = " + Limit +
                U" (dec). (Адреса и длины - hex.)");
}

// ComparisonState holds open files and cannot be moved; tests fill their own.
void Pair(ComparisonState& s, std::vector<TRange> Ranges) {
  s.FileName1 = "/roms/a.nes";
  s.FileName2 = "/roms/b.nes";
  s.ChanceMatchLimit = 32;
  s.FileLength = 0x10000;
  // This must run before the move, because afterwards Ranges has been moved from and its size can
  // no longer be counted on. It is the index of the last range, so two ranges give 1.
  s.LastRange = static_cast<Pos>(Ranges.size()) - 1;
  s.Ranges = std::move(Ranges);
}

TEST(TextReport, WorkedExampleByteForByte) {
  TempDir dir;
  ComparisonState s;
  Pair(s, {ReportRange(0x10, 4), ReportRange(0x1F3, 0x20)});
  // The row values are hex: start 0x10 and length 4 give a last byte of 0x10+4-1 = 0x13, and 0x1F3
  // with length 0x20 gives 0x212.
  WriteTextReport(s, dir / "report.txt");
  EXPECT_EQ(ReadFile(dir / "report.txt"),
            FirstLine(U"a.nes", U"b.nes", U"32") + "\r\n" +
                "\r\n" +
                Cp1251(kHeader) + "\r\n" +
                "      1            10            13             4\r\n"
                "      2           1F3           212            20\r\n");
  EXPECT_EQ(Cp1251(kHeader).size(), 50u);
}

// A patch as file 2 applied otherwise than simply to file 1: a line each under the
// first, in the report's own manner; none for a patch applied plainly.
TEST(TextReport, SaysHowAPatchAsFile2WasApplied) {
  struct Case {
    bool Reversed, ForAnotherFile;
    Pos Header;
    std::u32string Lines;
  };
  // Only the first case has no extra line; extra lines come right after the first line and before
  // the blank line.
  const Case Cases[] = {
      {false, false, 0, U""},
      {true, false, 0, U"Патч UPS применён в обратную сторону.\r\n"},
      {false, false, 512, U"Патч применён к файлу 1 после заголовка копировщика (первые 512 байт не изменены).\r\n"},
      {false, true, 512,
       U"Патч применён к файлу 1 после заголовка копировщика (первые 512 байт не изменены).\r\n"
       U"Патч сделан для другого файла (контрольные суммы не совпадают) и применён по выбору пользователя.\r\n"},
  };
  for (const Case& C : Cases) {
    ComparisonState s;
    Pair(s, {ReportRange(0x210, 4)});
    s.FileName2 = "/roms/ru.bps";
    // The reversed case names UPS because its expected line names UPS; the other cases use BPS,
    // which appears in none of the lines.
    s.PatchFormatName = C.Reversed ? "UPS" : "BPS";
    s.PatchReversed = C.Reversed;
    s.PatchForAnotherFile = C.ForAnotherFile;
    s.PatchHeader = C.Header;
    EXPECT_EQ(TextReportBytes(s), FirstLine(U"a.nes", U"ru.bps", U"32") + "\r\n" + Cp1251(C.Lines) + "\r\n" +
                                      Cp1251(kHeader) + "\r\n" + "      1           210           213             4\r\n");
  }
}

TEST(TextReport, ColumnsAreMinimumWidths) {
  TempDir dir;
  // 255 is FF; a range of one byte shows its start twice; a 15-digit hex number is
  // wider than its column and pushes the rest of the line right.
  ComparisonState s;
  // Row 2 spans 0xFF through 0xFF+0x100-1 = 0x1FE. Row 3's start is 15 hex digits, wider than the
  // 14-character column, so no padding separates it from the next field.
  Pair(s, {ReportRange(0, 1), ReportRange(0xFF, 0x100),
                            ReportRange(0x123456789ABCDEF, 1)});
  s.ShowHex = true;
  // The limit appears in decimal ("255") in the first line even with ShowHex set.
  s.ChanceMatchLimit = 255;
  WriteTextReport(s, dir / "r.txt");
  EXPECT_EQ(ReadFile(dir / "r.txt"),
            FirstLine(U"a.nes", U"b.nes", U"255") + "\r\n\r\n" + Cp1251(kHeader) + "\r\n" +
                "      1             0             0             1\r\n"
                "      2            FF           1FE           100\r\n"
                "      3123456789ABCDEF123456789ABCDEF             1\r\n");
}

TEST(TextReport, NamesWithoutFoldersAndUnmappableCharacters) {
  TempDir dir;
  ComparisonState s;
  Pair(s, {ReportRange(5, 1)});
  s.FileName1 = "/дом/игры/Ёжик и ёлка.smc";
  // CJK, an emoji (outside the BMP), e-acute, a stray byte: one '?' each.
  s.FileName2 = "/tmp/日本 \xF0\x9F\x98\x80 caf\xC3\xA9 \xFF.smc";
  WriteTextReport(s, dir / "r.txt");
  const std::string report = ReadFile(dir / "r.txt");
  // Only the last path component appears. Cyrillic survives in CP1251, while each unmappable code
  // point or stray byte becomes one '?'.
  const std::string line1 = FirstLine(U"Ёжик и ёлка.smc", U"?? ? caf? ?.smc", U"32");
  EXPECT_EQ(report.substr(0, line1.size() + 2), line1 + "\r\n");
  EXPECT_EQ(report.size(), line1.size() + 2 + 2 + 52 + 51);
}

TEST(TextReport, ReplacesALongerFileCompletely) {
  TempDir dir;
  const std::string path = dir / "old.txt";
  // The old file is far longer than the report, so any byte left over would show up as '#'.
  WriteFile(path, std::string(100000, '#'));
  ComparisonState s;
  Pair(s, {ReportRange(0x10, 4)});
  WriteTextReport(s, path);
  const std::string report = ReadFile(path);
  EXPECT_EQ(report.find('#'), std::string::npos);
  EXPECT_TRUE(report.ends_with("      1            10            13             4\r\n"));
}

TEST(TextReport, FailedWriteRaisesDiskFull) {
  TempDir dir;
  ComparisonState s;
  Pair(s, {ReportRange(0x10, 4)});
  // The hook makes only the Write step fail, with ENOSPC; the other steps return 0.
  SetReplaceFaultHook([](ReplaceStep Step) { return Step == ReplaceStep::Write ? ENOSPC : 0; });
  try {
    WriteTextReport(s, dir / "r.txt");
    // ADD_FAILURE rather than FAIL keeps going, so the hook is still reset below and no later test
    // runs with it.
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, kDiskFull);
    EXPECT_STREQ(e.what(), "Disk full");
  }
  SetReplaceFaultHook(nullptr);
  // The failed write leaves no file behind at the target path.
  EXPECT_FALSE(std::filesystem::exists(dir / "r.txt"));
}

TEST(TextReport, MissingFolderRaisesFileNotFound) {
  TempDir dir;
  ComparisonState s;
  Pair(s, {ReportRange(0x10, 4)});
  try {
    WriteTextReport(s, dir / "no such folder/r.txt");
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, kFileNotFound);
  }
}

TEST(ReportName, DefaultExtension) {
  const struct {
    const char* Typed;
    const char* Used;
  } cases[] = {
      {"report", "report.txt"},
      {"/home/u/Участки несовпадения", "/home/u/Участки несовпадения.txt"},
      {"/home/u/v1.2/report", "/home/u/v1.2/report.txt"},  // a dot in a folder does not count
      {"report.log", "report.log"},
      {"report.txt", "report.txt"},
      {"archive.tar.gz", "archive.tar.gz"},
      {".notes", ".notes"},
  };
  // ".txt" is added only when the final component has no extension of its own; a leading-dot name
  // such as ".notes" is left as typed.
  for (const auto& c : cases) EXPECT_EQ(WithDefaultExtension(c.Typed), c.Used) << c.Typed;
}

// A save shows no message, and asks with OK and Cancel only.
void ExpectOnlyOkCancelQuestions(const FakePrompts& P) {
  for (const FakePrompts::Entry& E : P.Log) {
    EXPECT_TRUE(E.Question) << "message: " << E.Text;
    EXPECT_EQ(E.Buttons, TMsgDlgButtons::OkCancel) << E.Text;
  }
}

TEST(SaveTextReport, NewFileIsWrittenWithoutAQuestion) {
  TempDir dir;
  FakePrompts prompts;
  ComparisonState s;
  Pair(s, {ReportRange(0x10, 4)});
  EXPECT_TRUE(SaveTextReport(s, prompts, dir / "report"));
  EXPECT_TRUE(prompts.Questions().empty());
  ExpectOnlyOkCancelQuestions(prompts);
  EXPECT_TRUE(ReadFile(dir / "report.txt").ends_with("            13             4\r\n"));
}

TEST(SaveTextReport, ExistingFileAsksAndCancelLeavesItAlone) {
  TempDir dir;
  const std::string old = "old content\r\nkept\r\n";
  WriteFile(dir / "report.txt", old);
  ComparisonState s;
  Pair(s, {ReportRange(0x10, 4)});

  FakePrompts cancel;
  cancel.Answers = {mrCancel};
  // Typed without the extension: the existing report.txt is what is asked about.
  EXPECT_FALSE(SaveTextReport(s, cancel, dir / "report"));
  // The question is asked about report.txt even though the typed name was "report".
  EXPECT_EQ(cancel.Questions(), std::vector<std::string>{kReplaceQuestion});
  ExpectOnlyOkCancelQuestions(cancel);
  EXPECT_EQ(ReadFile(dir / "report.txt"), old);

  FakePrompts ok;
  ok.Answers = {mrOk};
  // The first queued answer, mrOk, lets the existing file be replaced, and the call returns true.
  EXPECT_TRUE(SaveTextReport(s, ok, dir / "report.txt"));
  EXPECT_EQ(ok.Questions().size(), 1u);
  ExpectOnlyOkCancelQuestions(ok);
  EXPECT_TRUE(ReadFile(dir / "report.txt").starts_with(FirstLine(U"a.nes", U"b.nes", U"32")));
}

}  // namespace
}  // namespace mirvanta

// The forms of the command line, parsed without running anything.
#include <gtest/gtest.h>

#include "cli/CommandLine.h"
#include "cli/RangeLists.h"

namespace mirvanta {
namespace {

using Args = std::vector<std::string>;

// Each row is a command line and its whole expected parse. With no -L the tolerance is 32, and
// Output and Format stay empty. The tolerance is accepted as "-L 0", as "-L999998" and as
// "--tolerance=7". Options may sit between the file names, --emulator does not change the mode,
// and the format is lowercased ("BPS" becomes "bps"). Everything after "--" goes to Program
// verbatim, even "-L" and a second "--". A help option anywhere wins over an unknown one such as
// "--frob".
TEST(CommandLine, TheFormsItAccepts) {
  const struct {
    Args Line;
    CommandMode Mode;
    std::int32_t Tolerance;
    std::string Output, Format;
    Args Files, Program;
  } cases[] = {
      {{}, CommandMode::Window, 32, "", "", {}, {}},
      {{"a", "b"}, CommandMode::Window, 32, "", "", {"a", "b"}, {}},
      {{"-L", "0", "a", "b"}, CommandMode::Window, 0, "", "", {"a", "b"}, {}},
      {{"-L999998"}, CommandMode::Window, 999998, "", "", {}, {}},
      {{"--tolerance=7", "--emulator", "/opt/emu", "a", "b"}, CommandMode::Window, 7, "", "", {"a", "b"}, {}},
      {{"--report", "-", "a", "b"}, CommandMode::Report, 32, "-", "", {"a", "b"}, {}},
      {{"a", "--report", "r.txt", "-L", "5", "b"}, CommandMode::Report, 5, "r.txt", "", {"a", "b"}, {}},
      {{"--patch", "p.IPS", "a", "b"}, CommandMode::Patch, 32, "p.IPS", "", {"a", "b"}, {}},
      {{"--patch=-", "--format", "BPS", "a", "b"}, CommandMode::Patch, 32, "-", "bps", {"a", "b"}, {}},
      // A name that looks like an option after "--" of its value.
      {{"--report", "-L", "a", "b"}, CommandMode::Report, 32, "-L", "", {"a", "b"}, {}},
      {{"--bisect", "--timeout", "2.5", "a", "b", "--", "./test", "-L", "--", "x"},
       CommandMode::Bisect, 32, "", "", {"a", "b"}, {"./test", "-L", "--", "x"}},
      {{"--help"}, CommandMode::Help, 32, "", "", {}, {}},
      {{"a", "-h", "--frob"}, CommandMode::Help, 32, "", "", {}, {}},
      {{"--version"}, CommandMode::Version, 32, "", "", {}, {}},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.Line) shown += a + " ";
    const CommandLine line = ParseCommandLine(c.Line);
    // The parser's Message is printed when the mode differs, showing why a line ended in Trouble.
    EXPECT_EQ(line.Mode, c.Mode) << shown << line.Message;
    EXPECT_EQ(line.Tolerance, c.Tolerance) << shown;
    EXPECT_EQ(line.Output, c.Output) << shown;
    EXPECT_EQ(line.Format, c.Format) << shown;
    EXPECT_EQ(line.Files, c.Files) << shown;
    EXPECT_EQ(line.Program, c.Program) << shown;
  }
  // The timeout is read as a decimal number of seconds: "2.5" becomes 2.5.
  EXPECT_EQ(ParseCommandLine(Args{"--bisect", "--timeout", "2.5", "a", "b", "--", "t"}).TimeoutSeconds, 2.5);
  EXPECT_EQ(ParseCommandLine(Args{"--emulator", "/opt/emu"}).Emulator, "/opt/emu");
  // The encoding is lowercased ("UTF-8" becomes "utf-8") and stays empty when not given.
  EXPECT_EQ(ParseCommandLine(Args{"--report", "-", "--encoding", "UTF-8", "a", "b"}).Encoding, "utf-8");
  EXPECT_EQ(ParseCommandLine(Args{"--report", "r", "--encoding=cp1251", "a", "b"}).Encoding, "cp1251");
  EXPECT_EQ(ParseCommandLine(Args{"--report", "r", "a", "b"}).Encoding, "");
}

// Range lists take 1-based numbers and become 0-based half-open spans. "3-40" becomes {2, 40},
// "57" becomes {56, 57}, and "--keep=214" becomes {213, 214}.
TEST(CommandLine, TheSearchsListsAndCap) {
  const CommandLine line = ParseCommandLine(Args{"--bisect", "--ranges", "3-40,57", "--keep=214",
                                                 "--max-runs", "50", "a", "b", "--", "t"});
  ASSERT_EQ(line.Mode, CommandMode::Bisect) << line.Message;
  EXPECT_EQ(line.Ranges, (std::vector<IndexSpan>{{2, 40}, {56, 57}}));
  EXPECT_EQ(line.Keep, (std::vector<IndexSpan>{{213, 214}}));
  EXPECT_EQ(line.MaxRuns, 50);
  const CommandLine plain = ParseCommandLine(Args{"--bisect", "a", "b", "--", "t"});
  EXPECT_TRUE(plain.Ranges.empty());
  EXPECT_TRUE(plain.Keep.empty());
  // Without --max-runs the cap is 1000, and the lists stay empty.
  EXPECT_EQ(plain.MaxRuns, 1000);
}

// --patch accepts either --ranges or --exclude, with the same 1-based to half-open conversion. The
// list not given stays empty.
TEST(CommandLine, ThePatchsLists) {
  const CommandLine only = ParseCommandLine(Args{"--patch", "p.ips", "--ranges", "2-3,7", "a", "b"});
  ASSERT_EQ(only.Mode, CommandMode::Patch) << only.Message;
  EXPECT_EQ(only.Ranges, (std::vector<IndexSpan>{{1, 3}, {6, 7}}));
  EXPECT_TRUE(only.Exclude.empty());
  const CommandLine but = ParseCommandLine(Args{"--patch", "p.ips", "--exclude=14,39", "a", "b"});
  ASSERT_EQ(but.Mode, CommandMode::Patch) << but.Message;
  EXPECT_EQ(but.Exclude, (std::vector<IndexSpan>{{13, 14}, {38, 39}}));
  EXPECT_TRUE(but.Ranges.empty());
}

// Refusals cover these cases: a tolerance outside 0 to 999998 or not written as plain digits
// (leading space, exponent, overflow, empty); an option with no value at the end; unknown options
// and letter clusters; a value on a flag; an option repeated; conflicting modes; the wrong number
// of files; and options valid only in another mode. Malformed range lists ("0", "3-", "40-3",
// "3,,4", "-5", "1-2-3") are refused, as are a zero or fractional --max-runs and an unknown format
// or encoding.
TEST(CommandLine, WhatItRefusesAndWhy) {
  const struct {
    Args Line;
    std::string Message;
  } cases[] = {
      {{"-L", "abc", "a", "b"}, "Недопустимое значение допуска 'abc': нужно целое число от 0 до 999998"},
      {{"-L", "-1"}, "Недопустимое значение допуска '-1': нужно целое число от 0 до 999998"},
      {{"-L", "999999"}, "Недопустимое значение допуска '999999': нужно целое число от 0 до 999998"},
      {{"-L", ""}, "Недопустимое значение допуска '': нужно целое число от 0 до 999998"},
      {{"-L", "1e3"}, "Недопустимое значение допуска '1e3': нужно целое число от 0 до 999998"},
      {{"-L", " 5"}, "Недопустимое значение допуска ' 5': нужно целое число от 0 до 999998"},
      {{"--tolerance=99999999999999999999"},
       "Недопустимое значение допуска '99999999999999999999': нужно целое число от 0 до 999998"},
      {{"a", "b", "-L"}, "Не указано значение параметра '-L'"},
      {{"--report"}, "Не указано значение параметра '--report'"},
      {{"--frob", "a", "b"}, "Неизвестный параметр командной строки '--frob'"},
      {{"-x"}, "Неизвестный параметр командной строки '-x'"},
      // A word of single-letter options is not read as one of them (-dash is no -h).
      {{"-dash"}, "Неизвестный параметр командной строки '-dash'"},
      {{"--help", "-hL5"}, "Неизвестный параметр командной строки '-hL5'"},
      {{"-Lh"}, "Недопустимое значение допуска 'h': нужно целое число от 0 до 999998"},
      {{"--bisect=1", "a", "b", "--", "t"}, "Параметр '--bisect' не принимает значения"},
      {{"-L", "1", "-L", "2"}, "Параметр '--tolerance' указан более одного раза"},
      {{"--report", "r", "--patch", "p.ips", "a", "b"},
       "Параметры --report, --patch и --bisect нельзя указывать вместе"},
      {{"--report", "r", "a"}, "Нужно указать два файла: ФАЙЛ1 и ФАЙЛ2"},
      {{"--patch", "p.ips", "a", "b", "c"}, "Нужно указать два файла: ФАЙЛ1 и ФАЙЛ2"},
      {{"a"}, "Для окна укажите два файла (ФАЙЛ1 и ФАЙЛ2) или ни одного"},
      {{"--patch", "p", "--format", "vcdiff", "a", "b"}, "Неизвестный формат патча 'vcdiff': допустимы ips, bps, ups, xdelta и ppf"},
      {{"--raw=1", "a", "b"}, "Параметр '--raw' не принимает значения"},
      {{"--report", "r", "--format", "ips", "a", "b"}, "Параметр '--format' используется только с --patch"},
      {{"--report", "r", "--emulator", "e", "a", "b"},
       "Параметр '--emulator' используется только для окна, без --report, --patch и --bisect"},
      {{"--report", "r", "a", "b", "--", "t"}, "Программа после '--' используется только с --bisect"},
      {{"--bisect", "a", "b"}, "Для --bisect укажите программу после '--'"},
      {{"--bisect", "a", "b", "--"}, "Для --bisect укажите программу после '--'"},
      {{"--bisect", "--timeout", "0", "a", "b", "--", "t"},
       "Недопустимое значение --timeout '0': нужно положительное число секунд"},
      {{"--patch", "p", "--timeout", "5", "a", "b"}, "Параметр '--timeout' используется только с --bisect"},
      {{"--bisect", "--ranges", "0", "a", "b", "--", "t"}, "Недопустимое значение --ranges '0': нужны номера участков и промежутки через запятую, например 3-40,57"},
      {{"--bisect", "--ranges", "3-", "a", "b", "--", "t"}, "Недопустимое значение --ranges '3-': нужны номера участков и промежутки через запятую, например 3-40,57"},
      {{"--bisect", "--ranges", "40-3", "a", "b", "--", "t"}, "Недопустимое значение --ranges '40-3': нужны номера участков и промежутки через запятую, например 3-40,57"},
      {{"--bisect", "--ranges", "a", "a", "b", "--", "t"}, "Недопустимое значение --ranges 'a': нужны номера участков и промежутки через запятую, например 3-40,57"},
      {{"--bisect", "--ranges", "3,,4", "a", "b", "--", "t"}, "Недопустимое значение --ranges '3,,4': нужны номера участков и промежутки через запятую, например 3-40,57"},
      {{"--bisect", "--ranges", "", "a", "b", "--", "t"}, "Недопустимое значение --ranges '': нужны номера участков и промежутки через запятую, например 3-40,57"},
      {{"--bisect", "--ranges", "-5", "a", "b", "--", "t"}, "Недопустимое значение --ranges '-5': нужны номера участков и промежутки через запятую, например 3-40,57"},
      {{"--bisect", "--ranges", "1-2-3", "a", "b", "--", "t"}, "Недопустимое значение --ranges '1-2-3': нужны номера участков и промежутки через запятую, например 3-40,57"},
      {{"--bisect", "--keep", "2;3", "a", "b", "--", "t"}, "Недопустимое значение --keep '2;3': нужны номера участков и промежутки через запятую, например 3-40,57"},
      {{"--report", "r", "--keep", "3", "a", "b"}, "Параметр '--keep' используется только с --bisect"},
      {{"--report", "r", "--ranges", "3", "a", "b"},
       "Параметр '--ranges' используется только с --bisect и --patch"},
      {{"--bisect", "--exclude", "3", "a", "b", "--", "t"}, "Параметр '--exclude' используется только с --patch"},
      {{"--patch", "p.ips", "--ranges", "3", "--exclude", "4", "a", "b"},
       "Параметры --ranges и --exclude нельзя указывать вместе"},
      {{"--patch", "p.ips", "--exclude", "4-2", "a", "b"},
       "Недопустимое значение --exclude '4-2': нужны номера участков и промежутки через запятую, например 3-40,57"},
      {{"--patch", "p.ips", "--exclude", "1", "--exclude", "2", "a", "b"}, "Параметр '--exclude' указан более одного раза"},
      {{"--max-runs", "3", "a", "b"}, "Параметр '--max-runs' используется только с --bisect"},
      {{"--bisect", "--max-runs", "0", "a", "b", "--", "t"},
       "Недопустимое значение --max-runs '0': нужно целое положительное число"},
      {{"--bisect", "--max-runs", "1.5", "a", "b", "--", "t"},
       "Недопустимое значение --max-runs '1.5': нужно целое положительное число"},
      {{"--bisect", "--keep", "1", "--keep", "2", "a", "b", "--", "t"}, "Параметр '--keep' указан более одного раза"},
      {{"--report", "r", "--encoding", "koi8-r", "a", "b"},
       "Неизвестная кодировка отчёта 'koi8-r': допустимы utf-8 и cp1251"},
      {{"--patch", "p.ips", "--encoding", "utf-8", "a", "b"},
       "Параметр '--encoding' используется только с --report"},
  };
  // Every refused line must land in Trouble, and its message is compared whole, not by prefix.
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.Line) shown += a + " ";
    const CommandLine line = ParseCommandLine(c.Line);
    EXPECT_EQ(line.Mode, CommandMode::Trouble) << shown;
    EXPECT_EQ(line.Message, c.Message) << shown;
  }
}

// Arguments are kept as raw bytes: names with bytes that are not valid UTF-8 on their own come
// back unchanged in Output and Files.
TEST(CommandLine, NamesKeepTheirBytes) {
  const CommandLine line = ParseCommandLine(Args{"--report", "r\xFF.txt", "a\xE9", "\xD0"});
  ASSERT_EQ(line.Mode, CommandMode::Report) << line.Message;
  EXPECT_EQ(line.Output, "r\xFF.txt");
  EXPECT_EQ(line.Files, (Args{"a\xE9", "\xD0"}));
}

// The options that shape a patch named as file 2 go together, and the command --bisect
// prints gives them on so that its range numbers name the same ranges.
TEST(CommandLine, ThePairOptionsTogetherAndInThePrintedCommand) {
  // Each of these flags only sets its boolean; Raw, not given, stays false.
  const CommandLine line = ParseCommandLine(
      Args{"--bisect", "--skip-header", "--ignore-checksum", "--allow-large-result", "a", "b.ips", "--", "t"});
  EXPECT_EQ(line.Mode, CommandMode::Bisect);
  EXPECT_TRUE(line.SkipHeader);
  EXPECT_TRUE(line.IgnoreChecksum);
  EXPECT_TRUE(line.AllowLargeResult);
  EXPECT_FALSE(line.Raw);
  // PatchWithoutCommand turns 0-based indexes {2, 6} into "--exclude 3,7", prints tolerance 8 as
  // "-L 8" and passes the extra options in the order given. It single-quotes the path containing a
  // space.
  EXPECT_EQ(PatchWithoutCommand({2, 6}, 8, {"--ignore-checksum", "--skip-header"}, "/x/a b", "/x/p.bps"),
            "mirvanta --patch OUT --exclude 3,7 -L 8 --ignore-checksum --skip-header '/x/a b' /x/p.bps");
  // With the default tolerance 32 no -L is printed. Index 0 becomes 1, and plain paths stay
  // unquoted.
  EXPECT_EQ(PatchWithoutCommand({0}, 32, {}, "/a", "/b"), "mirvanta --patch OUT --exclude 1 /a /b");
}

}  // namespace
}  // namespace mirvanta

/*
 * Checks the range, general and head-byte texts built from a ComparisonState that each test fills
 * by hand. Range gives every TRange the same 18 bytes of file 1 from kHead and bytes from A0
 * upward for file 2, so the expected hex depends only on Start, Length and how many bytes remain
 * in the file. HeadBytesLine marks the range with bars. RangeInfoText and GeneralInfoText lay out
 * labelled lines joined by CRLF, and the general text gains patch lines, a closing description or
 * a --skip-header word depending on the patch fields set.
 */
#include <gtest/gtest.h>

#include "reports/reports.h"

namespace mirvanta {
namespace {

// File 1 holds 12 34 before the range and 56 78 9A BC DE F0 01 .. 0A from Start.
constexpr std::array<std::uint8_t, 18> kHead = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC,
                                                0xDE, 0xF0, 0x01, 0x02, 0x03, 0x04,
                                                0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

// Head2 is A0, A1 and upward, so file 2's line is told apart from file 1's: A0 A1 come before
// Start and the range begins at A2.
TRange Range(Pos Start, Pos Length) {
  TRange r;
  r.Start = Start;
  r.Length = Length;
  r.Head1 = kHead;
  for (std::size_t i = 0; i < r.Head2.size(); ++i) r.Head2[i] = static_cast<std::uint8_t>(0xA0 + i);
  return r;
}

// ComparisonState holds open files and cannot be moved; tests fill their own.
void Load(ComparisonState& s, Pos FileLength, std::vector<TRange> Ranges) {
  s.FileName1 = "/home/user/roms/Приключения (v1.0).nes";
  s.FileName2 = "/home/user/roms/Приключения (v1.1).nes";
  s.ChanceMatchLimit = 32;
  s.FileLength = FileLength;
  // LastRange is the index of the last range, one less than the count, and must be taken before
  // Ranges is moved from.
  s.LastRange = static_cast<Pos>(Ranges.size()) - 1;
  s.Ranges = std::move(Ranges);
}

// Count is how many bytes from Start the line shows; a Start below 2 blanks the missing bytes
// before the bar, as {0, 3} and {1, 2} show.
struct HeadCase {
  Pos Start, Length, Count;
  const char* Line;
};

TEST(HeadBytesLine, BarsAroundTheRange) {
  const HeadCase cases[] = {
      // Worked examples.
      {499, 5, 16, "12 34|56 78 9A BC DE|F0 01 02 03 04 05 06 07 08 09 0A"},
      {0, 3, 16, "     |56 78 9A|BC DE F0 01 02 03 04 05 06 07 08 09 0A"},
      {1, 2, 16, "   34|56 78|9A BC DE F0 01 02 03 04 05 06 07 08 09 0A"},  // fourteen after
      {7, 3, 3, "12 34|56 78 9A|"},
      {0, 1, 1, "     |56|"},
      // Ends before the file does, with fewer than 16 bytes left: trailing space.
      {7, 1, 3, "12 34|56|78 9A "},
      // 16 bytes or more: the opening bar only.
      {100, 16, 16, "12 34|56 78 9A BC DE F0 01 02 03 04 05 06 07 08 09 0A"},
      {100, 5000, 16, "12 34|56 78 9A BC DE F0 01 02 03 04 05 06 07 08 09 0A"},
      // 15 bytes with more after them: closing bar at position 51.
      {100, 15, 16, "12 34|56 78 9A BC DE F0 01 02 03 04 05 06 07 08 09|0A"},
      // 15 bytes ending at the file's last byte: the line ends in the bar.
      {100, 15, 15, "12 34|56 78 9A BC DE F0 01 02 03 04 05 06 07 08 09|"},
      {2, 2, 2, "12 34|56 78|"},
  };
  for (const auto& c : cases) {
    const std::string line = HeadBytesLine(kHead, c.Start, c.Length, c.Count);
    EXPECT_EQ(line, c.Line) << "Start " << c.Start << " Length " << c.Length << " Count "
                            << c.Count;
    // Each shown byte takes three characters and the two bytes before the range with their bar
    // take six: Count 3 gives 3*3+6 = 15, as "12 34|56 78 9A|" has. Every 16-byte case here is 53
    // characters, because a range of 16 or more has only the opening bar and a range of 15 has its
    // closing bar but no trailing space.
    EXPECT_EQ(line.size(), c.Count == 16 ? 53u : static_cast<std::size_t>(3 * c.Count + 6));
  }
}

// Range 2 is CurrentRange 1, since the heading counts from one. 499 is 1F3 h, its last byte
// 499+5-1 = 503 is 1F7 h, and 5 of 131072 bytes is about 0.0038 %, printed as 0,00.
TEST(RangeInfoText, WorkedExampleAndHeadLines) {
  ComparisonState s;
  Load(s, 131072, {Range(16, 4), Range(499, 5)});
  s.CurrentRange = 1;
  EXPECT_EQ(RangeInfoText(s, ','),
            "            === ИНФОРМАЦИЯ ОБ УЧАСТКЕ № 2 ===\r\n"
            "Индекс первого байта: \t1F3 h\t= 499 d\r\n"
            "Индекс последнего байта: \t1F7 h\t= 503 d\r\n"
            "Длина участка, байт: \t5 h\t= 5 d\r\n"
            "Отношение к длине файла: \t0,00 %");
  // File 1's line comes first, then file 2's, joined by one CRLF with none after.
  EXPECT_EQ(HeadBytesText(s),
            "12 34|56 78 9A BC DE|F0 01 02 03 04 05 06 07 08 09 0A\r\n"
            "A0 A1|A2 A3 A4 A5 A6|A7 A8 A9 AA AB AC AD AE AF B0 B1");
}

TEST(RangeInfoText, CountComesFromTheBytesLeftInTheFile) {
  ComparisonState s;
  // With FileLength 10 and Start 7, only bytes 7, 8 and 9 remain, so Count is 3 and both lines end
  // with a space.
  Load(s, 10, {Range(7, 1)});
  EXPECT_EQ(HeadBytesText(s), "12 34|56|78 9A \r\nA0 A1|A2|A3 A4 ");
  // With Start 1 in a 3-byte file, two bytes remain: the line is "   34|56|78 " (3*2+6 = 12), and
  // 1 of 3 is 33.33 with the '.' separator.
  Load(s, 3, {Range(1, 1)});
  EXPECT_EQ(RangeInfoText(s, '.'),
            "            === ИНФОРМАЦИЯ ОБ УЧАСТКЕ № 1 ===\r\n"
            "Индекс первого байта: \t1 h\t= 1 d\r\n"
            "Индекс последнего байта: \t1 h\t= 1 d\r\n"
            "Длина участка, байт: \t1 h\t= 1 d\r\n"
            "Отношение к длине файла: \t33.33 %");
  EXPECT_EQ(HeadBytesText(s), "   34|56|78 \r\n   A1|A2|A3 ");
}

TEST(GeneralInfoText, WholeFileInOneRange) {
  ComparisonState s;
  Load(s, 300, {Range(0, 300)});
  s.ChanceMatchLimit = 999998;
  // 300 is 12C h and a single range covers all of it, so the share is 100,00; these lines put
  // three spaces after h where the range text puts a tab.
  EXPECT_EQ(GeneralInfoText(s, ','),
            "                      === ОБЩАЯ ИНФОРМАЦИЯ ===\r\n"
            "Сравниваемые файлы:\r\n"
            "/home/user/roms/Приключения (v1.0).nes\r\n"
            "/home/user/roms/Приключения (v1.1).nes\r\n"
            "Количествово байт, считающихся совпадающими случайно: 999998\r\n"
            "Длина каждого из сравниваемых файлов: 12C h   = 300 d\r\n"
            "Всего обнаружено участков несовпадения: 1\r\n"
            "Всего байт в несовпадающих участках: 12C h   = 300 d\r\n"
            "Их отношение к длине файла: 100,00 %");
}

// File 2's line says how a patch was applied, and the next what the patch says of
// itself; a headered-looking file 1 with an IPS applied from its first byte gets a
// word on --skip-header at the end.
TEST(GeneralInfoText, HowAPatchAsFile2WasApplied) {
  // Description defaults to empty; only the xdelta case sets one, which must then follow the patch
  // line.
  struct Case {
    const char* Format;
    bool Reversed, ForAnotherFile;
    Pos Header, FileLength;
    const char* Line2;
    bool SkipHeaderWord;
    const char* Description = "";
  };
  const Case Cases[] = {
      {"BPS", false, false, 0, 0x600, "  (патч BPS, применён к файлу 1)", false},
      {"UPS", true, false, 0, 0x600, "  (патч UPS, применён в обратную сторону)", false},
      {"BPS", false, false, 512, 0x600, "  (патч BPS, применён к файлу 1 после заголовка копировщика в 512 байт)", false},
      {"UPS", false, true, 0, 0x600,
       "  (патч UPS, сделан для другого файла, применён к файлу 1 по выбору пользователя)", false},
      {"IPS", false, false, 0, 0x600, "  (патч IPS, применён к файлу 1)", true},
      {"IPS", false, false, 0, 0x800, "  (патч IPS, применён к файлу 1)", false},
      {"IPS", false, false, 512, 0x600, "  (патч IPS, применён к файлу 1 после заголовка копировщика в 512 байт)",
       false},
      {"xdelta", false, false, 0, 0x600, "  (патч xdelta, применён к файлу 1)", false,
       "Патч xdelta сделан из файла 'old.iso' в файл 'new.iso'"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Line2);
    ComparisonState s;
    Load(s, C.FileLength, {Range(0x210, 4)});
    s.PatchFormatName = C.Format;
    s.PatchReversed = C.Reversed;
    s.PatchForAnotherFile = C.ForAnotherFile;
    s.PatchHeader = C.Header;
    s.PatchDescription = C.Description;
    const std::string t = GeneralInfoText(s, ',');
    // Line3 is the description with its CRLF, or nothing, so the search needs file 2's name, the
    // patch line, the description and the chance-match label directly in a row.
    const std::string Line3 = *C.Description ? C.Description + std::string("\r\n") : "";
    EXPECT_NE(t.find("/home/user/roms/Приключения (v1.1).nes" + std::string(C.Line2) + "\r\n" + Line3 +
                     texts::kChanceMatch),
              std::string::npos)
        << t;
    const std::string word = std::string("\r\n\r\n") + texts::kIpsMaybeHeadered;
    // Among these cases the --skip-header word ends the text only for IPS applied from byte 0
    // without reversal or another file's choice on 0x600 bytes; the same on 0x800 bytes, or after
    // a 512-byte header, gets none.
    EXPECT_EQ(t.size() > word.size() && t.compare(t.size() - word.size(), word.size(), word) == 0, C.SkipHeaderWord)
        << t;
  }
}

// A patch's own description (a PPF's, with its FILE_ID.DIZ) ends the information,
// its lines ended as the panel's are, and the panel may scroll then.
TEST(GeneralInfoText, APatchsDescriptionComesLast) {
  ComparisonState s;
  Load(s, 160, {Range(0x10, 4)});
  s.PatchFormatName = "PPF";
  s.PatchReversed = true;
  s.PatchDescription = "Перевод v2\n\n  by someone";
  const std::string t = GeneralInfoText(s, ',');
  EXPECT_NE(t.find("  (патч PPF, применён в обратную сторону)\r\n"), std::string::npos) << t;
  // The description's bare LF line ends become CRLF and its empty line stays, after a blank line
  // and its heading.
  EXPECT_TRUE(t.ends_with("\r\n\r\nОписание патча:\r\nПеревод v2\r\n\r\n  by someone")) << t;
  EXPECT_TRUE(InfoMayScroll(s));
  s.PatchDescription.clear();
  // Without a description the text ends at the percent line and InfoMayScroll turns false.
  EXPECT_TRUE(GeneralInfoText(s, ',').ends_with(" %"));
  EXPECT_FALSE(InfoMayScroll(s));
}

TEST(GeneralInfoText, TotalsAllRanges) {
  // 4 + 0x20 + 8 = 44 bytes of 160: 27.5 %.
  ComparisonState s;
  Load(s, 160, {Range(0x10, 4), Range(0x40, 0x20), Range(0x90, 8)});
  const std::string t = GeneralInfoText(s, ',');
  EXPECT_NE(t.find("\r\nВсего обнаружено участков несовпадения: 3\r\n"), std::string::npos);
  // 0x20 is 32, so 4 + 32 + 8 = 44, written as 2C h.
  EXPECT_NE(t.find("\r\nВсего байт в несовпадающих участках: 2C h   = 44 d\r\n"),
            std::string::npos);
  EXPECT_TRUE(t.ends_with("\r\nИх отношение к длине файла: 27,50 %")) << t;
}

}  // namespace
}  // namespace mirvanta

// The text columns through Qt's codecs and a table.
#include <gtest/gtest.h>

#include "bytesview/ByteText.h"

namespace mirvanta::test {
namespace {

QString Row(const ByteText& T, std::vector<std::uint8_t> Bytes, int Count = -1) {
  QString Out;
  for (const TextCell& C : T.Cells(Bytes.data(), Count < 0 ? int(Bytes.size()) : Count, Bytes.size()))
    Out += QString::number(C.Column) + ":" + C.Text + " ";
  return Out;
}

TEST(ByteText, CodecsAndTables) {
  EXPECT_EQ(Row(ByteText(TextKind::Ascii), {'A', 0x00, 0x7F, 0xC0, ' '}), "0:A 1:. 2:. 3:. 4:  ");
  EXPECT_EQ(Row(ByteText(TextKind::Windows1251), {0xCF, 0xF0, 0x98, 0x0A}),
            QString::fromUtf8("0:П 1:р 2:. 3:. "));
  // Shift-JIS: a two-byte kanji, half-width katakana, a lead byte cut short at the
  // end of the data and one followed by a byte that cannot trail it.
  EXPECT_EQ(Row(ByteText(TextKind::ShiftJis), {0x93, 0xFA, 0xB1, 'a', 0x93, 0x20, 0x93}),
            QString::fromUtf8("0:日 2:ｱ 3:a 4:. 5:  6:. "));
  // A two-byte character at the end of a row takes its second byte from the next.
  EXPECT_EQ(Row(ByteText(TextKind::ShiftJis), {'a', 0x93, 0xFA}, 2), QString::fromUtf8("0:a 1:日 "));

  TextTable::Problems Bad;
  auto Table = std::make_shared<TextTable>(TextTable::Parse("00=A\n0001=<AB>\n", Bad));
  EXPECT_EQ(Row(ByteText(TextKind::Table, Table), {0x00, 0x01, 0x00, 0x02}), "0:<AB> 2:A 3:. ");

  std::vector<std::uint8_t> Out;
  EXPECT_TRUE(ByteText(TextKind::Windows1251).Encode(QString::fromUtf8("Пр"), Out));
  EXPECT_EQ(Out, (std::vector<std::uint8_t>{0xCF, 0xF0}));
  Out.clear();
  EXPECT_FALSE(ByteText(TextKind::Ascii).Encode(QString::fromUtf8("Пр"), Out));
  EXPECT_FALSE(ByteText(TextKind::Windows1251).Encode(QString::fromUtf8("日"), Out));
  Out.clear();
  EXPECT_TRUE(ByteText(TextKind::ShiftJis).Encode(QString::fromUtf8("日"), Out));
  EXPECT_EQ(Out, (std::vector<std::uint8_t>{0x93, 0xFA}));
  Out.clear();
  EXPECT_TRUE(ByteText(TextKind::Table, Table).Encode("A<AB>", Out));
  EXPECT_EQ(Out, (std::vector<std::uint8_t>{0x00, 0x00, 0x01}));
}

}  // namespace
}  // namespace mirvanta::test

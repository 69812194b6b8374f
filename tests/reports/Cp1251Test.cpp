// The report's Windows-1251 table agrees with Qt's converter (ICU), character by
// character and on malformed UTF-8.
#include <gtest/gtest.h>

#include <QString>
#include <QStringEncoder>
#include <random>

#include "reports/Cp1251.h"

namespace mirvanta {
namespace {

// What Qt's converter makes of it: '?' for what it cannot map or decode.
std::string ByQt(const std::string& Utf8) {
  const QString text = QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
  std::string out;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n =
        text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    QStringEncoder one("windows-1251");
    const QByteArray b = one(QStringView(text).mid(i, n));
    out += one.hasError() || b.size() != 1 || text[i] == QChar::ReplacementCharacter ? '?' : b[0];
    i += n;
  }
  return out;
}

TEST(Cp1251, EveryCharacterAsQtMapsIt) {
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string utf8 = QString::fromUcs4(&c, 1).toStdString();
    ASSERT_EQ(ToWindows1251(utf8), ByQt(utf8)) << "U+" << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_EQ(ToWindows1251("\xF0\x9F\x98\x80"), "?");  // one mark for a character past U+FFFF
}

TEST(Cp1251, MalformedBytesAsQtReadsThem) {
  const std::string cases[] = {
      "caf\xE9 x",     "\xFF\xFE\x80", "\xD0",          "\xC0\x80 overlong", "\xED\xB2\x80 surrogate",
      "\xF4\x90\x80\x80", "\xE2\x82" "A", "\xF0\x9F\x98" "B", "\xE0\x80\xAF", "\xD0\xD0\x9F",
  };
  for (const std::string& s : cases) EXPECT_EQ(ToWindows1251(s), ByQt(s)) << s;
  std::mt19937 random(7);
  for (int k = 0; k < 2000; ++k) {
    std::string s(static_cast<std::size_t>(random() % 12), '\0');
    for (char& b : s) b = static_cast<char>(0x80 + random() % 0x80 - (random() % 4 == 0 ? 0x40 : 0));
    ASSERT_EQ(ToWindows1251(s), ByQt(s)) << k;
  }
}

}  // namespace
}  // namespace mirvanta

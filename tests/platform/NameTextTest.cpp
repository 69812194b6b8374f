// File names in a QString and back: every name the system can hold comes back as
// its exact bytes.
#include <gtest/gtest.h>

#include "platform/qt/NameText.h"

namespace mirvanta {
namespace {

TEST(NameText, AnyBytesComeBackExactly) {
  const std::string cases[] = {
      "plain.bin",
      "Участки несовпадения.txt",
      "\xF0\x9F\x98\x80 emoji",
      "caf\xE9",              // Latin-1
      "\xFF\xFE\x80",         // never UTF-8
      "\xD0",                 // a sequence cut at the end
      "\xC0\x80 overlong",    // overlong NUL
      "\xED\xB2\x80 surrogate",  // U+DC80 written as UTF-8: must not pass for an escaped byte
      "\xF4\x90\x80\x80 past U+10FFFF",
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(QStringToName(NameToQString(bytes)), bytes);
  }
  // Valid UTF-8 reads as the text it is.
  EXPECT_EQ(NameToQString("Участки \xF0\x9F\x98\x80"), QString::fromUtf8("Участки \xF0\x9F\x98\x80"));
  EXPECT_EQ(QStringToName(QStringLiteral("Отчёт")), "Отчёт");
}

}  // namespace
}  // namespace mirvanta

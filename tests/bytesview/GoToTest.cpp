// "Go to": what a typed place means in a pair of 0x40000 bytes with three ranges.
#include <gtest/gtest.h>

#include "bytesview/GoTo.h"

namespace mirvanta::test {
namespace {

TEST(GoTo, OffsetsAndRangeNumbers) {
  ComparisonState S;
  S.FileLength = 0x40000;
  for (Pos Start : {0x100, 0x3D5D0, 0x3F000}) {
    TRange R;
    R.Start = Start;
    R.Length = 0x20;
    S.Ranges.push_back(R);
  }
  S.LastRange = 2;

  struct Case {
    const char* Typed;
    Pos Range, Offset;
    const char* ErrorStart;  // nullptr: no error
  } Cases[] = {
      {"0x3D5DF", 1, 0x3D5DF, nullptr},
      {" 3d5dfh ", 1, 0x3D5DF, nullptr},
      {"$3D5DF", 1, 0x3D5DF, nullptr},
      {"256", 0, 256, nullptr},          // decimal; before every range: the nearest
      {"0x3E800", 2, 0x3E800, nullptr},  // between ranges 1 and 2, nearer 2
      {"№ 2", 1, 0x3D5D0, nullptr},
      {"№3", 2, 0x3F000, nullptr},
      {"#1", 0, 0x100, nullptr},
      {"# 4", -1, -1, "Участка с таким номером нет: их всего 3."},
      {"#0", -1, -1, "Участка с таким номером нет"},
      {"0x40000", -1, -1, "Смещение за концом файла (длина файла 40000h)."},
      {"3D5DF", -1, -1, "Не понять"},  // hex letters need a mark
      {"0x", -1, -1, "Не понять"},
      {"", -1, -1, "Не понять"},
      {"#12a", -1, -1, "Не понять"},
      {"99999999999999999999", -1, -1, "Не понять"},
  };
  for (const Case& c : Cases) {
    const GoToPlace P = FindGoToPlace(S, c.Typed);
    EXPECT_EQ(P.Range, c.Range) << c.Typed;
    EXPECT_EQ(P.Offset, c.Offset) << c.Typed;
    if (c.ErrorStart)
      EXPECT_EQ(P.Error.rfind(c.ErrorStart, 0), 0u) << c.Typed << ": " << P.Error;
    else
      EXPECT_EQ(P.Error, "") << c.Typed;
  }
}

}  // namespace
}  // namespace mirvanta::test

/*
 * Checks the hex and decimal text of integers and the two-decimal percent text with a chosen
 * decimal separator.
 */
#include <gtest/gtest.h>

#include "platform/NumberText.h"

namespace mirvanta {
namespace {

TEST(NumberText, HexByteAndDecForms) {
  EXPECT_EQ(IntToHex(0), "0");
  EXPECT_EQ(IntToHex(255), "FF");
  EXPECT_EQ(IntToHex(499), "1F3");
  EXPECT_EQ(IntToHex(0x123456789AB), "123456789AB");
  // A width of 2 pads 0x0A to "0A"; without a width no padding is added, so 0 gives "0".
  EXPECT_EQ(IntToHex(0x0A, 2), "0A");
  EXPECT_EQ(IntToHex(0xF0, 2), "F0");
  EXPECT_EQ(IntToStr(131072), "131072");
  EXPECT_EQ(IntToStr(0), "0");
}

TEST(NumberText, PercentRoundsHalvesAwayFromZero) {
  const struct {
    // Part and Whole reach 2^40 and 2^41 in the last case, which must still come out as exactly
    // 50,00.
    Pos Part, Whole;
    const char* Text;
  } cases[] = {
      {1, 3, "33,33"},
      {2, 3, "66,67"},
      {7, 7, "100,00"},
      {0, 5, "0,00"},
      {1, 1000000, "0,00"},
      {1, 8, "12,50"},
      // Exact halves at the third decimal go up.
      {1, 800, "0,13"},       // 0.125
      {1, 20000, "0,01"},     // 0.005
      {3, 40000, "0,01"},     // 0.0075
      {1, 40000, "0,00"},     // 0.0025
      {23, 160, "14,38"},     // 14.375, which a double holds as 14.37499...
      {41, 160, "25,63"},     // 25.625, likewise below the half
      {Pos{1} << 40, Pos{1} << 41, "50,00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PercentText(c.Part, c.Whole, ','), c.Text) << c.Part << " / " << c.Whole;
}

TEST(NumberText, PercentUsesTheGivenSeparator) {
  // Only the separator changes, and 1/1 keeps both decimals as 100,00.
  EXPECT_EQ(PercentText(1, 3, '.'), "33.33");
  EXPECT_EQ(PercentText(1, 1, ','), "100,00");
}

}  // namespace
}  // namespace mirvanta

#include "NumberText.h"

#include <charconv>

namespace mirvanta {

std::string IntToHex(Pos Value, int Digits) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(Value), 16);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  if (static_cast<int>(s.size()) < Digits) s.insert(0, Digits - s.size(), '0');
  return s;
}

std::string IntToStr(Pos Value) { return std::to_string(Value); }

std::string PercentText(Pos Part, Pos Whole, char DecimalSeparator) {
  // Rounded in exact integer arithmetic: the double quotient misses true halves
  // (23/160 of a file is 14.375 % but 14.37499... as a double).
  __extension__ typedef __int128 Wide;
  Wide num = static_cast<Wide>(Part) * 10000;
  Wide den = Whole;
  if (den == 0) num = 0, den = 1;
  if (den < 0) num = -num, den = -den;
  const bool negative = num < 0;
  if (negative) num = -num;
  const Wide hundredths = (2 * num + den) / (2 * den);  // half away from zero
  const int frac = static_cast<int>(hundredths % 100);
  std::string out = negative && hundredths != 0 ? "-" : "";
  out += IntToStr(static_cast<Pos>(hundredths / 100));
  out += DecimalSeparator;
  out += static_cast<char>('0' + frac / 10);
  out += static_cast<char>('0' + frac % 10);
  return out;
}

}  // namespace mirvanta

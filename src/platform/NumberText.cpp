#include "NumberText.h"

#include <charconv>
#include <cstdio>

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
  const double v = static_cast<double>(Part) / static_cast<double>(Whole) * 100.0;
  // glibc prints the exact decimal expansion of the double; round it by hand so
  // that an exact half goes away from zero.
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.60f", v < 0 ? -v : v);
  std::string s(buf);
  const auto dot = s.find('.');
  std::string whole = s.substr(0, dot);
  std::string frac = s.substr(dot + 1, 2);
  if (s[dot + 3] >= '5') {
    int carry = 1;
    for (int i = 1; i >= 0 && carry; --i) {
      if (frac[i] == '9') frac[i] = '0';
      else { ++frac[i]; carry = 0; }
    }
    for (int i = static_cast<int>(whole.size()) - 1; i >= 0 && carry; --i) {
      if (whole[i] == '9') whole[i] = '0';
      else { ++whole[i]; carry = 0; }
    }
    if (carry) whole.insert(0, "1");
  }
  std::string out = (v < 0 && (whole != "0" || frac != "00")) ? "-" : "";
  return out + whole + DecimalSeparator + frac;
}

}  // namespace mirvanta

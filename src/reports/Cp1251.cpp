// A table instead of a converter library: the report is the only text written in
// Windows-1251, and the headless commands then start without loading one.
#include "reports/Cp1251.h"

#include <cstdint>
#include <utility>

namespace mirvanta {

namespace {

// The characters of bytes 0x80..0xBF (0x98, unused by the code page, stands for
// the control character of its number, as ICU maps it); 0xC0..0xFF are
// U+0410..U+044F in order.
constexpr char32_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char Encode(char32_t C) {
  if (C < 0x80) return static_cast<char>(C);
  if (C >= 0x0410 && C <= 0x044F) return static_cast<char>(0xC0 + (C - 0x0410));
  for (int i = 0; i < 64; ++i)
    if (kHigh[i] == C) return static_cast<char>(0x80 + i);
  return '?';
}

// The character at Utf8[I] and its length in bytes; a malformed sequence is one
// byte long and has no character (-1).
std::pair<std::int32_t, std::size_t> Decode(const std::string& Utf8, std::size_t I) {
  const auto byte = [&](std::size_t K) { return static_cast<std::uint8_t>(Utf8[K]); };
  const std::uint8_t b = byte(I);
  if (b < 0x80) return {b, 1};
  std::size_t n;
  std::int32_t c, least;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2, c = b & 0x1F, least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3, c = b & 0x0F, least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4, c = b & 0x07, least = 0x10000;
  } else {
    return {-1, 1};
  }
  if (I + n > Utf8.size()) return {-1, 1};
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(I + k) & 0xC0) != 0x80) return {-1, 1};
    c = c << 6 | (byte(I + k) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {-1, 1};
  return {c, n};
}

}  // namespace

std::string ToWindows1251(const std::string& Utf8) {
  std::string out;
  out.reserve(Utf8.size());
  for (std::size_t i = 0; i < Utf8.size();) {
    const auto [c, n] = Decode(Utf8, i);
    out += c < 0 ? '?' : Encode(static_cast<char32_t>(c));
    i += n;
  }
  return out;
}

}  // namespace mirvanta

#pragma once
// Shared pieces of the report tests: file reading and an independent Windows-1251
// encoder for the Russian letters the expected texts use.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "reports/reports.h"
#include "support/FakePrompts.h"
#include "support/TempDir.h"

namespace mirvanta::test {

inline std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& Path, const std::string& Data) {
  std::ofstream(Path, std::ios::binary) << Data;
}

// ASCII, А..я, Ё, ё and №: all the expected texts need.
inline std::string Cp1251(const std::u32string& Text) {
  std::string out;
  for (char32_t c : Text) {
    if (c < 0x80) out += static_cast<char>(c);
    else if (c >= U'А' && c <= U'я') out += static_cast<char>(0xC0 + (c - U'А'));
    else if (c == U'Ё') out += '\xA8';
    else if (c == U'ё') out += '\xB8';
    else if (c == U'№') out += '\xB9';
    else ADD_FAILURE() << "no test mapping for U+" << std::hex << static_cast<unsigned>(c);
  }
  return out;
}

inline TRange ReportRange(Pos Start, Pos Length) {
  TRange r;
  r.Start = Start;
  r.Length = Length;
  return r;
}

}  // namespace mirvanta::test

#pragma once
// Table files of ROM translators (.tbl): one entry a line, "XX=text" or multi-byte
// "XXYY=text"; the longest entry that matches is read first.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mirvanta {

class TextTable {
 public:
  // Reads a table file's content (UTF-8, a byte-order mark and CR LF allowed). A
  // line it cannot read is left out and its number (from 1) added to BadLines; the
  // rest is read. The first entry of a key holds.
  static TextTable Parse(std::string_view Content, std::vector<int>& BadLines);

  bool Empty() const { return ByBytes.empty(); }
  std::size_t Size() const { return ByBytes.size(); }
  int LongestKey() const { return MaxKey; }

  // The longest entry that Data[0 .. Available) starts with: its byte count (0: none)
  // and its text.
  struct Match {
    int Length = 0;
    const std::string* Text = nullptr;
  };
  Match Longest(const std::uint8_t* Data, std::size_t Available) const;

  // Text (UTF-8) as bytes, the longest text entry first at every point; false when
  // some of it has no entry.
  bool Encode(std::string_view Text, std::vector<std::uint8_t>& Out) const;

  static constexpr int kMaxKeyBytes = 8;

 private:
  std::unordered_map<std::string, std::string> ByBytes, ByText;
  int MaxKey = 0;
  std::size_t MaxText = 0;
};

}  // namespace mirvanta

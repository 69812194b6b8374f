#pragma once
// The bytes view's widgets, the other half: src/windows/BytesView*, BytesWindow*, BytesFindRun*.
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
  // The numbers (from 1) of the lines left out: not of the form XX=text, or with a
  // text longer than kLongestText characters.
  struct Problems {
    std::vector<int> Unreadable, TooLong;
  };

  // Reads a table file's content (UTF-8, a byte-order mark and CR LF allowed). A
  // line it cannot read is left out and noted in Found; the rest is read. The first
  // entry of a key holds.
  static TextTable Parse(std::string_view Content, Problems& Found);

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
  // A text is drawn in its bytes' cells, so a long one is no use and slow to lay out.
  static constexpr std::size_t kLongestText = 32;

 private:
  std::unordered_map<std::string, std::string> ByBytes, ByText;
  int MaxKey = 0;
  std::size_t MaxText = 0;
};

}  // namespace mirvanta

// The bytes view's widgets, the other half: src/windows/BytesView*, BytesWindow*, BytesFindRun*.
#include "bytesview/TextTable.h"

#include <algorithm>

#include "bytesview/HexDigit.h"

namespace mirvanta {

namespace {

// Only spaces and tabs are trimmed here; a trailing CR is removed separately by Parse.
std::string_view TrimSpaces(std::string_view T) {
  while (!T.empty() && (T.front() == ' ' || T.front() == '\t')) T.remove_prefix(1);
  while (!T.empty() && (T.back() == ' ' || T.back() == '\t')) T.remove_suffix(1);
  return T;
}

// The key's bytes, or empty when it is not an even run of hex digits.
std::string KeyBytes(std::string_view Hex) {
  // An odd length or more than 2 * kMaxKeyBytes digits gives an empty key. Example: "8140" becomes
  // the two bytes 0x81 0x40.
  std::string Key;
  if (Hex.empty() || Hex.size() % 2 || Hex.size() > 2 * TextTable::kMaxKeyBytes) return Key;
  for (std::size_t i = 0; i < Hex.size(); i += 2) {
    const int Hi = HexDigit(Hex[i]), Lo = HexDigit(Hex[i + 1]);
    if (Hi < 0 || Lo < 0) return {};
    Key.push_back(static_cast<char>(Hi * 16 + Lo));
  }
  return Key;
}

// UTF-8 characters: every byte but the continuation ones starts one.
std::size_t Characters(std::string_view T) {
  // Counts the bytes whose top two bits are not 10, so "№" (three bytes) counts as one character.
  return static_cast<std::size_t>(
      std::count_if(T.begin(), T.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

TextTable TextTable::Parse(std::string_view Content, Problems& Found) {
  TextTable Table;
  // The byte-order mark is skipped once, at the very start of the content.
  if (Content.substr(0, 3) == "\xEF\xBB\xBF") Content.remove_prefix(3);
  int Number = 0;
  while (!Content.empty()) {
    const std::size_t End = Content.find('\n');
    std::string_view Line = Content.substr(0, End);
    // A last line without "\n" gives npos, so the whole rest is taken and the loop ends.
    Content.remove_prefix(End == std::string_view::npos ? Content.size() : End + 1);
    // Blank lines are counted too, so the numbers in Found match the file's own line numbers.
    ++Number;
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    if (TrimSpaces(Line).empty()) continue;
    // The text is all after the first "=", so "3D==" gives "=" its key.
    const std::size_t Eq = Line.find('=');
    const std::string Key =
        Eq == std::string_view::npos ? std::string() : KeyBytes(TrimSpaces(Line.substr(0, Eq)));
    if (Key.empty()) {
      Found.Unreadable.push_back(Number);
      continue;
    }
    // Key is non-empty here, so Eq is a real position.
    if (Characters(Line.substr(Eq + 1)) > kLongestText) {
      Found.TooLong.push_back(Number);
      continue;
    }
    std::string Text(Line.substr(Eq + 1));
    // A repeated key is dropped without being noted in Found.
    if (Table.ByBytes.count(Key)) continue;
    // An empty text can still be decoded but never encoded. For a text shared by several keys, the
    // first key is the one Encode writes.
    if (!Text.empty() && !Table.ByText.count(Text)) {
      Table.ByText.emplace(Text, Key);
      // MaxText is measured in bytes, not characters, because Encode slices the text by bytes.
      Table.MaxText = std::max(Table.MaxText, Text.size());
    }
    Table.MaxKey = std::max(Table.MaxKey, static_cast<int>(Key.size()));
    Table.ByBytes.emplace(Key, std::move(Text));
  }
  return Table;
}

// Tries at most MaxKey bytes and drops one byte at a time. Example: with MaxKey 2 and data 81 40,
// "8140" is tried before "81". The Text pointer points into ByBytes.
TextTable::Match TextTable::Longest(const std::uint8_t* Data, std::size_t Available) const {
  std::string Key(reinterpret_cast<const char*>(Data),
                  std::min(Available, static_cast<std::size_t>(MaxKey)));
  for (; !Key.empty(); Key.pop_back()) {
    const auto It = ByBytes.find(Key);
    if (It != ByBytes.end()) return {static_cast<int>(Key.size()), &It->second};
  }
  return {};
}

// Greedy matching: at each point the longest text entry that matches wins. Example: with "a"→01,
// "ab"→02 and MaxText 2, "abb" writes 02 and then fails on "b". Bytes appended before a failure
// stay in Out.
bool TextTable::Encode(std::string_view Text, std::vector<std::uint8_t>& Out) const {
  while (!Text.empty()) {
    std::size_t n = std::min(Text.size(), MaxText);
    for (; n > 0; --n) {
      const auto It = ByText.find(std::string(Text.substr(0, n)));
      if (It == ByText.end()) continue;
      Out.insert(Out.end(), It->second.begin(), It->second.end());
      break;
    }
    if (n == 0) return false;
    Text.remove_prefix(n);
  }
  return true;
}

}  // namespace mirvanta

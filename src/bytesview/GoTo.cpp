// The bytes view's widgets, the other half: src/windows/BytesView*, BytesWindow*, BytesFindRun*.
#include "bytesview/GoTo.h"

#include <cctype>
#include <optional>

#include "bytesview/BytesViewTexts.h"
#include "bytesview/HexDigit.h"
#include "bytesview/ViewRows.h"
#include "platform/NumberText.h"
#include "core/StateFacts.h"

namespace mirvanta {

namespace {

// Whitespace is whatever std::isspace accepts. The cast to unsigned char keeps bytes of 0x80 and
// up, such as those of "№", from reaching it as negative values. An all-space text trims to empty.
std::string Trimmed(const std::string& T) {
  std::size_t b = 0, e = T.size();
  while (b < e && std::isspace(static_cast<unsigned char>(T[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(T[e - 1]))) --e;
  return T.substr(b, e - b);
}

bool StartsWith(const std::string& T, const std::string& Prefix) {
  return T.compare(0, Prefix.size(), Prefix) == 0;
}

// Digits in Base only, at most what fits a Pos.
std::optional<Pos> Number(const std::string& Digits, int Base) {
  // An empty digit run, such as a bare "0x" or "#", is refused. The 15-digit cap bounds the value
  // at 10^15 − 1 in decimal and 16^15 − 1 in hex.
  if (Digits.empty() || Digits.size() > 15) return std::nullopt;
  Pos Value = 0;
  for (char c : Digits) {
    // HexDigit accepts a–f whatever the base, so this test is what rejects "1A" as a decimal
    // number.
    const int d = HexDigit(c);
    if (d < 0 || d >= Base) return std::nullopt;
    Value = Value * Base + d;
  }
  return Value;
}

// Only the first "%1" is replaced. A pattern without one comes back unchanged.
std::string Replace1(const std::string& Pattern, const std::string& Value) {
  std::string T = Pattern;
  const std::size_t At = T.find("%1");
  if (At != std::string::npos) T.replace(At, 2, Value);
  return T;
}

}  // namespace

GoToPlace FindGoToPlace(const ComparisonState& S, const std::string& Typed) {
  GoToPlace Place;
  std::string T = Trimmed(Typed);
  const Pos Count = RangeCount(S);

  // The "№" is spelled as its UTF-8 bytes because Typed is UTF-8. The first mark that matches
  // decides the answer, whether or not its number reads. Example: "# 57" trims to "57", so Range
  // is 56 and Offset is that range's Start.
  for (const char* Mark : {"\xE2\x84\x96", "#"}) {  // "№" or "#": a range number
    if (!StartsWith(T, Mark)) continue;
    const std::optional<Pos> N = Number(Trimmed(T.substr(std::string(Mark).size())), 10);
    if (!N) {
      Place.Error = texts::kGoToUnclear;
    } else if (*N < 1 || *N > Count) {
      // With no ranges, Count is 0, so every number lands here.
      Place.Error = Replace1(texts::kGoToNoSuchRange, std::to_string(Count));
    } else {
      Place.Range = *N - 1;
      Place.Offset = S.Ranges[static_cast<std::size_t>(Place.Range)].Start;
    }
    return Place;
  }

  std::optional<Pos> Offset;
  // Example: "3D5DFh" drops the h and reads "3D5DF" in hex, which is 251359. "10h" is 16, not 10,
  // and text with no prefix or suffix is decimal.
  if (StartsWith(T, "0x") || StartsWith(T, "0X"))
    Offset = Number(T.substr(2), 16);
  else if (StartsWith(T, "$"))
    Offset = Number(T.substr(1), 16);
  else if (!T.empty() && (T.back() == 'h' || T.back() == 'H'))
    Offset = Number(T.substr(0, T.size() - 1), 16);
  else
    Offset = Number(T, 10);
  if (!Offset) {
    Place.Error = texts::kGoToUnclear;
  } else if (*Offset >= S.FileLength) {
    // Only offsets below FileLength are accepted. The message gives the length in hex.
    Place.Error = Replace1(texts::kGoToPastEnd, IntToHex(S.FileLength, 1));
  } else {
    Place.Offset = *Offset;
    // An offset between ranges picks the nearer neighbour. With no ranges at all, Range stays -1.
    Place.Range = NearestRange(S, *Offset);
  }
  return Place;
}

}  // namespace mirvanta

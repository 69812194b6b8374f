/*
 * Turns lists of report numbers from the command line into spans of range indices, marks the
 * ranges they name, and builds the command that writes a patch without the found ranges.
 * ParseRangeList reads each number through ParsePositive. PatchWithoutCommand turns indices back
 * into 1-based report numbers and quotes the file names through ShellQuoted.
 */
#include "cli/RangeLists.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "cli/BisectTexts.h"
#include "cli/Headless.h"
#include "platform/NumberText.h"

namespace mirvanta {

bool ParsePositive(const std::string& Text, std::int64_t& Out) {
  const char* end = Text.data() + Text.size();
  // from_chars takes a leading '-', but Out > 0 then rejects it; stop == end rejects trailing text
  // such as "3x".
  const auto [stop, error] = std::from_chars(Text.data(), end, Out);
  return error == std::errc() && stop == end && !Text.empty() && Out > 0;
}

bool ParseRangeList(const std::string& Text, std::vector<IndexSpan>& Out) {
  std::size_t at = 0;
  for (;;) {
    // With no comma left, find gives npos, and the clamp makes the last item run to the text's
    // end.
    const std::size_t comma = std::min(Text.find(',', at), Text.size());
    const std::string item = Text.substr(at, comma - at);
    const std::size_t dash = item.find('-');
    Pos first = 0, last = 0;
    // An empty item, as in "3,,5" or a trailing comma, fails here.
    if (!ParsePositive(item.substr(0, dash), first)) return false;
    last = first;
    if (dash != std::string::npos && (!ParsePositive(item.substr(dash + 1), last) || last < first))
      return false;
    // Report numbers count from 1 and spans are half-open: "3-40" gives {2, 40} and "57" gives
    // {56, 57}.
    Out.push_back({first - 1, last});
    if (comma == Text.size()) return true;
    at = comma + 1;
  }
}

bool MarkListedRanges(const std::vector<IndexSpan>& Spans, const char* Option,
                      std::vector<std::uint8_t>& Marks, std::uint8_t Bit) {
  const Pos n = static_cast<Pos>(Marks.size());
  for (const IndexSpan& span : Spans) {
    if (span.End > n) {  // the number of the span's last range
      PrintError(texts::kBisectListPastEndBefore + std::string(Option) +
                 texts::kBisectListPastEndMiddle + IntToStr(span.End) +
                 texts::kBisectListPastEndAfter + IntToStr(n));
      return false;
    }
    // Begin is at least 0 and End was checked against n above, so i stays within Marks.
    for (Pos i = span.Begin; i < span.End; ++i) Marks[static_cast<std::size_t>(i)] |= Bit;
  }
  return true;
}

std::string ShellQuoted(const std::string& Name) {
  const bool plain = !Name.empty() && std::all_of(Name.begin(), Name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("@%+=:,./_-").find(c) != std::string_view::npos;
  });
  if (plain) return Name;
  std::string quoted = "'";
  // Each quote closes the quoting, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
  for (char c : Name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string PatchWithoutCommand(const std::vector<Pos>& Found, std::int32_t Tolerance,
                                const std::vector<std::string>& PairFlags, const std::string& File1,
                                const std::string& File2) {
  std::string numbers;
  // Indices go back to report numbers: {2, 56} gives "3,57".
  for (Pos i : Found) numbers += (numbers.empty() ? "" : ",") + IntToStr(i + 1);
  std::string command = "mirvanta --patch OUT --exclude " + numbers;
  if (Tolerance != kDefaultTolerance) command += " -L " + IntToStr(Tolerance);
  for (const std::string& flag : PairFlags) command += " " + flag;
  return command + " " + ShellQuoted(File1) + " " + ShellQuoted(File2);
}

}  // namespace mirvanta

#include "cli/RangeLists.h"

#include <algorithm>
#include <string_view>

#include "cli/BisectTexts.h"
#include "cli/Headless.h"
#include "platform/NumberText.h"

namespace mirvanta {

bool MarkListedRanges(const std::vector<RangeSpan>& Spans, const char* Option,
                      std::vector<std::uint8_t>& Marks, std::uint8_t Bit) {
  const Pos n = static_cast<Pos>(Marks.size());
  for (const RangeSpan& span : Spans) {
    if (span.Last > n) {
      PrintError(texts::kBisectListPastEndBefore + std::string(Option) +
                 texts::kBisectListPastEndMiddle + IntToStr(span.Last) +
                 texts::kBisectListPastEndAfter + IntToStr(n));
      return false;
    }
    for (Pos i = span.First - 1; i < span.Last; ++i) Marks[static_cast<std::size_t>(i)] |= Bit;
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
  for (char c : Name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string PatchWithoutCommand(const std::vector<Pos>& Found, std::int32_t Tolerance,
                                const std::vector<std::string>& PairFlags, const std::string& File1,
                                const std::string& File2) {
  std::string numbers;
  for (Pos i : Found) numbers += (numbers.empty() ? "" : ",") + IntToStr(i + 1);
  std::string command = "mirvanta --patch OUT --exclude " + numbers;
  if (Tolerance != kDefaultTolerance) command += " -L " + IntToStr(Tolerance);
  for (const std::string& flag : PairFlags) command += " " + flag;
  return command + " " + ShellQuoted(File1) + " " + ShellQuoted(File2);
}

}  // namespace mirvanta

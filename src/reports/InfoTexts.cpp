/*
 * Builds the texts of the three information panels from a ComparisonState. The general text has
 * the file names, the patch note, the figures and the patch description. The range text has the
 * current range's figures, and the head-byte text has two lines of its bytes. Lines are joined
 * with CR LF and no line ends the last, and each figure shows as hex and decimal.
 */
#include <algorithm>

#include "core/ByteSource.h"
#include "patches/Patches.h"
#include "platform/NumberText.h"
#include "reports/reports.h"
#include "core/StateFacts.h"

namespace mirvanta {

namespace {
constexpr const char* kCrLf = "\r\n";

// "<hex><Between><dec> d", the pair every figure of the panels is shown as.
std::string HexAndDec(Pos Value, const char* Between) {
  return IntToHex(Value) + Between + IntToStr(Value) + " d";
}
}  // namespace

std::string PatchNote(const ComparisonState& S) {
  if (S.PatchFormatName.empty()) return {};
  std::string t = texts::kPatchBefore + S.PatchFormatName;
  if (S.PatchForAnotherFile) t += texts::kPatchForAnotherFile;
  t += S.PatchReversed ? texts::kPatchReversed : texts::kPatchApplied;
  if (S.PatchHeader > 0) t += texts::kPatchPastHeader;
  if (S.PatchForAnotherFile) t += texts::kPatchByChoice;
  return t + texts::kPatchAfter;
}

bool InfoMayScroll(const ComparisonState& S) { return IpsMaybeForBareImage(S) || !S.PatchDescription.empty(); }

bool IpsMaybeForBareImage(const ComparisonState& S) {
  return S.PatchFormatName == PatchFormatName(PatchFormat::Ips) && S.PatchHeader == 0 &&
         LooksHeadered(File1LengthAtOpening(S));
}

std::string GeneralInfoText(const ComparisonState& S, char DecimalSeparator) {
  Pos total = 0;
  // Sums Ranges[0..LastRange]; when LastRange is below 0 the loop never runs and the total is 0.
  for (Pos i = 0; i <= S.LastRange; ++i) total += S.Ranges[i].Length;
  return GeneralInfoText(S, DecimalSeparator, total);
}

std::string GeneralInfoText(const ComparisonState& S, char DecimalSeparator, Pos Total) {
  std::string t = texts::kGeneralHead;
  t += S.FileName1 + kCrLf;
  t += S.FileName2;
  t += PatchNote(S);
  t += kCrLf;
  if (!S.PatchDescription.empty()) t += S.PatchDescription + kCrLf;
  t += texts::kChanceMatch + IntToStr(S.ChanceMatchLimit) + kCrLf;
  t += texts::kFileLength + HexAndDec(S.FileLength, " h   = ") + kCrLf;
  t += texts::kRangeCount + IntToStr(RangeCount(S)) + kCrLf;
  t += texts::kTotalBytes + HexAndDec(Total, " h   = ") + kCrLf;
  t += texts::kTotalRatio + PercentText(Total, S.FileLength, DecimalSeparator) + " %";
  if (IpsMaybeForBareImage(S)) t += std::string(kCrLf) + kCrLf + texts::kIpsMaybeHeadered;
  if (!S.PatchDescription.empty()) {
    t += std::string(kCrLf) + kCrLf + texts::kPatchDescription;
    // The leading "\n" starts the description on a line of its own, and every LF of the
    // description becomes CR LF to match the other lines.
    for (const char c : "\n" + S.PatchDescription) t += c == '\n' ? std::string(kCrLf) : std::string(1, c);
  }
  return t;
}

std::string RangeInfoText(const ComparisonState& S, char DecimalSeparator) {
  const TRange& r = S.Ranges[S.CurrentRange];
  std::string t = texts::kRangeHead + IntToStr(S.CurrentRange + 1) + " ===" + kCrLf;
  t += texts::kFirstByte + HexAndDec(r.Start, " h\t= ") + kCrLf;
  t += texts::kLastByte + HexAndDec(r.Bytes().End() - 1, " h\t= ") + kCrLf;
  t += texts::kRangeLength + HexAndDec(r.Length, " h\t= ") + kCrLf;
  t += texts::kRangeRatio + PercentText(r.Length, S.FileLength, DecimalSeparator) + " %";
  return t;
}

std::string HeadBytesLine(const std::array<std::uint8_t, 18>& Head, Pos Start, Pos Length,
                          Pos Count) {
  constexpr std::size_t kFullLine = 53;  // 2 bytes before + 16 bytes of the range
  // Head holds 2 preceding bytes plus 16, so at most 16 range bytes can be shown.
  Count = std::clamp<Pos>(Count, 0, 16);
  std::string line;
  line.reserve(kFullLine);
  // Near the file's start the missing preceding bytes become blanks: Start 0 gives five spaces,
  // and Start 1 gives three spaces and one byte.
  if (Start >= 2)
    line = IntToHex(Head[0], 2) + " " + IntToHex(Head[1], 2);
  else if (Start == 1)
    line = "   " + IntToHex(Head[1], 2);
  else
    line = "     ";
  for (Pos k = 0; k < Count; ++k) line += " " + IntToHex(Head[2 + k], 2);
  // Position 5 is the space between the preceding bytes and the range ("AA BB CC" becomes "AA
  // BB|CC"); it only exists once a range byte follows.
  if (line.size() > 5) line[5] = '|';
  if (line.size() < kFullLine) line += ' ';
  // The closing bar takes the space after the range's last byte.
  const Pos closing = 3 * (Length + 2) - 1;
  if (Length < 16 && closing >= 5 && closing < static_cast<Pos>(line.size()))
    line[closing] = '|';
  return line;
}

std::string HeadBytesText(const ComparisonState& S) {
  const TRange& r = S.Ranges[S.CurrentRange];
  // The bytes left from Start to the file's end, at most 16; for example, FileLength 0x100 and
  // Start 0xF8 give 8.
  const Pos count = std::min<Pos>(16, S.FileLength - r.Start);
  return HeadBytesLine(r.Head1, r.Start, r.Length, count) + kCrLf +
         HeadBytesLine(r.Head2, r.Start, r.Length, count);
}

}  // namespace mirvanta

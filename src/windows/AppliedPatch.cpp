#include "AppliedPatch.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/PathText.h"
#include "platform/SafeReplace.h"
#include "reports/reports.h"
#include "windows/WindowTexts.h"

namespace mirvanta {

namespace {
std::span<const TRange> LoadedRanges(const ComparisonState& S) {
  return {S.Ranges.data(), static_cast<std::size_t>(std::max<Pos>(S.LastRange + 1, 0))};
}
}  // namespace

PatchInput AppliedRangesPatch(const ComparisonState& S) {
  PatchInput In;
  In.TargetLength = S.FileLength;
  In.SourceLength = S.SizeDelta < 0 ? S.FileLength + S.SizeDelta : S.FileLength;
  const ByteFile& File = S.File1;
  const auto Ranges = LoadedRanges(S);
  for (const TRange& R : Ranges)
    if (R.Applied) In.Spans.emplace_back(R.Start, R.Length);
  In.ReadTarget = [&File](Pos At, std::uint8_t* Out, Pos Count) { File.ReadExactAt(Out, Count, At); };
  In.ReadSource = [&File, Ranges, &S](Pos At, std::uint8_t* Out, Pos Count) {
    File.ReadExactAt(Out, Count, At);
    const Pos End = At + Count;
    auto R = std::partition_point(Ranges.begin(), Ranges.end(),
                                  [At](const TRange& X) { return X.Start + X.Length <= At; });
    for (; R != Ranges.end() && R->Start < End; ++R) {
      if (!R->Applied) continue;
      const Pos From = std::max(At, R->Start), To = std::min(End, R->Start + R->Length);
      std::memcpy(Out + (From - At), S.Buffer1.data() + R->StoreOffset + (From - R->Start),
                  static_cast<std::size_t>(To - From));
    }
  };
  return In;
}

std::string PatchFileName(const std::string& Chosen, int FilterIndex, PatchFormat& Format) {
  if (const auto ByName = PatchFormatOfName(Chosen)) {
    Format = *ByName;
    return Chosen;
  }
  Format = FilterIndex == 2 ? PatchFormat::Bps : PatchFormat::Ips;
  const std::string Last = ExtractFileName(Chosen);
  if (Last.empty() || Last.find('.') != std::string::npos) return Chosen;
  return Chosen + "." + PatchExtension(Format);
}

bool SaveAppliedRangesPatch(const ComparisonState& S, Prompts& P, const std::string& Name,
                            PatchFormat Format) {
  try {
    return AskAndReplaceFile(
        P, Name, PairIdentities(S), kReplaceQuestion,
        [](ReplaceRefusal Why) {
          return Why == ReplaceRefusal::ProtectedFile ? texts::kPatchOverPairFile : texts::kPatchNotAFile;
        },
        [&](const ContentSink& Sink) { WritePatch(Format, AppliedRangesPatch(S), Sink); });
  } catch (const EPatchError& E) {
    P.ShowMessage(std::string(E.what()) + ".");
    return false;
  }
}

}  // namespace mirvanta

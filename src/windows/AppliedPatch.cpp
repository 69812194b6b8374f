#include "AppliedPatch.h"

#include <algorithm>
#include <cstring>
#include <memory>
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

Pos KeptLength(const ComparisonState& S) {
  const auto Ranges = LoadedRanges(S);
  const auto Changed = [](const TRange& R) { return R.Applied || R.Torn; };
  if (S.SizeDelta < 0) {
    Pos End = File1LengthAtOpening(S);
    for (const TRange& R : Ranges)
      if (Changed(R)) End = std::max(End, R.Start + R.Length);
    return End;
  }
  if (S.SizeDelta > 0) {
    const Pos Length2 = File2LengthAtOpening(S);
    bool Past = false;
    for (const TRange& R : Ranges) {
      if (R.Start + R.Length <= Length2) continue;
      if (!R.Applied) return S.FileLength;
      Past = true;
    }
    return Past ? Length2 : S.FileLength;
  }
  return S.FileLength;
}

PatchInput AppliedRangesPatch(const ComparisonState& S) {
  PatchInput In;
  const std::shared_ptr<const ByteSource> Source = File1AtOpeningSource(S), Target = File1Source(S);
  In.SourceLength = Source->Length();
  In.TargetLength = KeptLength(S);
  for (const TRange& R : LoadedRanges(S))
    if (R.Applied || R.Torn) In.Spans.push_back({R.Start, R.Length});
  In.ReadSource = [Source](Pos At, std::uint8_t* Out, Pos Count) { Source->ReadAt(At, Out, Count); };
  In.ReadTarget = [Target](Pos At, std::uint8_t* Out, Pos Count) { Target->ReadAt(At, Out, Count); };
  // For the base the patch brought in was made for (past a copier's header), with what
  // it carried, so that it applies wherever that one did.
  if (!S.PatchFormatName.empty()) {
    In = PastHeader(std::move(In), S.PatchHeader);
    In.Metadata = S.PatchMetadata;
  }
  return In;
}

std::string PatchFileName(const std::string& Chosen, int FilterIndex, PatchFormat& Format) {
  if (const auto ByName = PatchFormatOfName(Chosen)) {
    Format = *ByName;
    return Chosen;
  }
  Format = FilterIndex == 2 ? PatchFormat::Bps : FilterIndex == 3 ? PatchFormat::Ups : PatchFormat::Ips;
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

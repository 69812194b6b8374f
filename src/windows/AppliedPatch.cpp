/*
 * Works out the name and format a patch is saved under, then writes it through AskAndReplaceFile.
 * Both public savers go through SavePatch and differ only in the function that builds the patch
 * input. That function is called inside the write callback, so the patch is built only once the
 * replace goes ahead. An EPatchError raised while building or writing becomes a message and a
 * false result; any other exception passes on to the caller.
 */
#include "AppliedPatch.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <span>

#include "core/RangeSetPatch.h"
#include "platform/PathText.h"
#include "platform/SafeReplace.h"
#include "reports/reports.h"
#include "windows/WindowTexts.h"

namespace mirvanta {

// A name whose own format PatchFormatOfName recognises decides, whatever filter was chosen.
std::string PatchFileName(const std::string& Chosen, int FilterIndex, PatchFormat& Format) {
  if (const auto ByName = PatchFormatOfName(Chosen)) {
    Format = *ByName;
    return Chosen;
  }
  // The save dialog's filters, in order from 1.
  constexpr PatchFormat kByFilter[] = {PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups, PatchFormat::Vcdiff,
                                       PatchFormat::Ppf};
  // A filter index outside 1..5 falls back to IPS.
  Format = FilterIndex >= 1 && FilterIndex <= 5 ? kByFilter[FilterIndex - 1] : PatchFormat::Ips;
  const std::string Last = ExtractFileName(Chosen);
  // An empty last component, or one that already holds a dot (as in "out.bin"), is returned
  // unchanged with the filter's format; "out" with filter 2 becomes "out." plus the BPS extension.
  if (Last.empty() || Last.find('.') != std::string::npos) return Chosen;
  return Chosen + "." + PatchExtension(Format);
}

namespace {
bool SavePatch(const ComparisonState& S, Prompts& P, const std::string& Name, PatchFormat Format,
               const std::function<PatchInput()>& Input) {
  try {
    return AskAndReplaceFile(
        P, Name, PairIdentities(S), kReplaceQuestion,
        [](ReplaceRefusal Why) {
          return Why == ReplaceRefusal::ProtectedFile ? texts::kPatchOverPairFile : texts::kPatchNotAFile;
        },
        [&](const ContentSink& Sink) { WritePatch(Format, Input(), Sink); });
  } catch (const EPatchError& E) {
    P.ShowMessage(std::string(E.what()) + ".");
    return false;
  }
}
}  // namespace

bool SaveAppliedRangesPatch(const ComparisonState& S, Prompts& P, const std::string& Name,
                            PatchFormat Format) {
  return SavePatch(S, P, Name, Format, [&] { return AppliedRangesPatch(S); });
}

bool SaveRangeSetPatch(const ComparisonState& S, Prompts& P, const std::string& Name,
                       PatchFormat Format, const std::vector<std::uint8_t>& Chosen) {
  return SavePatch(S, P, Name, Format, [&] { return RangeSetPatch(S, Chosen); });
}

}  // namespace mirvanta

#include <algorithm>

#include "core/Extension.h"
#include "core/core.h"
#include "platform/PathText.h"

namespace mirvanta {

bool ClosePair(ComparisonState& S, Prompts& P, const std::function<void()>& RepaintDiagrams) {
  if (S.LastRange == -1) return true;
  const bool changed =
      std::any_of(S.Ranges.begin(), S.Ranges.end(), [](const TRange& r) { return r.Applied; });
  if (changed) {
    const std::string question =
        std::string(texts::kChangedBefore) + ExtractFileName(S.FileName1) + texts::kChangedAfter;
    const TModalResult answer = P.MessageDlg(question, TMsgDlgButtons::YesNoCancel);
    if (answer != mrYes && answer != mrNo) return false;
    if (answer == mrYes) {
      RestoreAllRanges(S);
      if (RepaintDiagrams) RepaintDiagrams();
    }
  }
  if (S.SizeDelta != 0) {
    const TModalResult answer = P.MessageDlg(ExtendedFileQuestion(S), TMsgDlgButtons::YesNoCancel);
    if (answer != mrYes && answer != mrNo) return false;
    if (answer == mrYes) RestoreFileLength(S);
  }
  // A failed close has let its file go all the same: a retry closes what is left.
  if (S.File1.IsOpen()) S.File1.Close();
  if (S.File2.IsOpen()) S.File2.Close();
  return true;
}

void ReleasePair(ComparisonState& S) {
  S.Buffer1 = {};
  S.Buffer2 = {};
  S.Ranges = {};
  S.LastRange = -1;
}

}  // namespace mirvanta

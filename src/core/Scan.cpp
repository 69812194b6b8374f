/*
 * Scans an opened pair of files for their differing ranges and readies the comparison state to
 * browse them. ScanDifferences opens the pair, clamps the tolerance, then scans; a failed scan
 * drops its partial results and abandons the opening. With no ranges it reports identical files
 * and removes the journal. ScanAsOnDisk rescans files already open, taking lengths from disk.
 */
#include <algorithm>

#include "core/Extension.h"
#include "core/StreamScan.h"
#include "core/core.h"

namespace mirvanta {

namespace {

constexpr std::int32_t kMaxChanceMatchLimit = 999998;

void DropScan(ComparisonState& S) {
  S.Ranges = {};
  S.Buffer1 = {};
  S.LastRange = -1;
}

void PlaceOnSchematic(std::vector<TRange>& Ranges) {
  // Needs at least one range. Each range sits 68 below the previous; the first starts at 42 when
  // it does not begin at byte 0, else at 8. Example: ranges at 0 and 100 get tops 8 and 76.
  Pos top = Ranges.front().Start != 0 ? 42 : 8;
  for (TRange& r : Ranges) {
    r.SchemeTop = top;
    top += 68;
  }
}

void IdenticalFilesOutcome(ComparisonState& S, Prompts& P) {
  try {
    P.ShowMessage(texts::kIdentical);
    if (ExtendedOnDisk(S)) AskRestoreLength(S, P);
    S.Buffer1 = {};
    S.File1.Close();
    S.File2.Close();
  } catch (...) {
    S.File1.CloseQuietly();
    S.File2.CloseQuietly();
    S.Journal.Abandon();  // a length left extended by the failure stays recoverable
    throw;
  }
  // Reached only when closing succeeded.
  S.Journal.Remove();
}

}  // namespace

bool ScanDifferences(ComparisonState& S, Prompts& P, const std::string& Edit1Text,
                     const std::string& Edit2Text, std::int32_t SpinEdit1Value) {
  if (!OpenFilePair(S, P, Edit1Text, Edit2Text)) return false;
  S.ChanceMatchLimit = std::clamp(SpinEdit1Value, std::int32_t{0}, kMaxChanceMatchLimit);
  try {
    ScanFiles(S);
  } catch (...) {
    DropScan(S);
    AbandonOpening(S, LengthBeforeExtension(S));
    throw;
  }
  if (S.Ranges.empty()) {
    DropScan(S);
    IdenticalFilesOutcome(S, P);
    return false;
  }
  PlaceOnSchematic(S.Ranges);
  S.LastRange = static_cast<Pos>(S.Ranges.size()) - 1;
  S.CurrentRange = 0;
  S.AppliedCount = 0;  // a new table: nothing applied yet
  S.AppliedCountAt = S.AppliedChanges;
  return true;
}

void ScanAsOnDisk(ComparisonState& S, std::int32_t Tolerance, ScanExtras* Extras) {
  const Pos size1 = S.File1.Size(), size2 = S.File2.Size();
  S.FileLength = std::max(size1, size2);
  S.SizeDelta = size1 - size2;
  S.ChanceMatchLimit = Tolerance;
  if (Extras)
    ScanFiles(S, *Extras);
  else
    ScanFiles(S);
  // Becomes -1 when the scan found no ranges.
  S.LastRange = static_cast<Pos>(S.Ranges.size()) - 1;
  S.CurrentRange = 0;
}

void AskRestoreLength(ComparisonState& S, Prompts& P) {
  if (P.MessageDlg(ExtendedFileQuestion(S), TMsgDlgButtons::OkCancel) == mrOk) RestoreFileLength(S);
}

}  // namespace mirvanta

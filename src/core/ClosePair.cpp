#include <algorithm>
#include <exception>

#include "core/Extension.h"
#include "core/core.h"
#include "platform/PathText.h"

namespace mirvanta {

namespace {

// Closes both files even when the first close fails; the handles are gone either way.
void CloseBoth(ComparisonState& S) {
  S.Patched.reset();  // what a patched result kept in memory goes with it
  std::exception_ptr failure;
  for (ByteFile* f : {&S.File1, &S.File2}) {
    if (!f->IsOpen()) continue;
    try {
      f->Close();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

bool ClosePair(ComparisonState& S, Prompts& P, const std::function<void()>& RepaintDiagrams) {
  if (S.LastRange == -1) return true;
  if (AnyRangeChanged(S)) {
    const std::string question =
        std::string(texts::kChangedBefore) + ExtractFileName(S.FileName1) + texts::kChangedAfter;
    const TModalResult answer = P.MessageDlg(question, TMsgDlgButtons::YesNoCancel);
    if (answer != mrYes && answer != mrNo) return false;
    if (answer == mrYes) {
      RestoreAllRanges(S);
      if (RepaintDiagrams) RepaintDiagrams();
      if (TerminationRequested()) return false;
    }
  }
  if (ExtendedOnDisk(S)) {
    const TModalResult answer = P.MessageDlg(ExtendedFileQuestion(S), TMsgDlgButtons::YesNoCancel);
    if (answer != mrYes && answer != mrNo) return false;
    if (answer == mrYes) RestoreFileLength(S);
  }
  // Only what is on the disk counts as restored: a failure here keeps the pair loaded
  // and the journal, so the unload can be repeated.
  if (S.File1.IsOpen()) S.File1.Sync();
  try {
    CloseBoth(S);
  } catch (...) {
    // Synced before: nothing is left to undo, and the handles are gone.
    S.Journal.Remove();
    throw;
  }
  S.Journal.Remove();
  return true;
}

bool PairOpen(const ComparisonState& S) { return S.File1.IsOpen() || S.File2.IsOpen(); }

void ReleasePair(ComparisonState& S) {
  S.Buffer1 = {};
  S.Buffer2 = {};
  S.Ranges = {};
  S.LastRange = -1;
  S.AppliedCount = 0;
  S.AppliedCountAt = S.AppliedChanges;
}

}  // namespace mirvanta

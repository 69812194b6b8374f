#pragma once
// The comparison core: state, opening, scan, toggling, unloading. No Qt here;
// the user is asked and told only through Prompts.
#include <functional>
#include <string>
#include <vector>

#include "core/ByteSource.h"
#include "core/ComparisonState.h"
#include "core/CoreTexts.h"
#include "core/Journal.h"
#include "platform/Termination.h"
#include "core/Selection.h"
#include "core/StateFacts.h"
#include "platform/EInOutError.h"
#include "platform/Prompts.h"

namespace mirvanta {

// Opening the pair (names, opening, length question, zero extension).
bool OpenFilePair(ComparisonState&, Prompts&, const std::string& Edit1Text,
                  const std::string& Edit2Text);
void RestoreFileLength(ComparisonState&);

// The work of Button_OKClick; true when the dialog's modal result becomes mrOk.
bool ScanDifferences(ComparisonState&, Prompts&, const std::string& Edit1Text,
                     const std::string& Edit2Text, std::int32_t SpinEdit1Value);
void AskRestoreLength(ComparisonState&, Prompts&);

void ToggleRange(ComparisonState&, Pos Index);
void RestoreAllRanges(ComparisonState&);
void ToggleAllRanges(ComparisonState&);
// Brings range i to applied exactly when Wanted[i] is non-zero (missing entries: not
// applied), writing in large blocks in order of position; the bulk commands' engine.
void ApplyRangeSet(ComparisonState&, const std::vector<std::uint8_t>& Wanted);
// True while any range is applied or may hold some of file 2's bytes.
bool AnyRangeChanged(const ComparisonState&);
// Raises EInOutError with a clear text when file 1 or file 2 at its name is no longer
// the file the pair holds open (replaced or deleted by another program), or file 1's
// length is no longer the pair's.
void CheckPairOnDisk(const ComparisonState&);
// What those raise: Fact says what another program did, what() adds the window's advice.
class EPairChanged : public EInOutError {
 public:
  explicit EPairChanged(const std::string& What)
      : EInOutError(kFileAccessDenied, What + texts::kReloadAdvice), Fact(What) {}
  std::string Fact;
};
// The same for file 1 alone: all that putting file 1 back needs.
void CheckFile1OnDisk(const ComparisonState&);
// The same against the given length instead of the pair's.
void CheckFile1OnDisk(const ComparisonState&, Pos Length);
// Puts back every range of file 1 that ends within Length, file 1's length now (another
// program cut or grew it), and the part within it of one that reaches past; nothing is
// written past Length. Not stopped by a termination request. Returns how many applied
// or torn ranges reach past Length (not, or not wholly, put back).
Pos RestoreRangesWithin(ComparisonState&, Pos Length);
// Writes range Index's original bytes back over file 1, whatever its state (a torn
// range included), without reading file 2.
void RestoreRange(ComparisonState&, Pos Index);
// Another program wrote over these ranges of file 1 (indices), or cut file 1 inside or
// before those reaching past Length: whatever their state says, their next write puts
// back or applies them in full. Their applied state stays as it was.
void MarkRangesTorn(ComparisonState&, const std::vector<Pos>& Indices);
void MarkRangesTornPast(ComparisonState&, Pos Length);

bool ClosePair(ComparisonState&, Prompts&, const std::function<void()>& RepaintDiagrams);
// False once the pair's files are closed: after a failed close the pair is unloaded
// all the same, the error still reported.
bool PairOpen(const ComparisonState&);
// Unloading: Buffer1 and Ranges emptied, LastRange = -1.
void ReleasePair(ComparisonState&);

}  // namespace mirvanta

#pragma once
// The comparison core: state, opening, scan, toggling, unloading. No Qt here;
// the user is asked and told only through Prompts.
#include <functional>
#include <string>

#include "core/ComparisonState.h"
#include "core/CoreTexts.h"
#include "core/Selection.h"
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

bool ClosePair(ComparisonState&, Prompts&, const std::function<void()>& RepaintDiagrams);
// Unloading: Buffer1 and Ranges emptied, LastRange = -1.
void ReleasePair(ComparisonState&);

}  // namespace mirvanta

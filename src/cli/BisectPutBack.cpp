#include <algorithm>
#include <new>
#include <string>

#include "cli/BisectTexts.h"
#include "cli/Bisection.h"
#include "cli/CliTexts.h"
#include "cli/Headless.h"
#include "cli/PairChangeText.h"
#include "core/Extension.h"
#include "core/core.h"
#include "platform/NumberText.h"

namespace mirvanta::bisect {

bool Bisection::Prepare() {
  try {
    Watch.Start(S);
  } catch (const EInOutError& e) {
    PrintError(texts::kReadErrorBefore + S.FileName1 + texts::kReadErrorAnd + S.FileName2 +
               texts::kReadErrorAfter + e.what());
    CloseQuietly();
    return false;
  }
  try {
    // File 2 is never changed, so never cut.
    S.Journal.Begin(NewJournalHeader(S, Size1, -1, Extended() ? S.FileLength : -1));
  } catch (const EFileBusy& e) {
    PrintError(e.what());
    CloseQuietly();
    return false;
  } catch (const EInOutError& e) {
    PrintError(texts::kBisectJournalBefore + JournalFolder() + texts::kBisectJournalAfter +
               e.what());
    CloseQuietly();
    return false;
  }
  Journaled = true;
  if (Extended()) {
    try {
      S.File1.Seek(S.FileLength);
      S.File1.Truncate();
    } catch (const EInOutError& e) {
      PrintError(texts::kBisectChangeBefore + S.FileName1 + texts::kBisectChangeAfter +
                 e.what());
      PutBack(false);
      return false;
    }
  }
  return true;
}

bool Bisection::PutBack(bool Tell) {
  try {
    if (Journaled) {
      // A file 1 the test program cut or grew keeps that length: writing past its new
      // end would add zeros that were never there, and cutting what it appended is not
      // ours to do. Every range within it goes back; those past it stay in the journal.
      const Pos length = S.File1.Size();
      const Pos left = RestoreRangesWithin(S, length);
      // Ending within the extension, the file holds only our zeros past its original end.
      const bool withinExtension = Extended() && length >= Size1 && length <= S.FileLength;
      if (withinExtension && length > Size1) {
        S.File1.Seek(Size1);
        S.File1.Truncate();
      }
      S.File1.Sync();
      if (length != S.FileLength && !withinExtension) return LengthNotBack(length, left);
      // Said to be back only once it is: every range's bytes, the length, the name.
      const PairChange c = Watch.Check(S, Size1, false);
      if (c) return NotPutBack(NotBackText(c));
    }
    if (S.File1.IsOpen()) S.File1.Close();
    if (S.File2.IsOpen()) S.File2.Close();
  } catch (const EPairChanged& e) {
    return NotPutBack(e.Fact);  // the window's advice does not fit here
  } catch (const EInOutError& e) {
    return NotPutBack(e.what());
  } catch (const std::bad_alloc&) {
    return NotPutBack(texts::kOutOfMemory);
  }
  if (Journaled) S.Journal.Remove();
  Journaled = false;
  // The journal holds the ranges' bytes only: what the program wrote between them stays.
  if (ChangedOutside >= 0)
    PrintError(texts::kBisectRangesBackBefore + S.FileName1 + texts::kBisectRangesBackMiddle +
               OutsideChangeText(S, ChangedOutside, OutsideExact) + texts::kBisectRangesBackAfter);
  else if (Tell)
    PrintError(texts::kBisectRestoredBefore + S.FileName1 + texts::kBisectRestoredAfter);
  return true;
}

bool Bisection::LengthNotBack(Pos Length, Pos Left) {
  // The ranges within the new end, as written back (one cut by it is not checked).
  MarkRangesTornPast(S, Length);
  const PairChange c = Watch.Check(S, Length, false);
  if (c.What == PairChange::Kind::File1Replaced || !c.Ranges.empty()) return NotPutBack(NotBackText(c));
  std::string why = texts::kBisectNotBackLength + IntToStr(Length) +
                    texts::kBisectNotBackLengthInstead + IntToStr(Size1);
  const std::string start = texts::kBisectNotRestoredBefore + S.FileName1 + texts::kBisectNotRestoredMiddle;
  if (Left > 0 || (Extended() && Length > S.FileLength)) {
    why += Left > 0 ? texts::kBisectPastEnd + IntToStr(Left) : std::string(texts::kBisectZerosLeft);
    PrintError(start + why + texts::kBisectJournalKeptBefore + S.Journal.Path() +
               (Left > 0 ? texts::kBisectJournalNamedAfter : texts::kBisectJournalCutAfter));
    CloseQuietly();
    S.Journal.Abandon();
    Journaled = false;
    return false;
  }
  // Nothing of ours is left in it: the journal goes.
  PrintError(start + why + texts::kBisectWithinLengthBack);
  CloseQuietly();
  S.Journal.Remove();
  Journaled = false;
  return false;
}

bool Bisection::NotPutBack(const std::string& Why) {
  PrintError(texts::kBisectNotRestoredBefore + S.FileName1 + texts::kBisectNotRestoredMiddle +
             Why + texts::kBisectNotRestoredAfter);
  CloseQuietly();
  S.Journal.Abandon();
  Journaled = false;
  return false;
}

void Bisection::CloseQuietly() {
  S.File1.CloseQuietly();
  S.File2.CloseQuietly();
}

}  // namespace mirvanta::bisect

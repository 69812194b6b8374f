#include "cli/Bisect.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

#include "cli/BisectTexts.h"
#include "cli/CliTexts.h"
#include "cli/Headless.h"
#include "cli/PairChangeText.h"
#include "cli/PairWatch.h"
#include "cli/RangeLists.h"
#include "cli/TestProgram.h"
#include "core/Extension.h"
#include "core/StreamScan.h"
#include "core/core.h"
#include "platform/NumberText.h"
#include "platform/PathText.h"
#include "search/GuidedSearch.h"

namespace mirvanta {

namespace {

// How a search ended, before file 1 is put back.
enum class Outcome { Found, Trouble };

std::string SecondsText(double Seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", Seconds);
  return text;
}

// The text the program's file errors give for Errno: EIO must not read as the text
// of code 5, as InOutErrorText(ErrnoToInOutCode(EIO)) would.
std::string ErrnoText(int Errno) {
  try {
    RaiseLastOSError(Errno);
  } catch (const EInOutError& e) {
    return e.what();
  }
}

class Bisection {
 public:
  explicit Bisection(const BisectOptions& O) : Options(O) {}

  int Run() {
    if (!Open()) return Finish(kExitTrouble);
    if (S.LastRange < 0) {
      CloseQuietly();
      if (S.SizeDelta == 0) return kExitSame;
      PrintError(texts::kBisectOnlyLengthBefore + S.FileName1 + texts::kBisectOnlyLengthAnd +
                 S.FileName2 + texts::kBisectOnlyLengthAfter);
      return Finish(kExitTrouble);
    }
    if (TerminationRequested()) {
      CloseQuietly();
      PrintError(texts::kBisectInterrupted);
      return Finish(kExitTrouble);
    }
    if (!Choose()) {
      CloseQuietly();
      return Finish(kExitTrouble);
    }
    if (!Prepare()) return Finish(kExitTrouble);
    const Outcome outcome = Search();
    const bool aborted = outcome != Outcome::Found;
    if (!PutBack(aborted)) return Finish(kExitTrouble);
    if (aborted) return Finish(kExitTrouble);
    std::string lines;
    for (Pos i : Found) {
      const TRange& r = S.Ranges[static_cast<std::size_t>(i)];
      lines += IntToStr(i + 1) + '\t' + IntToHex(r.Start) + '\t' + IntToHex(r.Length) + '\n';
    }
    if (!WriteAll(STDOUT_FILENO, lines)) {
      const int e = errno;
      PrintError(StdoutErrorText(e, ErrnoText(e)));
      return Finish(kExitTrouble);
    }
    // The printed command must open the same pair, or its range numbers mean others.
    std::vector<std::string> flags;
    if (Options.Raw) flags.push_back("--raw");
    if (Options.AllowLargeResult) flags.push_back("--allow-large-result");
    if (Options.IgnoreChecksum) flags.push_back("--ignore-checksum");
    if (Options.SkipHeader) flags.push_back("--skip-header");
    PrintError(texts::kBisectPatchWithout +
               PatchWithoutCommand(Found, Options.Tolerance, flags, S.FileName1, S.FileName2));
    return Finish(kExitDiffer);
  }

 private:
  // Opens and scans the pair; nothing on disk changes yet.
  bool Open() {
    S.FileName1 = ExpandFileName(Options.File1);
    S.FileName2 = ExpandFileName(Options.File2);
    if (!S.File1.Open(S.FileName1)) {
      PrintError(texts::kOpenErrorBefore + S.FileName1 + texts::kOpenErrorAfter);
      return false;
    }
    // File 2 is never changed (a patch: applied to file 1 as it is now, in the cache).
    S.RawFile2 = Options.Raw;
    S.AllowLargeResult = Options.AllowLargeResult;
    S.IgnorePatchChecksum = Options.IgnoreChecksum;
    S.SkipPatchHeader = Options.SkipHeader;
    if (!OpenHeadlessFile2(S)) {
      CloseQuietly();
      return false;
    }
    if (!File1Unclaimed(S)) {
      CloseQuietly();
      return false;
    }
    // Held from here to the end, whatever folder another instance keeps its journals in.
    if (!S.File1.Claim()) {
      PrintError(File1ClaimText(S.FileName1, {File1Claim::Kind::Running, {}}));
      CloseQuietly();
      return false;
    }
    // Scanned as they are: a shorter file 1 reads as zeros past its end, and is
    // extended on disk only once the search is sure to run.
    if (!ScanOpenPair(S, Options.Tolerance)) {
      CloseQuietly();
      return false;
    }
    try {
      S.Id1 = S.File1.Id();
      S.Id2 = S.File2.Id();
    } catch (const EInOutError& e) {
      PrintError(texts::kReadErrorBefore + S.FileName1 + texts::kReadErrorAnd + S.FileName2 +
                 texts::kReadErrorAfter + e.what());
      CloseQuietly();
      return false;
    }
    Size1 = S.FileLength - std::max<Pos>(0, -S.SizeDelta);
    // A shorter file 2 reads as zeros past its end, in memory only.
    if (S.SizeDelta > 0) S.File2DiskLength = S.FileLength - S.SizeDelta;
    return true;
  }

  // The candidates and the kept ranges from the lists, against the ranges found.
  bool Choose() {
    const Pos n = S.LastRange + 1;
    std::vector<std::uint8_t> listed(static_cast<std::size_t>(n), 0);
    if (!MarkListedRanges(Options.Ranges, "--ranges", listed, 1) ||
        !MarkListedRanges(Options.Keep, "--keep", listed, 2))
      return false;
    Base.assign(static_cast<std::size_t>(n), 0);
    for (Pos i = 0; i < n; ++i) {
      const std::uint8_t l = listed[static_cast<std::size_t>(i)];
      if (l == 3) {
        PrintError(texts::kBisectBothListsBefore + IntToStr(i + 1) + texts::kBisectBothListsAfter);
        return false;
      }
      if (l == 2) Base[static_cast<std::size_t>(i)] = 1;
      if (l == 1 || (l == 0 && Options.Ranges.empty())) Cands.push_back(i);
    }
    if (Cands.empty()) {
      PrintError(texts::kBisectNoCandidates);
      return false;
    }
    return true;
  }

  // Lists given: the checks are of the searched ranges, not of the whole file.
  bool Narrowed() const { return !Options.Ranges.empty() || !Options.Keep.empty(); }

  bool Extended() const { return Size1 < S.FileLength; }  // file 1 extended with zeros

  // The journal first, then a shorter file 1 extended with zeros to the common length.
  bool Prepare() {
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

  Outcome Search() {
    const Pos n = static_cast<Pos>(Cands.size());
    GuidedSearch search(n);
    std::vector<std::uint8_t> wanted;
    std::vector<std::string> argv = Options.Program;
    argv.push_back(S.FileName1);
    while (!search.Done()) {
      if (TerminationRequested()) return Interrupted();
      if (Runs >= Options.MaxRuns) {
        PrintError(texts::kBisectMaxRunsBefore + IntToStr(Runs) + texts::kBisectMaxRunsAfter +
                   IntToStr(search.CandidatesLeft()));
        return Outcome::Trouble;
      }
      const std::vector<Pos> subset = search.NextSubset();
      wanted = Base;
      for (Pos i : subset) wanted[static_cast<std::size_t>(Cands[static_cast<std::size_t>(i)])] = 1;
      try {
        ApplyRangeSet(S, wanted);
      } catch (const EJournalError& e) {
        PrintError(e.what());  // names the journal's folder
        return Outcome::Trouble;
      } catch (const EPairChanged& e) {
        PrintError(e.Fact + texts::kBisectPairChangedAfter);
        return Outcome::Trouble;
      } catch (const EInOutError& e) {
        PrintError(texts::kBisectChangeBefore + S.FileName1 + texts::kBisectChangeAfter +
                   e.what());
        return Outcome::Trouble;
      } catch (const std::bad_alloc&) {
        PrintError(texts::kOutOfMemory);
        return Outcome::Trouble;
      }
      try {
        Watch.Wrote(S);
      } catch (const EInOutError& e) {
        PrintError(texts::kReadFileBefore + S.FileName1 + texts::kReadFileAfter + e.what());
        return Outcome::Trouble;
      }
      if (TerminationRequested()) return Interrupted();

      PrintError(texts::kBisectRunBefore + IntToStr(Runs + 1) + texts::kBisectRunApplied +
                 IntToStr(static_cast<Pos>(subset.size())) + texts::kBisectRunOf + IntToStr(n) +
                 texts::kBisectRunLeft + IntToStr(search.CandidatesLeft()));
      const TestRunResult run = RunTestProgram(argv, Options.TimeoutSeconds);
      const std::string program = Options.Program.front();
      if (run.How != TestRunResult::End::StartFailed) {
        ++Runs;
        if (!PairAsWritten(program)) return Outcome::Trouble;
      }
      switch (run.How) {
        case TestRunResult::End::Exited:
          if (run.Value == 0)
            search.Answer(Reply::Absent);
          else if (run.Value == 125)
            search.Answer(Reply::Skip);
          else if (run.Value < 128)
            search.Answer(Reply::Present);
          else {
            PrintError(texts::kBisectProgramBefore + program + texts::kBisectAbortCodeMiddle +
                       IntToStr(run.Value) + texts::kBisectAbortCodeAfter);
            return Outcome::Trouble;
          }
          break;
        case TestRunResult::End::Signaled:
          PrintError(texts::kBisectProgramBefore + program + texts::kBisectAbortSignalMiddle +
                     IntToStr(run.Value) + texts::kBisectAbortSignalAfter);
          return Outcome::Trouble;
        case TestRunResult::End::TimedOut:
          PrintError(texts::kBisectProgramBefore + program + texts::kBisectTimeoutMiddle +
                     SecondsText(Options.TimeoutSeconds) + texts::kBisectTimeoutAfter);
          return Outcome::Trouble;
        case TestRunResult::End::Interrupted:
          return Interrupted();
        case TestRunResult::End::StartFailed:
          // A script without its #! line is refused by the kernel with ENOEXEC.
          PrintError(texts::kBisectStartFailedBefore + program + texts::kBisectStartFailedAfter +
                     (run.Value == ENOEXEC ? texts::kBisectNotAProgram : ErrnoText(run.Value)));
          return Outcome::Trouble;
        case TestRunResult::End::WaitFailed:
          PrintError(texts::kBisectWaitFailedBefore + program + texts::kBisectWaitFailedAfter +
                     ErrnoText(run.Value));
          return Outcome::Trouble;
      }
    }
    switch (search.Status()) {
      case SearchStatus::Found:
        for (Pos i : search.Found()) Found.push_back(Cands[static_cast<std::size_t>(i)]);
        return Outcome::Found;
      case SearchStatus::EffectWithNothingApplied:
        PrintError(texts::kBisectEffectWithNothingBefore + S.FileName1 +
                   (Narrowed() ? texts::kBisectEffectWithNoneSearchedAfter
                               : texts::kBisectEffectWithNothingAfter));
        break;
      case SearchStatus::NoEffectWithAllApplied:
        PrintError(texts::kBisectNoEffectWithAllBefore + S.FileName1 +
                   (Narrowed() ? texts::kBisectNoEffectWithAllSearchedAfter
                               : texts::kBisectNoEffectWithAllAfter));
        break;
      case SearchStatus::CannotDecide:
      case SearchStatus::Running:
        PrintError(texts::kBisectCannotDecide);
        break;
    }
    return Outcome::Trouble;
  }

  // After a run: the pair as the search left it, else the change is told and the
  // ranges it touched are marked to be put back in full.
  bool PairAsWritten(const std::string& Program) {
    PairChange c;
    try {
      c = Watch.Check(S, S.FileLength);
    } catch (const EInOutError& e) {
      PrintError(texts::kReadFileBefore + S.FileName1 + texts::kReadFileAfter + e.what());
      return false;
    }
    if (c.OutsideAt >= 0) {  // told again after the put-back, whatever was told first
      ChangedOutside = c.OutsideAt;
      OutsideExact = c.Exact;
    }
    if (!c) return true;
    for (Pos i : c.Ranges) S.Ranges[static_cast<std::size_t>(i)].Torn = true;
    PrintError(PairChangeText(S, c, Program));
    return false;
  }

  Outcome Interrupted() {
    PrintError(texts::kBisectInterrupted);
    return Outcome::Trouble;
  }

  // File 1 back as it was, length included, synced; then the journal goes. A failure
  // keeps the journal, which the window's next start offers back. Says so when Tell.
  bool PutBack(bool Tell) {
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

  // The test program cut or grew file 1 and it cannot have its length back: says what
  // was put back and what is left, and keeps the journal only for what the window's
  // next start can still do with it (it names the ranges past a new end, and offers to
  // cut the extension's zeros together with the bytes appended after them).
  bool LengthNotBack(Pos Length, Pos Left) {
    // The ranges within the new end, as written back (one cut by it is not checked).
    for (TRange& r : S.Ranges)
      if (r.Start + r.Length > Length) r.Torn = true;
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

  bool NotPutBack(const std::string& Why) {
    PrintError(texts::kBisectNotRestoredBefore + S.FileName1 + texts::kBisectNotRestoredMiddle +
               Why + texts::kBisectNotRestoredAfter);
    CloseQuietly();
    S.Journal.Abandon();
    Journaled = false;
    return false;
  }

  void CloseQuietly() {
    S.File1.CloseQuietly();
    S.File2.CloseQuietly();
  }

  // The count of runs is always the last line on standard error.
  int Finish(int Status) {
    PrintError(texts::kBisectRunCount + IntToStr(Runs));
    return Status;
  }

  const BisectOptions& Options;
  ComparisonState S;
  PairWatch Watch;
  Pos Size1 = 0;           // file 1's length on disk before the search
  Pos ChangedOutside = -1;  // where a run changed file 1 between the ranges, if one did
  bool OutsideExact = true;
  bool Journaled = false;  // the journal exists: everything from here goes back
  Pos Runs = 0;
  std::vector<Pos> Found;
  std::vector<Pos> Cands;          // candidate i of the search is range Cands[i]
  std::vector<std::uint8_t> Base;  // one a range: 1 for a kept one
};

}  // namespace

int RunBisect(const BisectOptions& Options) {
  TerminationHandlers handlers;
  return Bisection(Options).Run();
}

}  // namespace mirvanta

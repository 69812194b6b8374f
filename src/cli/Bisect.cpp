/*
 * Bisects the differing ranges of a file pair. It looks for the ranges that make a user's test
 * program report an effect. Run calls Open, Choose, Prepare, Search and PutBack in that order, and
 * they share the comparison state S, the candidate Map, the Runs counter, Watch and Found. Search
 * repeatedly applies a subset of ranges to file 1 on disk, runs the program on file 1 and feeds
 * its exit status to GuidedSearch. PutBack runs whatever Search returned. On success each found
 * range is printed to stdout, and a patch command for the rest goes to stderr.
 */
#include "cli/Bisect.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

#include "cli/BisectTexts.h"
#include "cli/Bisection.h"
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

// %g gives the shortest form: 30 prints "30", 2.5 prints "2.5".
std::string SecondsText(double Seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", Seconds);
  return text;
}

// The text the program's file errors give for Errno: EIO must not read as the text
// of code 5, as InOutErrorText(ErrnoToInOutCode(EIO)) would.
std::string ErrnoText(int Errno) {
  // The text comes from the EInOutError that RaiseLastOSError throws for Errno.
  try {
    RaiseLastOSError(Errno);
  } catch (const EInOutError& e) {
    return e.what();
  }
}

}  // namespace

namespace bisect {

int Bisection::Run() {
  if (!Open()) return Finish(kExitTrouble);
  // No differing range: equal sizes mean the files are the same, else only their lengths differ
  // and there is nothing to bisect.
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
  // From Prepare on, file 1 may be changed on disk, so PutBack runs after Search whatever the
  // outcome, before anything is printed.
  if (!Prepare()) return Finish(kExitTrouble);
  const Outcome outcome = Search();
  const bool aborted = outcome != Outcome::Found;
  if (!PutBack(aborted)) return Finish(kExitTrouble);
  if (aborted) return Finish(kExitTrouble);
  std::string lines;
  // Each line holds the 1-based range number, its start and its length in hex, separated by tabs.
  for (Pos i : Found) {
    const TRange& r = S.Ranges[static_cast<std::size_t>(i)];
    lines += IntToStr(i + 1) + '\t' + IntToHex(r.Start) + '\t' + IntToHex(r.Length) + '\n';
  }
  if (!WriteAll(STDOUT_FILENO, lines)) {
    // errno is saved before PrintError can overwrite it.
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

// Opens and scans the pair; nothing on disk changes yet.
bool Bisection::Open() {
  // These expanded names are the ones printed and the one passed to the test program.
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
  Size1 = File1LengthAtOpening(S);
  // A shorter file 2 reads as zeros past its end, in memory only.
  if (File2LengthAtOpening(S) < S.FileLength) S.File2DiskLength = File2LengthAtOpening(S);
  return true;
}

bool Bisection::Choose() {
  const Pos n = RangeCount(S);
  // The bits come from the lists: 1 from --ranges, 2 from --keep, and 3 for both, which is
  // refused. Without --ranges, every range not kept is a candidate.
  std::vector<std::uint8_t> listed(static_cast<std::size_t>(n), 0);
  if (!MarkListedRanges(Options.Ranges, "--ranges", listed, 1) ||
      !MarkListedRanges(Options.Keep, "--keep", listed, 2))
    return false;
  std::vector<std::uint8_t> kept(static_cast<std::size_t>(n), 0);
  std::vector<Pos> cands;
  for (Pos i = 0; i < n; ++i) {
    const std::uint8_t l = listed[static_cast<std::size_t>(i)];
    if (l == 3) {
      PrintError(texts::kBisectBothListsBefore + IntToStr(i + 1) + texts::kBisectBothListsAfter);
      return false;
    }
    if (l == 2) kept[static_cast<std::size_t>(i)] = 1;
    if (l == 1 || (l == 0 && Options.Ranges.empty())) cands.push_back(i);
  }
  if (cands.empty()) {
    PrintError(texts::kBisectNoCandidates);
    return false;
  }
  Map = CandidateMap(std::move(cands), std::move(kept));
  return true;
}

Outcome Bisection::Search() {
  const Pos n = Map.Count();
  GuidedSearch search(n);
  std::vector<std::uint8_t> wanted;
  std::vector<std::string> argv = Options.Program;
  // File 1's path is always the test program's last argument.
  argv.push_back(S.FileName1);
  while (!search.Done()) {
    if (TerminationRequested()) return Interrupted();
    // The limit is checked before the next subset is written to file 1.
    if (Runs >= Options.MaxRuns) {
      PrintError(texts::kBisectMaxRunsBefore + IntToStr(Runs) + texts::kBisectMaxRunsAfter +
                 IntToStr(search.CandidatesLeft()));
      return Outcome::Trouble;
    }
    const std::vector<Pos> subset = search.NextSubset();
    wanted = Map.Wanted(subset);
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
      // Records file 1 as written, so that the Check after the program runs can tell the program's
      // own changes.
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
    // A start that failed counts as no run, and file 1 is not checked after it.
    if (run.How != TestRunResult::End::StartFailed) {
      ++Runs;
      if (!PairAsWritten(program)) return Outcome::Trouble;
    }
    switch (run.How) {
      case TestRunResult::End::Exited:
        // Exit status 0 means no effect and 125 skips the subset. Other values below 128 mean an
        // effect; 128 and above abort.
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
  // The loop has ended; only a found status yields ranges, every other status is reported as
  // trouble.
  switch (search.Status()) {
    case SearchStatus::Found:
      Found = Map.RangesOf(search.Found());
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

bool Bisection::PairAsWritten(const std::string& Program) {
  PairChange c;
  try {
    c = Watch.Check(S, S.FileLength);
  } catch (const EInOutError& e) {
    PrintError(texts::kReadFileBefore + S.FileName1 + texts::kReadFileAfter + e.what());
    return false;
  }
  // The outside change is recorded whenever Check reports one, even if c is false.
  if (c.OutsideAt >= 0) {  // told again after the put-back, whatever was told first
    ChangedOutside = c.OutsideAt;
    OutsideExact = c.Exact;
  }
  if (!c) return true;
  // Ranges the change touched are marked torn before the message is printed.
  MarkRangesTorn(S, c.Ranges);
  PrintError(PairChangeText(S, c, Program));
  return false;
}

Outcome Bisection::Interrupted() {
  PrintError(texts::kBisectInterrupted);
  return Outcome::Trouble;
}

// Most exits of Run pass through here, so the run count is printed to stderr; the equal-files exit
// does not.
int Bisection::Finish(int Status) {
  PrintError(texts::kBisectRunCount + IntToStr(Runs));
  return Status;
}

}  // namespace bisect

int RunBisect(const BisectOptions& Options) {
  // handlers lives across all of Run, put-back included.
  TerminationHandlers handlers;
  return bisect::Bisection(Options).Run();
}

}  // namespace mirvanta

#include "cli/Bisect.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

#include "cli/BisectTexts.h"
#include "cli/CliTexts.h"
#include "cli/Headless.h"
#include "cli/PairWatch.h"
#include "cli/TestProgram.h"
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
      PrintError(texts::kStdoutError + ErrnoText(errno));
      return Finish(kExitTrouble);
    }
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
    if (!OpenHeadlessFile2(S)) {
      CloseQuietly();
      return false;
    }
    if (!File1Unclaimed(S)) {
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
    const auto Mark = [&](const std::vector<RangeSpan>& Spans, const char* Option,
                          std::uint8_t Bit) {
      for (const RangeSpan& span : Spans) {
        if (span.Last > n) {
          PrintError(texts::kBisectListPastEndBefore + std::string(Option) +
                     texts::kBisectListPastEndMiddle + IntToStr(span.Last) +
                     texts::kBisectListPastEndAfter + IntToStr(n));
          return false;
        }
        for (Pos i = span.First - 1; i < span.Last; ++i) listed[static_cast<std::size_t>(i)] |= Bit;
      }
      return true;
    };
    if (!Mark(Options.Ranges, "--ranges", 1) || !Mark(Options.Keep, "--keep", 2)) return false;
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
        PrintError(texts::kBisectMaxRunsBefore + IntToStr(Runs) + texts::kBisectMaxRunsAfter);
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
      } catch (const EInOutError& e) {
        PrintError(texts::kBisectChangeBefore + S.FileName1 + texts::kBisectChangeAfter +
                   e.what());
        return Outcome::Trouble;
      } catch (const std::bad_alloc&) {
        PrintError(texts::kOutOfMemory);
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
          PrintError(texts::kBisectStartFailedBefore + program + texts::kBisectStartFailedAfter +
                     ErrnoText(run.Value));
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
    if (!c) return true;
    for (Pos i : c.Ranges) S.Ranges[static_cast<std::size_t>(i)].Torn = true;
    const std::string who = texts::kBisectChangedBefore + Program;
    switch (c.What) {
      case PairChange::Kind::File1Replaced:
        PrintError(who + texts::kBisectReplaced1Middle + S.FileName1 + texts::kBisectReplaced1After);
        break;
      case PairChange::Kind::File2Changed:
        PrintError(who + texts::kBisectChanged2Middle + S.FileName2 + texts::kBisectChanged2After);
        break;
      case PairChange::Kind::File1Length:
        PrintError(who + texts::kBisectLengthMiddle + S.FileName1 + texts::kBisectLengthWas +
                   IntToStr(c.Expected) + texts::kBisectLengthNow + IntToStr(c.Found) +
                   texts::kBisectLengthAfter);
        break;
      case PairChange::Kind::File1Ranges:
      case PairChange::Kind::None: {
        const Pos first = c.Ranges.front();
        const TRange& r = S.Ranges[static_cast<std::size_t>(first)];
        std::string text = who + texts::kBisectRangesMiddle + S.FileName1 +
                           texts::kBisectRangesRange + IntToStr(first + 1) +
                           texts::kBisectRangesStart + IntToHex(r.Start) +
                           texts::kBisectRangesLength + IntToHex(r.Length) + texts::kBisectRangesClose;
        if (c.Ranges.size() > 1)
          text += texts::kBisectRangesMore + IntToStr(static_cast<Pos>(c.Ranges.size()) - 1);
        PrintError(text + texts::kBisectRangesAfter);
        break;
      }
    }
    return false;
  }

  // Why a put-back left file 1 other than it was (file 2 is not checked there), for
  // kBisectNotRestored...
  static std::string NotBackText(const PairChange& C) {
    if (C.What == PairChange::Kind::File1Replaced) return texts::kBisectNotBackReplaced;
    if (C.What == PairChange::Kind::File1Length || C.Ranges.empty())
      return texts::kBisectNotBackLength + IntToStr(C.Found) + texts::kBisectNotBackLengthInstead +
             IntToStr(C.Expected);
    return texts::kBisectNotBackRange + IntToStr(C.Ranges.front() + 1) +
           texts::kBisectNotBackRangeAfter;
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
        // ours to do. The ranges out of reach stay in the journal.
        const Pos length = S.File1.Size();
        if (length != S.FileLength) KeepPastEnd(length);
        // In large blocks; a termination request stops this between blocks, so
        // whatever is left goes back range by range, each in one write.
        RestoreAllRanges(S);
        for (Pos i = 0; i <= S.LastRange; ++i) {
          const TRange& r = S.Ranges[static_cast<std::size_t>(i)];
          if (r.Torn || r.Applied) RestoreRange(S, i);  // file 1 and the saved bytes only
        }
        if (Extended() && length == S.FileLength) {
          S.File1.Seek(Size1);
          S.File1.Truncate();
        }
        S.File1.Sync();
        // Said to be back only once it is: every range's bytes, the length, the name.
        const PairChange c = Watch.Check(S, Size1, false);
        if (c) return NotPutBack(NotBackText(c));
      }
      if (S.File1.IsOpen()) S.File1.Close();
      if (S.File2.IsOpen()) S.File2.Close();
    } catch (const EInOutError& e) {
      return NotPutBack(e.what());
    } catch (const std::bad_alloc&) {
      return NotPutBack(texts::kOutOfMemory);
    }
    if (Journaled) S.Journal.Remove();
    Journaled = false;
    if (Tell) PrintError(texts::kBisectRestoredBefore + S.FileName1 + texts::kBisectRestoredAfter);
    return true;
  }

  // Ranges that reach past Length are taken as restored, so that nothing is written
  // there; their original bytes are in the journal, which is then kept.
  void KeepPastEnd(Pos Length) {
    for (TRange& r : S.Ranges)
      if (r.Start + r.Length > Length) {
        r.Applied = false;
        r.Torn = false;
      }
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

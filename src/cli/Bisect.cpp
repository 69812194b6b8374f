#include "cli/Bisect.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

#include "cli/BisectTexts.h"
#include "cli/CliTexts.h"
#include "cli/Headless.h"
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

bool WriteAll(int Fd, const std::string& Text) {
  const char* p = Text.data();
  std::size_t left = Text.size();
  while (left > 0) {
    const ssize_t n = ::write(Fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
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
    // File 2 is never changed.
    if (!S.File2.OpenReadOnly(S.FileName2)) {
      PrintError(texts::kOpenErrorBefore + S.FileName2 + texts::kOpenErrorAfter);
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

  bool Extended() const { return Size1 < S.FileLength; }  // file 1 extended with zeros

  // The journal first, then a shorter file 1 extended with zeros to the common length.
  bool Prepare() {
    try {
      S.Journal.Begin(NewJournalHeader(S, Size1, -1));  // file 2 is never changed, so never cut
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
    const Pos n = S.LastRange + 1;
    GuidedSearch search(n);
    std::vector<std::uint8_t> wanted(static_cast<std::size_t>(n));
    std::vector<std::string> argv = Options.Program;
    argv.push_back(S.FileName1);
    while (!search.Done()) {
      if (TerminationRequested()) return Interrupted();
      const std::vector<Pos> subset = search.NextSubset();
      std::fill(wanted.begin(), wanted.end(), std::uint8_t{0});
      for (Pos i : subset) wanted[static_cast<std::size_t>(i)] = 1;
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
      if (run.How != TestRunResult::End::StartFailed) ++Runs;
      const std::string program = Options.Program.front();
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
        Found = search.Found();
        return Outcome::Found;
      case SearchStatus::EffectWithNothingApplied:
        PrintError(texts::kBisectEffectWithNothingBefore + S.FileName1 +
                   texts::kBisectEffectWithNothingAfter);
        break;
      case SearchStatus::NoEffectWithAllApplied:
        PrintError(texts::kBisectNoEffectWithAllBefore + S.FileName1 +
                   texts::kBisectNoEffectWithAllAfter);
        break;
      case SearchStatus::CannotDecide:
      case SearchStatus::Running:
        PrintError(texts::kBisectCannotDecide);
        break;
    }
    return Outcome::Trouble;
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
        // In large blocks; a termination request stops this between blocks, so
        // whatever is left goes back range by range, each in one write.
        RestoreAllRanges(S);
        for (Pos i = 0; i <= S.LastRange; ++i) {
          const TRange& r = S.Ranges[static_cast<std::size_t>(i)];
          if (r.Torn || r.Applied) RestoreRange(S, i);  // file 1 and the saved bytes only
        }
      }
      if (Extended() && S.File1.Size() > Size1) {
        S.File1.Seek(Size1);
        S.File1.Truncate();
      }
      if (S.File1.IsOpen()) {
        S.File1.Sync();
        S.File1.Close();
      }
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
  Pos Size1 = 0;           // file 1's length on disk before the search
  bool Journaled = false;  // the journal exists: everything from here goes back
  Pos Runs = 0;
  std::vector<Pos> Found;
};

}  // namespace

int RunBisect(const BisectOptions& Options) {
  TerminationHandlers handlers;
  return Bisection(Options).Run();
}

}  // namespace mirvanta

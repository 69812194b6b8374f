// Recovery offered at start: the questions about the journals of programs that ended
// without unloading, and what the answers do.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <memory>

#include "core/CoreTexts.h"
#include "core/Journal.h"
#include "core/JournalFormat.h"
#include "core/RecoveryParts.h"
#include "platform/NumberText.h"
#include "platform/Prompts.h"
#include "platform/Termination.h"

namespace mirvanta {

namespace {

using namespace recovery;

// An open journal file, locked: the lock is ours only while its program is gone.
struct LockedFile {
  int Fd = -1;
  explicit LockedFile(const std::string& Path) {
    Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (Fd >= 0 && ::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(Fd);
      Fd = -1;
    }
  }
  ~LockedFile() {
    if (Fd >= 0) ::close(Fd);
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
};


// Keep (Yes, the default, or Cancel) or remove (No) a journal that cannot be used now.
void AskKeep(Prompts& P, const std::string& Text, const std::string& Path) {
  if (P.MessageDlg(Text + texts::kKeepJournal, TMsgDlgButtons::YesNoCancel) == mrNo)
    RemoveJournal(Path);
}

std::string KeepText(RecoveryCheck How, const AbandonedJournal& J, const std::string& Name1) {
  const Phrase middle = How == RecoveryCheck::Missing ? texts::kMissingMiddle : texts::kForeignMiddle;
  return std::string(texts::kInterrupted) + Name1 + middle + J.Path;
}

std::string PositionText(Pos At) { return "0x" + IntToHex(At); }

// The ranges of a file 1 now shorter than its original, past its end.
std::string BeyondText(const Findings& F, const AbandonedJournal& J) {
  return texts::kShorterWas + IntToStr(J.Header.Length1) + texts::kShorterNow + IntToStr(F.Size1) +
         texts::kShorterRanges + IntToStr(F.Beyond) + texts::kShorterFirst + PositionText(F.BeyondAt) +
         texts::kShorterRangesAfter;
}

// The question of a recovery, with what it cannot do or leaves to another question.
std::string RecoveryQuestion(const Findings& F, const AbandonedJournal& J, const std::string& Name) {
  std::string text = std::string(texts::kRecoveryBefore) + Name + texts::kRecoveryMiddle +
                     std::to_string(F.ChangedRanges) + texts::kRecoveryAfter;
  if (F.Beyond > 0) text += texts::kRecoveryShorterBefore + BeyondText(F, J) + texts::kRecoveryShorterAfter;
  if (F.Tail > 0)
    text += texts::kRecoveryTailBefore + IntToStr(F.Tail) + texts::kRecoveryTailAt +
            PositionText(F.Known) + texts::kRecoveryTailAfter;
  return text;
}

// Asks about one journal whose file is still changed, and does what was answered;
// removes it when there is nothing to ask.
void OfferOne(Prompts& P, const AbandonedJournal& J, const std::string& Name1) {
  // Loaded by a running instance now: its owner changes it, the journal waits.
  if (HeldByAnother(Name1)) return;
  Findings f;
  {
    const Fd journal{OpenJournal(J.Path)};
    f = Examine(J, journal.Value, Name1);
  }
  if (f.How == RecoveryCheck::Missing || f.How == RecoveryCheck::Foreign) {
    AskKeep(P, KeepText(f.How, J, Name1), J.Path);
    return;
  }
  // Only ranges past the end of a shorter file: nothing to write, the journal is named.
  const auto keepBeyond = [&](const Findings& F) {
    AskKeep(P, texts::kInterrupted + Name1 + texts::kShorterMiddle + BeyondText(F, J) +
                   texts::kShorterJournal + J.Path,
            J.Path);
  };
  if (f.How == RecoveryCheck::Changed && f.ChangedRanges == 0 && !f.Cut1 && !f.Cut2) {
    keepBeyond(f);
    return;
  }
  if (f.How == RecoveryCheck::Changed) {
    // The file that is changed: file 2 only when it alone is left extended.
    const std::string& name = f.ChangedRanges > 0 || f.Cut1 ? Name1 : J.Header.FileName2;
    const TModalResult answer = P.MessageDlg(RecoveryQuestion(f, J, name), TMsgDlgButtons::YesNoCancel);
    if (TerminationRequested()) return;  // the box was closed by the end of the program
    if (answer == mrYes) {
      Pos cutTail = -1;
      if (f.Tail > 0) {
        // Never cut silently: the appended bytes stay unless the user says otherwise.
        const TModalResult tail = P.MessageDlg(
            texts::kTailBefore + Name1 + texts::kTailMiddle + IntToStr(f.Tail) + texts::kTailAt +
                PositionText(f.Known) + texts::kTailQuestion + IntToStr(J.Header.Length1) +
                texts::kTailAfter,
            TMsgDlgButtons::YesNoCancel);
        if (TerminationRequested() || (tail != mrYes && tail != mrNo)) return;
        if (tail == mrNo) cutTail = f.Tail;
      }
      // Checked again as it is written: the file may have changed while asked.
      const Findings done = Recover(J, Name1, cutTail);
      if (done.How == RecoveryCheck::Missing || done.How == RecoveryCheck::Foreign) {
        AskKeep(P, KeepText(done.How, J, Name1), J.Path);
        return;
      }
      if (done.Beyond > 0) {
        keepBeyond(done);
        return;
      }
    } else if (answer != mrNo) {
      return;
    }
  }
  RemoveJournal(J.Path);
}

void OfferGuarded(Prompts& P, const AbandonedJournal& J, const std::string& Name1) {
  try {
    OfferOne(P, J, Name1);
  } catch (const EInOutError& e) {
    throw EInOutError(e.ErrorCode, std::string(texts::kRecoveryFailedBefore) + Name1 +
                                       texts::kRecoveryFailedAfter + e.what());
  }
}

}  // namespace


void OfferJournal(Prompts& P, const std::string& Path, const std::string& File1Name) {
  LockedFile lock(Path);
  if (lock.Fd < 0) return;  // its program still runs, or it is gone
  AbandonedJournal j;
  if (!ReadJournal(Path, j, false)) {
    AskKeep(P, std::string(texts::kUnreadableBefore) + Path + texts::kUnreadableAfter, Path);
    return;
  }
  OfferGuarded(P, j, File1Name.empty() ? j.Header.FileName1 : File1Name);
}

void OfferRecovery(Prompts& P) {
  const std::string folder = JournalFolder();
  struct Found {
    std::string Path;
    std::uint64_t CreatedNs = 0;
  };
  std::vector<Found> found;
  {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    while (const dirent* e = ::readdir(dir.get())) {
      const std::string name = e->d_name;
      if (!name.starts_with(kJournalTempPrefix)) continue;
      // A journal whose program died while creating it: nothing was changed yet.
      const std::string path = folder + "/" + name;
      LockedFile lock(path);
      if (lock.Fd >= 0) ::unlink(path.c_str());
    }
  }
  // Only headers are read here, so that one journal at a time is examined below.
  ForEachJournal(folder, [&](const std::string& Path, int Fd, bool Running) {
    if (Running) return;
    JournalHeader header;
    ReadJournalHeader(Fd, header);  // an unreadable one is told of when offered
    found.push_back({Path, header.CreatedNs});
  });
  // The newest first: an older journal of the same file holds the older originals,
  // which must be written last.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.CreatedNs > b.CreatedNs; });
  // One journal that cannot be handled does not hide the others.
  std::exception_ptr first;
  for (const Found& f : found) {
    if (TerminationRequested()) break;  // the rest waits for the next start
    try {
      OfferJournal(P, f.Path, {});
    } catch (const EInOutError&) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace mirvanta

// Recovery at start: the journals of programs that ended without unloading. File 1 is
// recognised by what it holds, not by its inode: every journaled place must hold
// either the original or what the journal's program wrote there, or nothing is written.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>

#include "core/CoreTexts.h"
#include "core/Journal.h"
#include "core/JournalFormat.h"
#include "core/RecoveryExamine.h"
#include "platform/ByteFile.h"
#include "platform/EInOutError.h"
#include "platform/PathText.h"
#include "platform/Prompts.h"

namespace mirvanta {

namespace {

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

// True when the file at Name was made after the moment Ns (where the file system
// keeps the birth time): then it cannot be a file a journal of that moment changed.
bool BornAfter(const std::string& Name, std::uint64_t Ns) {
  struct statx st {};
  if (::statx(AT_FDCWD, Name.c_str(), 0, STATX_BTIME, &st) != 0 || !(st.stx_mask & STATX_BTIME))
    return false;
  const std::uint64_t born =
      static_cast<std::uint64_t>(st.stx_btime.tv_sec) * 1000000000ull + st.stx_btime.tv_nsec;
  return born > Ns;
}

int OpenJournal(const std::string& Path) {
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) RaiseLastOSError(errno);
  return fd;
}

struct Fd {
  int Value;
  ~Fd() { ::close(Value); }
};

RecoveryCheck Recover(const AbandonedJournal& J, const std::string& Name1) {
  const Fd journal{OpenJournal(J.Path)};
  const Findings f = Examine(J, journal.Value, Name1);
  if (f.How == RecoveryCheck::Changed) WriteBack(J, journal.Value, Name1, f);
  return f.How;
}

// Removes a journal the user or a completed recovery let go; a failure says so.
void RemoveJournal(const std::string& Path) {
  if (::unlink(Path.c_str()) != 0 && errno != ENOENT) {
    const int err = errno;
    try {
      RaiseLastOSError(err);
    } catch (const EInOutError& e) {
      throw EInOutError(e.ErrorCode, std::string(texts::kRemoveFailedBefore) + Path +
                                         texts::kRemoveFailedAfter + e.what());
    }
  }
  SyncFolder(ExtractFileDir(Path));
}

// Keep (Yes, the default, or Cancel) or remove (No) a journal that cannot be used now.
void AskKeep(Prompts& P, const std::string& Text, const std::string& Path) {
  if (P.MessageDlg(Text + texts::kKeepJournal, TMsgDlgButtons::YesNoCancel) == mrNo)
    RemoveJournal(Path);
}

std::string KeepText(RecoveryCheck How, const AbandonedJournal& J, const std::string& Name1) {
  const char* middle = How == RecoveryCheck::Missing ? texts::kMissingMiddle : texts::kForeignMiddle;
  return std::string(texts::kInterrupted) + Name1 + middle + J.Path;
}

// Asks about one journal whose file is still changed, and does what was answered;
// removes it when there is nothing to ask.
void OfferOne(Prompts& P, const AbandonedJournal& J, const std::string& Name1) {
  Findings f;
  {
    const Fd journal{OpenJournal(J.Path)};
    f = Examine(J, journal.Value, Name1);
  }
  if (f.How == RecoveryCheck::Missing || f.How == RecoveryCheck::Foreign) {
    AskKeep(P, KeepText(f.How, J, Name1), J.Path);
    return;
  }
  if (f.How == RecoveryCheck::Changed) {
    // The file that is changed: file 2 only when it alone is left extended.
    const std::string& name = f.ChangedRanges > 0 || f.Cut1 ? Name1 : J.Header.FileName2;
    const std::string question = std::string(texts::kRecoveryBefore) + name +
                                 texts::kRecoveryMiddle + std::to_string(f.ChangedRanges) +
                                 texts::kRecoveryAfter;
    const TModalResult answer = P.MessageDlg(question, TMsgDlgButtons::YesNoCancel);
    if (answer == mrYes) {
      // Checked again as it is written: the file may have changed while asked.
      const RecoveryCheck done = Recover(J, Name1);
      if (done == RecoveryCheck::Missing || done == RecoveryCheck::Foreign) {
        AskKeep(P, KeepText(done, J, Name1), J.Path);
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

RecoveryCheck RecoverJournal(const AbandonedJournal& J) { return Recover(J, J.Header.FileName1); }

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
    try {
      OfferJournal(P, f.Path, {});
    } catch (const EInOutError&) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

File1Claim FindFile1Claim(const std::string& Name, const ByteFile::Identity& Id) {
  File1Claim claim;
  std::string folder;
  try {
    folder = JournalFolder();
  } catch (const EInOutError&) {
    return claim;  // no journals anywhere; making one will say why
  }
  ForEachJournal(folder, [&](const std::string& Path, int JournalFd, bool Running) {
    if (claim.How == File1Claim::Kind::Running) return;
    AbandonedJournal j;
    if (!ReadJournalHeader(JournalFd, j.Header)) return;
    const bool same = j.Header.Id1 == Id;
    if (Running) {
      if (same) claim = {File1Claim::Kind::Running, Path};
      return;
    }
    const bool named = j.Header.FileName1 == Name;
    if (claim.How != File1Claim::Kind::None || !(same || named)) return;
    if (!named && BornAfter(Name, j.Header.CreatedNs)) return;  // its inode, reused
    j.Path = Path;
    // A journal whose file is intact holds nothing of it; the next start removes it.
    // Found by its inode alone, the file is the journal's only when it holds what
    // was written: an inode is reused for unrelated files.
    const Findings found = Examine(j, JournalFd, Name);
    const bool written = found.How == RecoveryCheck::Changed && (named || found.ChangedRanges > 0);
    if (written || (named && found.How == RecoveryCheck::Foreign))
      claim = {File1Claim::Kind::Abandoned, Path};
  });
  return claim;
}

std::string File1ClaimText(const std::string& Name, const File1Claim& Claim) {
  if (Claim.How == File1Claim::Kind::Running)
    return texts::kRunningClaimBefore + Name + texts::kRunningClaimMiddle + Claim.JournalPath +
           texts::kRunningClaimAfter;
  return texts::kAbandonedClaimBefore + Name + texts::kAbandonedClaimMiddle + Claim.JournalPath +
         texts::kAbandonedClaimAfter;
}

}  // namespace mirvanta

// Recovery: examining and writing back one journal (the reading side is in
// RecoveryExamine.cpp), removing journals, and who owns a file 1 now.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/CoreTexts.h"
#include "core/Journal.h"
#include "core/JournalFormat.h"
#include "core/RecoveryParts.h"
#include "platform/ByteFile.h"
#include "platform/EInOutError.h"
#include "platform/PathText.h"

namespace mirvanta {

namespace recovery {

// True when another open handle claims the file at Name (with Id, when given: the
// file the caller means), whatever journal folder its instance uses.
bool HeldByAnother(const std::string& Name, const ByteFile::Identity* Id) {
  ByteFile f;
  if (!f.OpenReadOnly(Name)) return false;
  try {
    if (Id && !(f.Id() == *Id)) return false;
  } catch (const EInOutError&) {
    return false;
  }
  return f.ClaimedElsewhere();
}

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

// CutTail: the length of the tail the user agreed to cut; a tail of any other length
// (grown or cut since the question) is kept.
Findings Recover(const AbandonedJournal& J, const std::string& Name1, Pos CutTail) {
  const Fd journal{OpenJournal(J.Path)};
  const Findings f = Examine(J, journal.Value, Name1);
  if (f.How == RecoveryCheck::Changed) WriteBack(J, journal.Value, Name1, f, f.Tail == CutTail);
  return f;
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

}  // namespace recovery

using namespace recovery;

RecoveryCheck RecoverJournal(const AbandonedJournal& J) { return Recover(J, J.Header.FileName1).How; }

namespace {

File1Claim FindJournalClaim(const std::string& Name, const ByteFile::Identity& Id) {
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
      claim = {File1Claim::Kind::Abandoned, Path, !named};
  });
  return claim;
}

}  // namespace

File1Claim FindFile1Claim(const std::string& Name, const ByteFile::Identity& Id) {
  File1Claim claim = FindJournalClaim(Name, Id);
  // An instance that keeps its journals elsewhere still holds the file itself.
  if (claim.How != File1Claim::Kind::Running && HeldByAnother(Name, &Id))
    claim = {File1Claim::Kind::Running, {}};
  return claim;
}

std::string File1ClaimText(const std::string& Name, const File1Claim& Claim) {
  if (Claim.How == File1Claim::Kind::Running && Claim.JournalPath.empty())
    return texts::kRunningClaimBefore + Name + texts::kRunningClaimElsewhere;
  if (Claim.How == File1Claim::Kind::Running)
    return texts::kRunningClaimBefore + Name + texts::kRunningClaimMiddle + Claim.JournalPath +
           texts::kRunningClaimAfter;
  return texts::kAbandonedClaimBefore + Name + texts::kAbandonedClaimMiddle + Claim.JournalPath +
         (Claim.Moved ? texts::kAbandonedMovedAfter : texts::kAbandonedClaimAfter);
}

}  // namespace mirvanta

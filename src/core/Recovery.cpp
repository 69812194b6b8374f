// Recovery: what the journals of programs that ended without unloading find of their
// files, and the writing back. File 1 is recognised by what it holds, not by its inode:
// every journaled place must hold either the original or what the journal's program
// wrote there, or nothing is written. Also who owns a file 1 now.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "core/CoreTexts.h"
#include "core/Journal.h"
#include "core/JournalFormat.h"
#include "core/RecoveryParts.h"
#include "platform/ByteFile.h"
#include "platform/EInOutError.h"
#include "platform/PathText.h"

namespace mirvanta {

namespace recovery {

constexpr Pos kPiece = Pos{1} << 20;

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

// Opens the file at Name; false when nothing is there. A file that is there but
// cannot be opened raises EInOutError: its journal stays.
bool OpenAt(ByteFile& F, const std::string& Name, bool Write) {
  ByteFile::Identity now;
  if (!IdentityAt(Name, now)) return false;
  if (!(Write ? F.Open(Name) : F.OpenReadOnly(Name))) RaiseLastOSError(F.LastOpenErrno());
  return true;
}

void ReadJournalAt(int JournalFd, std::uint8_t* Out, Pos Count, Pos At) {
  if (!ReadAt(JournalFd, Out, Count, At)) throw EInOutError(kReadBeyondEndOfFile);
}

// True when [From, To) of F holds only zero bytes.
bool AllZero(ByteFile& F, Pos From, Pos To) {
  std::vector<std::uint8_t> piece;
  for (Pos at = From; at < To; at += kPiece) {
    const Pos n = std::min(kPiece, To - at);
    piece.resize(static_cast<std::size_t>(n));
    F.ReadExactAt(piece.data(), n, at);
    if (std::any_of(piece.begin(), piece.end(), [](std::uint8_t b) { return b != 0; })) return false;
  }
  return true;
}

// A record of a file 1 now shorter than its original length that ends past the end.
bool ReachesPastShorterEnd(Pos Start, Pos Count, Pos Size1, Pos Length1) {
  return Size1 < Length1 && Start < Length1 && Start + Count > Size1;
}

Findings Examine(const AbandonedJournal& J, int JournalFd, const std::string& Name1) {
  Findings out;
  ByteFile f1;
  if (!OpenAt(f1, Name1, false)) {
    out.How = RecoveryCheck::Missing;
    return out;
  }
  const Pos size1 = f1.Size();
  const Pos length1 = J.Header.Length1;
  out.Size1 = size1;
  out.Known = length1;
  bool foreign = false;
  Pos lastChangedEnd = -1, lastBeyondEnd = -1;
  // What later applications of journaled ranges wrote, by check block: few, as only a
  // range applied again has them.
  std::map<std::pair<Pos, Pos>, std::vector<std::uint64_t>> again;
  ForEachRecord(JournalFd, [&](const JournalRecord& R) {
    out.Known = std::max(out.Known, R.Start + R.Count);
    if (R.HasOriginals) return true;
    std::size_t k = 0;
    for (Pos from = R.Start; from < R.Start + R.Count; ++k) {
      const Pos end = CheckBlockEnd(from, R.Start + R.Count);
      again[{from, end}].push_back(R.Written[k]);
      from = end;
    }
    return true;
  });
  const auto writtenThere = [&](const JournalRecord& R, std::size_t K, Pos From, Pos End,
                                std::uint64_t Sum) {
    if (Sum == R.Written[K]) return true;
    const auto found = again.find({From, End});
    return found != again.end() &&
           std::find(found->second.begin(), found->second.end(), Sum) != found->second.end();
  };
  std::vector<std::uint8_t> now, original;
  CachedReader journal(JournalFd);
  const auto originalAt = [&](std::uint8_t* Out, Pos Count, Pos At) {
    if (!journal.Read(Out, Count, At)) throw EInOutError(kReadBeyondEndOfFile);
  };
  out.Cut1 = std::min(size1, out.Known) > length1;
  out.Tail = std::max<Pos>(0, size1 - out.Known);
  ForEachRecord(JournalFd, [&](const JournalRecord& R) {
    if (!R.HasOriginals) return true;
    if (ReachesPastShorterEnd(R.Start, R.Count, size1, length1)) {
      // Cut away by another program: not there to check or to put back; named instead.
      if (R.Start != lastBeyondEnd && ++out.Beyond == 1) out.BeyondAt = R.Start;
      lastBeyondEnd = R.Start + R.Count;
      return true;
    }
    bool changed = false;
    std::size_t k = 0;
    for (Pos from = R.Start; from < R.Start + R.Count; ++k) {
      const Pos end = CheckBlockEnd(from, R.Start + R.Count);
      if (from >= length1) {
        // Cut off anyway: it counts as changed while it is there and not the original.
        const Pos there = std::min(R.Start + R.Count, size1);
        if (from < there && !changed) {
          now.resize(static_cast<std::size_t>(there - from));
          original.resize(now.size());
          f1.ReadExactAt(now.data(), there - from, from);
          originalAt(original.data(), there - from, R.Offset + (from - R.Start));
          changed = now != original;
        }
        break;
      }
      const Pos keep = std::min(end, length1);
      if (keep > size1) {  // shorter than the original: not what any of ours left
        foreign = true;
        return false;
      }
      now.resize(static_cast<std::size_t>(keep - from));
      original.resize(now.size());
      f1.ReadExactAt(now.data(), keep - from, from);
      originalAt(original.data(), keep - from, R.Offset + (from - R.Start));
      if (now != original) {
        // What was written is known by the whole block's checksum.
        if (size1 < end) {
          foreign = true;
          return false;
        }
        now.resize(static_cast<std::size_t>(end - from));
        f1.ReadExactAt(now.data(), end - from, from);
        if (!writtenThere(R, k, from, end, BlockSum(from, now.data(), end - from))) {
          foreign = true;
          return false;
        }
        changed = true;
      }
      from = end;
    }
    if (changed) {
      // A range split over two records counts once.
      if (R.Start != lastChangedEnd) ++out.ChangedRanges;
      lastChangedEnd = R.Start + R.Count;
    }
    return true;
  });
  if (foreign) {
    out.How = RecoveryCheck::Foreign;
    return out;
  }
  // File 2's extension is zeros: cut only when it still is.
  ByteFile f2;
  if (J.Header.Length2 >= 0 && OpenAt(f2, J.Header.FileName2, false)) {
    // File 2 was extended to file 1's length: still the same file at that length, or
    // only zeros past its own length.
    const Pos size2 = f2.Size();
    out.Cut2 = size2 > J.Header.Length2 &&
               ((f2.Id() == J.Header.Id2 && size2 == J.Header.Length1) ||
                AllZero(f2, J.Header.Length2, size2));
  }
  if (out.ChangedRanges > 0 || out.Cut1 || out.Cut2 || out.Beyond > 0)
    out.How = RecoveryCheck::Changed;
  return out;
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


// Writes the originals back and cuts what the opening extended; only after Examine
// found nothing foreign.
// CutTail: the bytes another program appended past the known end go too (the user's
// answer); otherwise the file keeps its length and the extension gets its zeros back.
void WriteBack(const AbandonedJournal& J, int JournalFd, const std::string& Name1, const Findings& F,
               bool CutTail) {
  ByteFile f1;
  if (!OpenAt(f1, Name1, true)) RaiseLastOSError(ENOENT);
  // Claimed while written: an instance loading it meanwhile is refused.
  if (!f1.Claim())
    throw EFileBusy(kFileAccessDenied, File1ClaimText(Name1, {File1Claim::Kind::Running, {}}));
  const Pos length1 = J.Header.Length1;
  const Pos size1 = f1.Size();
  const bool keepTail = F.Tail > 0 && !CutTail;
  std::vector<std::uint8_t> piece;
  ForEachRecord(JournalFd, [&](const JournalRecord& R) {
    if (!R.HasOriginals || ReachesPastShorterEnd(R.Start, R.Count, size1, length1)) return true;
    // Never past the original length unless the file keeps its tail: that part is cut,
    // and writing it could grow a file on a full disk.
    const Pos end = std::min({R.Start + R.Count, keepTail ? F.Known : length1, size1});
    for (Pos at = R.Start; at < end; at += kPiece) {
      const Pos n = std::min(kPiece, end - at);
      piece.resize(static_cast<std::size_t>(n));
      ReadJournalAt(JournalFd, piece.data(), n, R.Offset + (at - R.Start));
      f1.Seek(at);
      f1.WriteExact(piece.data(), n);
    }
    return true;
  });
  if (!keepTail && f1.Size() > length1) {
    f1.Seek(length1);
    f1.Truncate();
  }
  f1.Sync();
  f1.Close();
  // File 2 is opened for writing only when it must be cut: it may be read-only.
  ByteFile f2;
  if (F.Cut2 && OpenAt(f2, J.Header.FileName2, true) && f2.Size() > J.Header.Length2) {
    f2.Seek(J.Header.Length2);
    f2.Truncate();
    f2.Sync();
    f2.Close();
  }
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

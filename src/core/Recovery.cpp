// Recovery at start: the journals of programs that ended without unloading.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "core/CoreTexts.h"
#include "core/Journal.h"
#include "platform/ByteFile.h"
#include "platform/EInOutError.h"
#include "platform/Prompts.h"

namespace mirvanta {

namespace {

// An open, locked journal file: the lock is ours only while its program is gone.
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

// Opens the file at Name when it is still the journal's file (the inode decides: a
// device number may change between boots); false when it is gone or another file.
// A file that is there but cannot be opened raises EInOutError: its journal stays.
bool OpenSame(ByteFile& F, const std::string& Name, const ByteFile::Identity& Id, bool Write) {
  ByteFile::Identity now;
  if (!IdentityAt(Name, now) || now.Inode != Id.Inode) return false;
  if (!(Write ? F.Open(Name) : F.OpenReadOnly(Name))) RaiseLastOSError(F.LastOpenErrno());
  return F.Id().Inode == Id.Inode;
}

// How many of the journal's ranges differ from their originals now, and whether a
// length is still extended; -1 when file 1 is gone.
Pos ChangedRanges(const AbandonedJournal& J, bool& LengthChanged, bool& File2Extended) {
  LengthChanged = File2Extended = false;
  ByteFile f1;
  if (!OpenSame(f1, J.Header.FileName1, J.Header.Id1, false)) return -1;
  const Pos size1 = f1.Size();
  LengthChanged = size1 > J.Header.Length1;
  ByteFile f2;
  File2Extended = J.Header.Length2 >= 0 &&
                  OpenSame(f2, J.Header.FileName2, J.Header.Id2, false) && f2.Size() > J.Header.Length2;
  Pos changed = 0;
  std::vector<std::uint8_t> now;
  for (const AbandonedJournal::Span& s : J.Spans) {
    const Pos n = s.Count;
    // Bytes past the original length are cut off anyway.
    const Pos inFile = std::min(n, std::max<Pos>(0, std::min(size1, J.Header.Length1) - s.Start));
    bool differs = inFile < n && LengthChanged;
    if (inFile > 0) {
      now.resize(static_cast<std::size_t>(inFile));
      f1.Seek(s.Start);
      f1.ReadExact(now.data(), inFile);
      differs = differs || !std::equal(now.begin(), now.end(), J.Original(s));
    }
    if (differs) changed += s.Ranges;
  }
  return changed;
}

}  // namespace

void RecoverJournal(const AbandonedJournal& J) {
  ByteFile f1;
  if (OpenSame(f1, J.Header.FileName1, J.Header.Id1, true)) {
    for (const AbandonedJournal::Span& s : J.Spans) {
      f1.Seek(s.Start);
      f1.WriteExact(J.Original(s), s.Count);
    }
    if (f1.Size() > J.Header.Length1) {
      f1.Seek(J.Header.Length1);
      f1.Truncate();
    }
    f1.Sync();
    f1.Close();
  }
  // File 2 is opened for writing only when it must be cut: it may be read-only.
  ByteFile f2;
  if (J.Header.Length2 >= 0 && OpenSame(f2, J.Header.FileName2, J.Header.Id2, false) &&
      f2.Size() > J.Header.Length2 && OpenSame(f2, J.Header.FileName2, J.Header.Id2, true)) {
    f2.Seek(J.Header.Length2);
    f2.Truncate();
    f2.Sync();
    f2.Close();
  }
}

namespace {

// Asks about one journal whose file is still changed, and does what was answered;
// removes it when there is nothing to ask.
void OfferOne(Prompts& P, const AbandonedJournal& J) {
  bool lengthChanged = false, file2Extended = false;
  const Pos changed = ChangedRanges(J, lengthChanged, file2Extended);
  if (changed > 0 || lengthChanged || file2Extended) {
    // The file that is changed: file 2 only when it alone is left extended.
    const std::string& name = changed > 0 || lengthChanged ? J.Header.FileName1 : J.Header.FileName2;
    const std::string question = std::string(texts::kRecoveryBefore) + name +
                                 texts::kRecoveryMiddle + std::to_string(changed) +
                                 texts::kRecoveryAfter;
    const TModalResult answer = P.MessageDlg(question, TMsgDlgButtons::YesNoCancel);
    if (answer == mrYes)
      RecoverJournal(J);
    else if (answer != mrNo)
      return;
  }
  ::unlink(J.Path.c_str());
}

}  // namespace

void OfferRecovery(Prompts& P) {
  const std::string folder = JournalFolder();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  // Locked while examined; only headers are read here, so that one journal at a
  // time is in memory below.
  struct Found {
    std::unique_ptr<LockedFile> Lock;
    std::string Path;
    std::uint64_t CreatedNs = 0;
  };
  std::vector<Found> found;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string name = e->d_name;
    const std::string path = folder + "/" + name;
    if (name.starts_with(kJournalTempPrefix)) {
      // A journal whose program died while creating it: nothing was changed yet.
      LockedFile lock(path);
      if (lock.Fd >= 0) ::unlink(path.c_str());
      continue;
    }
    if (!name.ends_with(kJournalSuffix)) continue;
    auto lock = std::make_unique<LockedFile>(path);
    if (lock->Fd < 0) continue;  // its program still runs
    AbandonedJournal header;
    if (!ReadJournal(path, header, false)) continue;
    found.push_back({std::move(lock), path, header.Header.CreatedNs});
  }
  // The newest first: an older journal of the same file holds the older originals,
  // which must be written last.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.CreatedNs > b.CreatedNs; });
  for (const Found& f : found) {
    AbandonedJournal j;
    if (!ReadJournal(f.Path, j)) continue;
    try {
      OfferOne(P, j);
    } catch (const EInOutError& e) {
      throw EInOutError(e.ErrorCode, std::string(texts::kRecoveryFailedBefore) +
                                         j.Header.FileName1 + texts::kRecoveryFailedAfter + e.what());
    }
  }
}

}  // namespace mirvanta

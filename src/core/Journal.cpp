#include "core/Journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core/ComparisonState.h"
#include "core/CoreTexts.h"
#include "core/JournalFormat.h"
#include "core/PrivateFolder.h"
#include "platform/PathText.h"

namespace mirvanta {

namespace {

// Below this much pending the bytes wait for the sync; above, they go out at once so
// a bulk command's journal never sits in memory twice over.
constexpr std::size_t kFlushAt = std::size_t{8} << 20;

std::string HomeFolder() {
  std::string home = AccountHome();
  if (home.empty()) throw EJournalError(kFileNotFound, texts::kNoHomeFolder);
  return home;
}

// Held while the folder's journals are looked at and a new one is made, so that two
// instances opening the same file at once cannot both find it free.
class FolderLock {
 public:
  explicit FolderLock(const std::string& Folder) {
    // The folder itself is locked: no file of its own is left there.
    Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0) RaiseLastOSError(errno);
    while (::flock(Fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        const int e = errno;
        ::close(Fd);
        RaiseLastOSError(e);
      }
    }
  }
  ~FolderLock() { ::close(Fd); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int Fd = -1;
};

}  // namespace

std::string JournalFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/mirvanta";
  return HomeFolder() + "/.local/state/mirvanta";
}

JournalHeader NewJournalHeader(const ComparisonState& S, Pos Length1, Pos Length2,
                               Pos Extended1) {
  JournalHeader header;
  header.FileName1 = S.FileName1;
  header.FileName2 = S.FileName2;
  header.Id1 = S.Id1;
  header.Id2 = S.Id2;
  header.Length1 = Length1;
  header.Length2 = Length2;
  header.Extended1 = Extended1;
  header.CreatedNs = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::system_clock::now().time_since_epoch())
          .count());
  return header;
}

UndoJournal::~UndoJournal() { Abandon(); }

void UndoJournal::Begin(const JournalHeader& H) {
  try {
    Create(H);
  } catch (const EFileBusy&) {
    throw;
  } catch (const EInOutError& e) {
    // Without a journal nothing may change: say where it could not be written.
    throw EJournalError(e.ErrorCode, std::string(texts::kJournalFailedBefore) + JournalFolder() +
                                         texts::kJournalFailedAfter + e.what());
  }
}

void UndoJournal::Create(const JournalHeader& H) {
  Abandon();
  const std::string folder = JournalFolder();
  // The originals of the user's files: a folder of someone else's, or a link, is not used.
  MakePrivateFolder(folder, {texts::kForeignFolderAfter, texts::kLinkFolderAfter});
  FolderLock folderLock(folder);
  std::string holder;
  ForEachJournal(folder, [&](const std::string& Path, int Fd, bool Running) {
    JournalHeader other;
    if (Running && ReadJournalHeader(Fd, other) && other.Id1 == H.Id1) holder = Path;
  });
  if (!holder.empty())
    throw EFileBusy(kFileAccessDenied,
                    File1ClaimText(H.FileName1, {File1Claim::Kind::Running, holder}));
  std::random_device entropy;
  const std::string stem = std::to_string(::getpid()) + "-" + std::to_string(entropy());
  const std::string temp = folder + "/" + kJournalTempPrefix + stem;
  const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) RaiseLastOSError(errno);
  ::close(fd);
  try {
    if (!File.Open(temp)) RaiseLastOSError(File.LastOpenErrno());
    // Held until the program ends, so that no other instance takes it for abandoned.
    if (::flock(File.Handle(), LOCK_EX | LOCK_NB) != 0) RaiseLastOSError(errno);
    const std::vector<std::uint8_t> head = JournalHeaderBytes(H);
    File.Seek(0);
    File.WriteExact(head.data(), static_cast<Pos>(head.size()));
    End = static_cast<Pos>(head.size());
    Split = H.Length1;
    File.Sync();
    Durable = End;
    // Complete and locked before it shows under a name that recovery looks at.
    Name = folder + "/" + stem + kJournalSuffix;
    if (::rename(temp.c_str(), Name.c_str()) != 0) RaiseLastOSError(errno);
    SyncFolder(folder);
  } catch (...) {
    File.CloseQuietly();
    ::unlink(temp.c_str());
    if (!Name.empty()) ::unlink(Name.c_str());
    Name.clear();
    throw;
  }
}

void UndoJournal::Resume(const std::string& Path) {
  Abandon();
  if (!File.Open(Path)) RaiseLastOSError(File.LastOpenErrno());
  JournalHeader header;
  Pos end = 0;
  if (!ReadJournalHeader(File.Handle(), header, &end)) {
    File.CloseQuietly();
    throw EInOutError(kReadBeyondEndOfFile);
  }
  ForEachRecord(File.Handle(), [&](const JournalRecord& R) {
    end = R.SumsAt + R.Groups * 8 + 8;
    return true;
  });
  try {
    File.Seek(end);
    File.Truncate();
  } catch (...) {
    File.CloseQuietly();
    throw;
  }
  Name = Path;
  End = Durable = end;
  Split = header.Length1;
}

EJournalError UndoJournal::WriteFailed(const EInOutError& E) const {
  return EJournalError(E.ErrorCode, std::string(texts::kJournalWriteBefore) + ExtractFileDir(Name) +
                                        texts::kJournalFailedAfter + E.what());
}

void UndoJournal::Add(Pos Start, const std::uint8_t* Original, const std::uint8_t* Written,
                      Pos Count, bool NewGroup) {
  if (!Active() || Count <= 0) return;
  try {
    AddPiece(Start, Original, Written, Count, NewGroup);
  } catch (const EInOutError& e) {
    throw WriteFailed(e);
  }
}

void UndoJournal::Absorb(const std::uint8_t* Bytes, Pos Count) {
  // A large original goes through in slices, so Pending never holds it whole.
  while (Count > 0) {
    const Pos n = std::min<Pos>(Count, kRecordPiece);
    Pending.insert(Pending.end(), Bytes, Bytes + n);
    Bytes += n;
    Count -= n;
    if (Pending.size() >= kFlushAt) Flush();
  }
}

void UndoJournal::HashReady(bool All) {
  // The checksum runs over whole pieces of the record from its start, as the reader
  // checks it; only hashed bytes leave Pending.
  const Pos have = End + static_cast<Pos>(Pending.size());
  while (HashedTo < have && (All || have - HashedTo >= kRecordPiece)) {
    const Pos n = std::min(kRecordPiece, have - HashedTo);
    Hash = Checksum(Hash, Pending.data() + (HashedTo - End), static_cast<std::size_t>(n));
    HashedTo += n;
  }
}

void UndoJournal::EndGroup() {
  if (GroupCell < 0) return;
  const std::uint64_t sum = Checksum(static_cast<std::uint64_t>(GroupCell), Group.data(), Group.size());
  const auto* p = reinterpret_cast<const std::uint8_t*>(&sum);
  Sums.insert(Sums.end(), p, p + 8);
  Group.clear();
  GroupCell = -1;
}

void UndoJournal::AddPiece(Pos Start, const std::uint8_t* Original, const std::uint8_t* Written,
                           Pos Count, bool NewGroup) {
  if (!Open) {
    Open = true;
    RecordAt = HashedTo = End + static_cast<Pos>(Pending.size());
    Hash = 0;
    Prev = 0;
    Sums.clear();
    Group.clear();
    GroupCell = -1;
    Pending.push_back(static_cast<std::uint8_t>(kStepKind));
  } else if (Start < Prev) {
    NewGroup = true;  // back over the same place: another state of it
  }
  PutPieceHead(Pending, Start - Prev, Count, NewGroup, Original != nullptr);
  if (Original) Absorb(Original, Count);
  Prev = Start + Count;
  for (Pos from = Start; from < Start + Count;) {
    const Pos cell = CellStart(from, Split);
    const Pos end = CellEnd(from, Start + Count, Split);
    if (cell != GroupCell || (NewGroup && from == Start)) EndGroup();
    GroupCell = cell;
    Group.insert(Group.end(), Written + (from - Start), Written + (end - Start));
    from = end;
  }
  if (Pending.size() >= kFlushAt) Flush();
}

void UndoJournal::CloseRecord() {
  if (!Open) return;
  EndGroup();
  Pending.push_back(0);
  Pending.insert(Pending.end(), Sums.begin(), Sums.end());
  HashReady(true);
  const auto* p = reinterpret_cast<const std::uint8_t*>(&Hash);
  Pending.insert(Pending.end(), p, p + 8);
  Open = false;
}

void UndoJournal::Flush() {
  if (Open) HashReady(false);
  // An open record's bytes not yet in its checksum wait for it.
  const Pos upTo = Open ? HashedTo : End + static_cast<Pos>(Pending.size());
  const Pos n = upTo - End;
  if (n <= 0) return;
  File.Seek(End);
  File.WriteExact(Pending.data(), n);
  End += n;
  Pending.erase(Pending.begin(), Pending.begin() + n);
}

void UndoJournal::Sync() {
  if (!Active()) return;
  try {
    CloseRecord();
    Flush();
    File.Sync();
    Durable = End;
  } catch (const EInOutError& e) {
    // What was written since the last sync may be lost on the disk even though it
    // reads back whole (a failed sync leaves its pages clean): the next record goes
    // where it began, never behind a hole that would end the journal at recovery.
    Pending.clear();
    Open = false;
    End = Durable;
    try {
      File.Seek(End);
      File.Truncate();
    } catch (...) {
    }
    throw WriteFailed(e);
  }
}

void UndoJournal::Remove() noexcept {
  if (!Active()) return;
  ::unlink(Name.c_str());
  try {
    SyncFolder(ExtractFileDir(Name));
  } catch (...) {
  }
  Abandon();
}

void UndoJournal::Abandon() noexcept {
  File.CloseQuietly();
  Name.clear();
  Pending.clear();
  Open = false;
  End = Durable = 0;
}

}  // namespace mirvanta

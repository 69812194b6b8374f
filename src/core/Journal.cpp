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

JournalHeader NewJournalHeader(const ComparisonState& S, Pos Length1, Pos Length2) {
  JournalHeader header;
  header.FileName1 = S.FileName1;
  header.FileName2 = S.FileName2;
  header.Id1 = S.Id1;
  header.Id2 = S.Id2;
  header.Length1 = Length1;
  header.Length2 = Length2;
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

EJournalError UndoJournal::WriteFailed(const EInOutError& E) const {
  return EJournalError(E.ErrorCode, std::string(texts::kJournalWriteBefore) + ExtractFileDir(Name) +
                                        texts::kJournalFailedAfter + E.what());
}

void UndoJournal::Add(Pos Start, const std::uint8_t* Original, const std::uint8_t* Written,
                      Pos Count) {
  if (!Active() || Count <= 0) return;
  try {
    AddRecord(Start, Original, Written, Count);
  } catch (const EInOutError& e) {
    throw WriteFailed(e);
  }
}

void UndoJournal::AddRecord(Pos Start, const std::uint8_t* Original, const std::uint8_t* Written,
                            Pos Count) {
  std::uint8_t head[kRecordHead];
  head[0] = static_cast<std::uint8_t>(Original ? kRecordKind : kWrittenKind);
  const std::int64_t fields[2] = {Start, Count};
  std::memcpy(head + 1, fields, sizeof fields);
  const std::size_t sumsSize = static_cast<std::size_t>(CheckBlockCount(Start, Count)) * 8;
  const Pos stored = Original ? Count : 0;
  if (static_cast<std::size_t>(stored) < kFlushAt) {
    // Built in place: a bulk command adds a record a range, millions of them.
    const std::size_t at = Pending.size();
    Pending.resize(at + kRecordHead + static_cast<std::size_t>(stored) + sumsSize + 8);
    std::uint8_t* p = Pending.data() + at;
    std::memcpy(p, head, kRecordHead);
    if (Original) std::memcpy(p + kRecordHead, Original, static_cast<std::size_t>(Count));
    std::uint8_t* sums = p + kRecordHead + stored;
    WrittenSumsInto(Start, Written, Count, sums);
    const std::uint64_t sum = RecordChecksum(head, Original, Count, sums, sumsSize);
    std::memcpy(sums + sumsSize, &sum, 8);
    if (Pending.size() >= kFlushAt) Flush();
    return;
  }
  // A large record goes out from the caller's bytes, never copied whole.
  const std::vector<std::uint8_t> sums = WrittenSums(Start, Written, Count);
  const std::uint64_t sum = RecordChecksum(head, Original, Count, sums);
  Flush();
  File.Seek(End);
  File.WriteExact(head, kRecordHead);
  File.WriteExact(Original, Count);  // only a record with originals is this large
  File.WriteExact(sums.data(), static_cast<Pos>(sums.size()));
  File.WriteExact(&sum, sizeof sum);
  End += static_cast<Pos>(kRecordHead + sums.size() + sizeof sum) + stored;
}

void UndoJournal::Flush() {
  if (Pending.empty()) return;
  File.Seek(End);
  File.WriteExact(Pending.data(), static_cast<Pos>(Pending.size()));
  End += static_cast<Pos>(Pending.size());
  Pending.clear();
}

void UndoJournal::Sync() {
  if (!Active()) return;
  try {
    Flush();
    File.Sync();
    Durable = End;
  } catch (const EInOutError& e) {
    // What was written since the last sync may be lost on the disk even though it
    // reads back whole (a failed sync leaves its pages clean): the next record goes
    // where it began, never behind a hole that would end the journal at recovery.
    Pending.clear();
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
  End = Durable = 0;
}

}  // namespace mirvanta

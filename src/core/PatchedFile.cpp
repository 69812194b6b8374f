#include "core/PatchedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <limits>

#include "core/CoreTexts.h"
#include "core/PrivateFolder.h"
#include "patches/PatchTexts.h"
#include "patches/Patches.h"
#include "platform/NumberText.h"
#include "platform/EInOutError.h"

namespace mirvanta {

namespace {

// A result's name while it is made: the prefix, the process id, a number.
constexpr const char* kPrefix = "patched-";

// Runs Do, a failure told as the cache folder's.
template <class F>
void InCache(const std::string& Folder, F Do) {
  try {
    Do();
  } catch (const ECacheError&) {
    throw;
  } catch (const EInOutError& e) {
    throw ECacheError(Folder, e.what(), e.ErrorCode);
  }
}

CacheRoomHook& RoomHook() {
  static CacheRoomHook hook;
  return hook;
}

// What the cache folder's file system can still take.
Pos RoomIn(const std::string& Folder) {
  if (RoomHook()) return RoomHook()(Folder);
  struct statvfs fs {};
  if (::statvfs(Folder.c_str(), &fs) != 0) return std::numeric_limits<Pos>::max();
  const unsigned long long room = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  return static_cast<Pos>(std::min<unsigned long long>(room, std::numeric_limits<Pos>::max()));
}

// The result as the patch builds it through the pair's handle of file 2, an unnamed
// file as long as the result: the patch's own bytes kept in memory and file 1 left
// where the result starts as file 1, or, past kPatchedInMemory, the whole result in
// the file. Only then does the cache folder's file system take anything: what it
// takes is counted against its free room (Room), and a result that would not fit is
// refused before it is written.
class ResultTarget final : public PatchTarget {
 public:
  ResultTarget(ByteFile& Cache, const ByteFile& File1, PatchedResult& Result,
               const std::string& Folder, Pos Room)
      : Out(Cache), In(File1), R(Result), Folder(Folder), Room(Room) {}
  Pos Length() const override { return Size; }
  void SetLength(Pos NewLength) override {
    InCache(Folder, [&] {
      Out.Seek(NewLength);
      Out.Truncate();
    });
    if (NewLength < Size) R.CutTo(NewLength);
    Size = NewLength;
    OnDisk = std::min(OnDisk, Size);  // the rest is a hole
  }
  void WriteAt(Pos At, const std::uint8_t* Data, Pos Count) override {
    if (Count <= 0) return;
    if (At + Count > Size) SetLength(At + Count);  // the file as long as the result
    if (R.Whole) {
      Keep(OnDisk + Count);
      InCache(Folder, [&] {
        Out.Seek(At);
        Out.WriteExact(Data, Count);
      });
      return;
    }
    R.MarkWritten(At, Data, Count);
    if (R.InMemory > kPatchedInMemory) {
      Pos pieces = 0;
      for (const auto& [start, piece] : R.Written) pieces += piece.End - start;
      Keep(R.FromFile1 + pieces);
      InCache(Folder, [&] { R.MakeWhole(In, Out); });
    }
  }
  void ReadAt(Pos At, std::uint8_t* Data, Pos Count) const override { R.ReadAt(In, Out, At, Data, Count); }
  // Nothing is copied: the cache file gets a hole as long as the source.
  void CopySource(const PatchSource&, Pos Count) override {
    SetLength(0);
    R = PatchedResult{};
    SetLength(Count);
    R.FromFile1 = Count;
    OnDisk = 0;
  }

 private:
  // The cache file is to hold Bytes of data (never more than its length).
  void Keep(Pos Bytes) {
    OnDisk = std::min(Bytes, Size);
    if (OnDisk <= Room) return;
    std::string text = texts::kPatchTooLarge;
    text.replace(text.find("%s"), 2, IntToHex(Size));
    throw EPatchError(text);
  }
  ByteFile& Out;
  const ByteFile& In;
  PatchedResult& R;
  const std::string& Folder;
  Pos Room;
  Pos Size = 0, OnDisk = 0;
};

// Up to 5 bytes from the start of F: enough for every magic.
std::optional<PatchFormat> MagicOf(const ByteFile& F) {
  std::uint8_t head[5];
  const Pos n = std::min<Pos>(sizeof head, F.Size());
  F.ReadExactAt(head, n, 0);
  return PatchFormatOfContent(head, static_cast<std::size_t>(n));
}

File2Opening BuildPatched(ComparisonState& S, PatchFormat Format, const PatchSource& Patch,
                          bool AllowLarge, std::string& Message) {
  static std::atomic<unsigned> made{0};
  const std::string folder = PatchedFolder();
  if (folder.empty()) throw ECacheError("~/.cache/mirvanta", texts::kNoHomeForCache);
  InCache(folder, [&] {
    // Where the patched bytes of the user's files go: as careful as the journal's.
    MakePrivateFolder(folder, {texts::kCacheForeignAfter, texts::kCacheLinkAfter});
    const std::string path = folder + "/" + kPrefix + std::to_string(::getpid()) + "-" +
                             std::to_string(made++);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) RaiseLastOSError(errno);
    ::close(fd);
    // Unnamed at once: the handle keeps it, and it is gone when the handle closes, how
    // ever the program ends.
    const bool opened = S.File2.Open(path);
    const int openErrno = S.File2.LastOpenErrno();
    ::unlink(path.c_str());
    if (!opened) RaiseLastOSError(openErrno);
  });
  try {
    auto result = std::make_shared<PatchedResult>();
    ResultTarget target(S.File2, S.File1, *result, folder, RoomIn(folder));
    const PatchSource source{S.File1.Size(), [&S](Pos At, std::uint8_t* Out, Pos Count) {
                               S.File1.ReadExactAt(Out, Count, At);
                             }};
    const PatchApplied applied = ApplyPatchTo(Format, Patch, source, target, kNoLengthLimit, AllowLarge);
    S.File2.Seek(0);
    S.Patched = std::move(result);
    S.PatchFormatName = PatchFormatName(Format);
    S.PatchReversed = applied.Reversed;
    return File2Opening::Opened;
  } catch (const EPatchError& e) {
    S.File2.CloseQuietly();
    Message = std::string(texts::kPatchRefusedBefore) + S.FileName2 + texts::kPatchRefusedMiddle +
              S.FileName1 + texts::kPatchRefusedAfter + e.what();
    return dynamic_cast<const EResultTooLarge*>(&e) ? File2Opening::TooLarge : File2Opening::Refused;
  } catch (...) {
    S.File2.CloseQuietly();
    throw;
  }
}

}  // namespace

template <class F>
void PatchedResult::Read(F&& File1Part, const ByteFile& Cache, Pos At, std::uint8_t* Out, Pos Count) const {
  if (Whole) {
    Cache.ReadExactAt(Out, Count, At);
    return;
  }
  const Pos end = At + Count;
  for (Pos p = At; p < end;) {
    const auto next = Written.upper_bound(p);
    if (next != Written.begin()) {
      const auto here = std::prev(next);
      if (here->second.End > p) {
        const Pos n = std::min(here->second.End, end) - p;
        std::memcpy(Out + (p - At), here->second.Bytes.data() + (p - here->first), static_cast<std::size_t>(n));
        p += n;
        continue;
      }
    }
    const Pos stop = next == Written.end() ? end : std::min(end, next->first);
    const Pos fromFile1 = std::clamp(FromFile1, p, stop);
    if (fromFile1 > p) File1Part(p, Out + (p - At), fromFile1 - p);
    std::fill(Out + (fromFile1 - At), Out + (stop - At), std::uint8_t{0});
    p = stop;
  }
}

void PatchedResult::ReadAt(const ByteFile& File1, const ByteFile& Cache, Pos At, std::uint8_t* Out,
                           Pos Count) const {
  Read([&](Pos From, std::uint8_t* To, Pos N) { File1.ReadExactAt(To, N, From); }, Cache, At, Out, Count);
}

void PatchedResult::ReadAt(const std::uint8_t* File1Bytes, const ByteFile& Cache, Pos At, std::uint8_t* Out,
                           Pos Count) const {
  Read([&](Pos From, std::uint8_t* To, Pos N) {
         std::memcpy(To, File1Bytes + (From - At), static_cast<std::size_t>(N));
       },
       Cache, At, Out, Count);
}

void PatchedResult::MarkWritten(Pos At, const std::uint8_t* Data, Pos Count) {
  if (Count <= 0) return;
  // A piece that holds At or ends there grows to take the bytes up to the next piece,
  // the pieces further on take theirs, and the gaps between them become pieces of
  // their own. A piece never swallows the ones after it: written back to front, that
  // would copy the merged piece again at every write.
  const Pos end = At + Count;
  auto it = Written.upper_bound(At);
  if (it != Written.begin() && std::prev(it)->second.End >= At) --it;
  for (Pos p = At; p < end;) {
    if (it != Written.end() && it->first <= p) {
      Piece& piece = it->second;
      const auto next = std::next(it);
      const Pos stop = next == Written.end() ? end : std::min(end, next->first);
      if (stop > piece.End) {
        const std::size_t before = piece.Bytes.capacity();
        if (piece.Bytes.size() + static_cast<std::size_t>(stop - piece.End) > before)
          Copied += static_cast<Pos>(piece.Bytes.size());  // moved by the growth
        piece.Bytes.resize(static_cast<std::size_t>(stop - it->first));
        InMemory += stop - piece.End;
        piece.End = stop;
      }
      std::memcpy(piece.Bytes.data() + (p - it->first), Data + (p - At), static_cast<std::size_t>(stop - p));
      Copied += stop - p;
      p = stop;
      it = next;
    } else {
      const Pos stop = it == Written.end() ? end : std::min(end, it->first);
      Piece fresh;
      fresh.End = stop;
      fresh.Bytes.assign(Data + (p - At), Data + (stop - At));
      InMemory += stop - p + kPieceToll;
      Copied += stop - p;
      it = std::next(Written.emplace_hint(it, p, std::move(fresh)));
      p = stop;
    }
  }
}

void PatchedResult::MakeWhole(const ByteFile& File1, ByteFile& Cache) {
  // In the kernel where the file systems allow it: no copy passes through us.
  loff_t from = 0, to = 0;
  while (from < FromFile1) {
    const ssize_t n = ::copy_file_range(File1.Handle(), &from, Cache.Handle(), &to,
                                        static_cast<std::size_t>(FromFile1 - from), 0);
    if (n > 0) continue;
    if (n == 0) throw EInOutError(100);
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) RaiseLastOSError(errno);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min<Pos>(FromFile1 - from, Pos{1} << 20)));
    for (Pos at = from; at < FromFile1;) {
      const Pos count = std::min<Pos>(FromFile1 - at, static_cast<Pos>(block.size()));
      File1.ReadExactAt(block.data(), count, at);
      Cache.Seek(at);
      Cache.WriteExact(block.data(), count);
      at += count;
    }
    break;
  }
  for (const auto& [start, piece] : Written) {
    Cache.Seek(start);
    Cache.WriteExact(piece.Bytes.data(), static_cast<Pos>(piece.Bytes.size()));
  }
  Written.clear();
  InMemory = 0;
  Whole = true;
}

void PatchedResult::CutTo(Pos Length) {
  FromFile1 = std::min(FromFile1, Length);
  for (auto it = Written.lower_bound(Length); it != Written.end();) {
    InMemory -= static_cast<Pos>(it->second.Bytes.size()) + kPieceToll;
    it = Written.erase(it);
  }
  if (Written.empty()) return;
  auto& [start, piece] = *Written.rbegin();
  if (piece.End <= Length) return;
  piece.End = Length;
  InMemory -= static_cast<Pos>(piece.Bytes.size()) - (Length - start);
  piece.Bytes.resize(static_cast<std::size_t>(Length - start));
}

ECacheError::ECacheError(const std::string& Folder, const std::string& Why, int Code)
    : EInOutError(Code, texts::kCacheFailedBefore + Folder + texts::kCacheFailedAfter + Why) {}

std::string PatchedFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/mirvanta";
  const std::string home = AccountHome();
  return home.empty() ? std::string() : home + "/.cache/mirvanta";
}

File2Opening OpenFile2(ComparisonState& S, bool ReadOnly, std::string& Message, bool LargeConfirmed) {
  S.PatchFormatName.clear();
  S.PatchReversed = false;
  S.Patched.reset();
  const std::optional<PatchFormat> byName = S.RawFile2 ? std::nullopt : PatchFormatOfName(S.FileName2);
  if (byName) {
    ByteFile patch;
    if (!patch.OpenReadOnly(S.FileName2)) return File2Opening::NotOpened;
    try {
      if (MagicOf(patch) == byName && MagicOf(S.File1) != byName) {
        // Read by position as the reader goes, never whole.
        const PatchSource bytes{patch.Size(), [&patch](Pos At, std::uint8_t* Out, Pos Count) {
                                  patch.ReadExactAt(Out, Count, At);
                                }};
        const File2Opening built =
            BuildPatched(S, *byName, bytes, S.AllowLargeResult || LargeConfirmed, Message);
        patch.Close();
        return built;
      }
      patch.Close();
    } catch (...) {
      patch.CloseQuietly();
      throw;
    }
  }
  const bool opened = ReadOnly ? S.File2.OpenReadOnly(S.FileName2) : S.File2.Open(S.FileName2);
  return opened ? File2Opening::Opened : File2Opening::NotOpened;
}

void SetCacheRoomHook(CacheRoomHook Hook) { RoomHook() = std::move(Hook); }

void RemoveAbandonedPatchedFiles() {
  // Only in a folder of ours, never through a link.
  const int fd = ::open(PatchedFolder().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  DIR* dir = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    ::close(fd);
    return;
  }
  const std::string prefix = kPrefix;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // Only a dead program's: a running one unnames its result at once.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

}  // namespace mirvanta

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
#include "platform/Checksum.h"
#include "platform/EInOutError.h"
#include "platform/NumberText.h"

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
// refused before it is written. A patch applied past a header of Header bytes sees
// the result from there on; the header stays file 1's.
class ResultTarget final : public PatchTarget {
 public:
  ResultTarget(ByteFile& Cache, const ByteFile& File1, PatchedResult& Result, Pos Header,
               const std::string& Folder, Pos Room)
      : Out(Cache), File1(File1), In(File1, File1.Size()), R(Result), Header(Header), Folder(Folder), Room(Room) {}
  Pos Length() const override { return Size - Header; }
  void SetLength(Pos NewLength) override { SetWhole(NewLength + Header); }
  void WriteAt(Pos At, const std::uint8_t* Data, Pos Count) override {
    if (Count <= 0) return;
    At += Header;
    if (At + Count > Size) SetWhole(At + Count);  // the file as long as the result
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
      InCache(Folder, [&] { R.MakeWhole(File1, Out); });
    }
  }
  void ReadAt(Pos At, std::uint8_t* Data, Pos Count) const override {
    CheckReadSpan(*this, At, Count);
    PatchedResultSource(R, In, Out, Size).ReadAt(At + Header, Data, Count);
  }
  // Nothing is copied: the cache file gets a hole as long as the source.
  void CopySource(const ByteSource&, Pos Count) override {
    SetWhole(0);
    R = PatchedResult{};
    SetWhole(Count + Header);
    R.FromFile1 = Count + Header;
    OnDisk = 0;
  }

 private:
  void SetWhole(Pos NewLength) {
    InCache(Folder, [&] {
      Out.Seek(NewLength);
      Out.Truncate();
    });
    if (NewLength < Size) R.CutTo(NewLength);
    Size = NewLength;
    OnDisk = std::min(OnDisk, Size);  // the rest is a hole
  }
  // The cache file is to hold Bytes of data (never more than its length).
  void Keep(Pos Bytes) {
    OnDisk = std::min(Bytes, Size);
    if (OnDisk <= Room) return;
    std::string text = texts::kPatchTooLarge;
    text.replace(text.find("%s"), 2, IntToHex(Size));
    throw EPatchError(text);
  }
  ByteFile& Out;
  const ByteFile& File1;
  const FileSource In;  // file 1 whole, where the result is file 1's
  PatchedResult& R;
  Pos Header;
  const std::string& Folder;
  Pos Room;
  Pos Size = 0, OnDisk = 0;
};

// Up to 5 bytes from the start of F: enough for every magic (xdelta's is 4).
std::optional<PatchFormat> MagicOf(const ByteFile& F) {
  std::uint8_t head[5];
  const Pos n = std::min<Pos>(sizeof head, F.Size());
  F.ReadExactAt(head, n, 0);
  return PatchFormatOfContent(head, static_cast<std::size_t>(n));
}

// The CRC32 of file 1 from From to its end.
std::uint32_t File1Crc(const ComparisonState& S, Pos From) {
  std::vector<std::uint8_t> block(std::size_t{1} << 20);
  std::uint32_t sum = 0;
  for (Pos at = From, end = S.File1.Size(); at < end;) {
    const Pos n = std::min<Pos>(end - at, static_cast<Pos>(block.size()));
    S.File1.ReadExactAt(block.data(), n, at);
    sum = SumCrc32(sum, block.data(), static_cast<std::size_t>(n));
    at += n;
  }
  return sum;
}

// Applies the patch to file 1 past its first Header bytes into a new unnamed file of
// the cache folder, which S.File2 then holds. Throws EPatchError with S.File2 closed.
void BuildInto(ComparisonState& S, PatchFormat Format, const ByteSource& Patch, Pos Header,
               const PatchOptions& Options) {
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
    ResultTarget target(S.File2, S.File1, *result, Header, folder, RoomIn(folder));
    const Pos length1 = S.File1.Size();
    const SliceSource source(std::make_shared<FileSource>(S.File1, length1), Header, length1 - Header);
    const PatchApplied applied = ApplyPatchTo(Format, Patch, source, target, kNoLengthLimit, Options);
    S.File2.Seek(0);
    S.Patched = std::move(result);
    S.PatchFormatName = PatchFormatName(Format);
    S.PatchReversed = applied.Reversed;
    S.PatchForAnotherFile = applied.ForAnotherFile;
    S.PatchHeader = Header;
    S.PatchMetadata = applied.Metadata;
    S.PatchDescription = applied.Description;
  } catch (...) {
    S.File2.CloseQuietly();
    throw;
  }
}

std::string RefusalText(const ComparisonState& S, const std::string& Why) {
  return std::string(texts::kPatchRefusedBefore) + S.FileName2 + texts::kPatchRefusedMiddle + S.FileName1 +
         texts::kPatchRefusedAfter + Why;
}

// What the patch expects of file 1 and what file 1 (past Header) is.
std::string AnotherFileText(const ComparisonState& S, PatchFormat Format, const ByteSource& Patch, Pos Header) {
  const std::optional<PatchEnds> ends = PatchEndsOf(Format, Patch);
  if (!ends) return {};
  const auto file = [](Pos Length, std::uint32_t Crc) {
    return IntToStr(Length) + texts::kNearMissBytes + IntToHex(Crc, 8);
  };
  std::string why = std::string(texts::kNearMissBefore) + PatchFormatName(Format) + texts::kNearMissExpects +
                    file(ends->SourceLength, ends->SourceCrc);
  if (Format == PatchFormat::Ups) why += texts::kNearMissOrBackwards + file(ends->TargetLength, ends->TargetCrc) + ")";
  why += Header > 0 ? texts::kNearMissBareFile1 : texts::kNearMissFile1;
  return why + file(S.File1.Size() - Header, File1Crc(S, Header));
}

File2Opening BuildPatched(ComparisonState& S, PatchFormat Format, const ByteSource& Patch, std::string& Message,
                          const File2Consent& Consent) {
  const Pos length1 = S.File1.Size();
  Pos header = S.SkipPatchHeader ? kCopierHeader : 0;
  if (header > length1) {
    Message = RefusalText(S, texts::kNoRoomForHeader);
    return File2Opening::Refused;
  }
  PatchOptions strict;
  strict.AllowLargeResult = S.AllowLargeResult || Consent.LargeResult;
  PatchOptions options = strict;
  options.IgnoreSourceChecksum = S.IgnorePatchChecksum || Consent.AnotherFile;
  try {
    try {
      BuildInto(S, Format, Patch, header, strict);
      return File2Opening::Opened;
    } catch (const EPatchForAnotherFile& e) {
      // A patch for the bare image of a headered dump.
      const std::optional<PatchEnds> ends = PatchEndsOf(Format, Patch);
      const Pos bare = length1 - kCopierHeader;
      const bool ups = Format == PatchFormat::Ups;
      const auto fits = [&](Pos Length, std::uint32_t Crc) {
        return Length == bare && Crc == File1Crc(S, kCopierHeader);
      };
      if (header == 0 && LooksHeadered(length1) && ends) {
        if (fits(ends->SourceLength, ends->SourceCrc) || (ups && fits(ends->TargetLength, ends->TargetCrc))) {
          header = kCopierHeader;
          BuildInto(S, Format, Patch, header, strict);
          return File2Opening::Opened;
        }
        // Made for a bare image as long as this one: a bad dump of it, past its header.
        if (ends->SourceLength == bare || (ups && ends->TargetLength == bare)) header = kCopierHeader;
      }
      if (!options.IgnoreSourceChecksum) {
        // A format without sizes and sums of file 1 as a whole to name (xdelta, PPF)
        // says what did not match in its own words.
        const std::string why = AnotherFileText(S, Format, Patch, header);
        Message = RefusalText(S, why.empty() ? std::string(e.what()) : why);
        return File2Opening::ForAnotherFile;
      }
    }
    BuildInto(S, Format, Patch, header, options);
    return File2Opening::Opened;
  } catch (const EResultTooLarge& e) {
    Message = RefusalText(S, e.what());
    return File2Opening::TooLarge;
  } catch (const EPatchError& e) {
    Message = RefusalText(S, e.what());
    return File2Opening::Refused;
  }
}

}  // namespace

ECacheError::ECacheError(const std::string& Folder, const std::string& Why, int Code)
    : EInOutError(Code, texts::kCacheFailedBefore + Folder + texts::kCacheFailedAfter + Why) {}

std::string PatchedFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/mirvanta";
  const std::string home = AccountHome();
  return home.empty() ? std::string() : home + "/.cache/mirvanta";
}

File2Opening OpenFile2(ComparisonState& S, bool ReadOnly, std::string& Message, const File2Consent& Consent) {
  S.PatchFormatName.clear();
  S.PatchReversed = false;
  S.PatchForAnotherFile = false;
  S.PatchHeader = 0;
  S.PatchMetadata.clear();
  S.PatchDescription.clear();
  S.Patched.reset();
  const std::optional<PatchFormat> byName = S.RawFile2 ? std::nullopt : PatchFormatOfName(S.FileName2);
  if (byName) {
    ByteFile patch;
    if (!patch.OpenReadOnly(S.FileName2)) return File2Opening::NotOpened;
    try {
      if (MagicOf(patch) == byName && MagicOf(S.File1) != byName) {
        // Read by position as the reader goes, never whole.
        const FileSource bytes(patch, patch.Size());
        const File2Opening built = BuildPatched(S, *byName, bytes, Message, Consent);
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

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
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "core/CoreTexts.h"
#include "patches/Patches.h"
#include "platform/EInOutError.h"

namespace mirvanta {

namespace {

// A result's name while it is made: the prefix, the process id, a number.
constexpr const char* kPrefix = "patched-";

void MakeFolder(const std::string& Path) {
  std::error_code error;
  std::filesystem::create_directories(Path, error);
  if (error) RaiseLastOSError(error.value());
  ::chmod(Path.c_str(), 0700);
}

// What the cache folder's file system can still take.
Pos RoomIn(const std::string& Folder) {
  struct statvfs fs {};
  if (::statvfs(Folder.c_str(), &fs) != 0) return std::numeric_limits<Pos>::max();
  const unsigned long long room = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  return static_cast<Pos>(std::min<unsigned long long>(room, std::numeric_limits<Pos>::max()));
}

// The result, written through the pair's handle of file 2.
class FileTarget final : public PatchTarget {
 public:
  FileTarget(ByteFile& Result, const ByteFile& File1) : Out(Result), In(File1) {}
  Pos Length() const override { return Size; }
  void SetLength(Pos NewLength) override {
    Out.Seek(NewLength);
    Out.Truncate();
    Size = NewLength;
  }
  void WriteAt(Pos At, const std::uint8_t* Data, Pos Count) override {
    Out.Seek(At);
    Out.WriteExact(Data, Count);
    Size = std::max(Size, At + Count);
  }
  void ReadAt(Pos At, std::uint8_t* Data, Pos Count) const override { Out.ReadExactAt(Data, Count, At); }
  // In the kernel where the file systems allow it: no copy passes through us.
  void CopySource(const PatchSource& Source, Pos Count) override {
    SetLength(0);
    loff_t from = 0, to = 0;
    while (from < Count) {
      const ssize_t n = ::copy_file_range(In.Handle(), &from, Out.Handle(), &to,
                                          static_cast<std::size_t>(Count - from), 0);
      if (n > 0) continue;
      if (n == 0) throw EInOutError(100);
      if (errno == EINTR) continue;
      if (from == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
        PatchTarget::CopySource(Source, Count);
        return;
      }
      RaiseLastOSError(errno);
    }
    Size = Count;
  }

 private:
  ByteFile& Out;
  const ByteFile& In;
  Pos Size = 0;
};

// Up to 5 bytes from the start of F: enough for every magic.
std::optional<PatchFormat> MagicOf(const ByteFile& F) {
  std::uint8_t head[5];
  const Pos n = std::min<Pos>(sizeof head, F.Size());
  F.ReadExactAt(head, n, 0);
  return PatchFormatOfContent(head, static_cast<std::size_t>(n));
}

File2Opening BuildPatched(ComparisonState& S, PatchFormat Format,
                          const std::vector<std::uint8_t>& Patch, std::string& Message) {
  static std::atomic<unsigned> made{0};
  const std::string folder = PatchedFolder();
  MakeFolder(folder);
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
  try {
    FileTarget target(S.File2, S.File1);
    const PatchSource source{S.File1.Size(), [&S](Pos At, std::uint8_t* Out, Pos Count) {
                               S.File1.ReadExactAt(Out, Count, At);
                             }};
    const PatchApplied applied = ApplyPatchTo(Format, Patch, source, target, RoomIn(folder));
    S.File2.Seek(0);
    S.PatchFormatName = PatchFormatName(Format);
    S.PatchReversed = applied.Reversed;
    return File2Opening::Opened;
  } catch (const EPatchError& e) {
    S.File2.CloseQuietly();
    Message = std::string(texts::kPatchRefusedBefore) + S.FileName2 + texts::kPatchRefusedMiddle +
              S.FileName1 + texts::kPatchRefusedAfter + e.what();
    return File2Opening::Refused;
  } catch (...) {
    S.File2.CloseQuietly();
    throw;
  }
}

}  // namespace

std::string PatchedFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/mirvanta";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : "/tmp") + "/.cache/mirvanta";
}

File2Opening OpenFile2(ComparisonState& S, bool ReadOnly, std::string& Message) {
  S.PatchFormatName.clear();
  S.PatchReversed = false;
  const std::optional<PatchFormat> byName = S.RawFile2 ? std::nullopt : PatchFormatOfName(S.FileName2);
  if (byName) {
    ByteFile patch;
    if (!patch.OpenReadOnly(S.FileName2)) return File2Opening::NotOpened;
    std::vector<std::uint8_t> bytes;
    try {
      if (MagicOf(patch) == byName && MagicOf(S.File1) != byName) {
        bytes.resize(static_cast<std::size_t>(patch.Size()));
        patch.ReadExactAt(bytes.data(), static_cast<Pos>(bytes.size()), 0);
      }
      patch.Close();
    } catch (...) {
      patch.CloseQuietly();
      throw;
    }
    if (!bytes.empty()) return BuildPatched(S, *byName, bytes, Message);
  }
  const bool opened = ReadOnly ? S.File2.OpenReadOnly(S.FileName2) : S.File2.Open(S.FileName2);
  return opened ? File2Opening::Opened : File2Opening::NotOpened;
}

void RemoveAbandonedPatchedFiles() {
  const std::string folder = PatchedFolder();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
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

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
#include <filesystem>
#include <limits>

#include "core/CoreTexts.h"
#include "patches/Patches.h"
#include "platform/Checksum.h"
#include "platform/EInOutError.h"
#include "platform/NumberText.h"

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

// The result as the patch builds it through the pair's handle of file 2, an unnamed
// file as long as the result: the patch's own bytes kept in memory and file 1 left
// where the result starts as file 1, or, past kPatchedInMemory, the whole result in
// the file.
// A patch applied past a header of Header bytes sees the result from there on; the
// header stays file 1's.
class ResultTarget final : public PatchTarget {
 public:
  ResultTarget(ByteFile& Cache, const ByteFile& File1, PatchedResult& Result, Pos Header)
      : Out(Cache), In(File1), R(Result), Header(Header) {}
  Pos Length() const override { return Size - Header; }
  void SetLength(Pos NewLength) override { SetWhole(NewLength + Header); }
  void WriteAt(Pos At, const std::uint8_t* Data, Pos Count) override {
    if (Count <= 0) return;
    At += Header;
    if (At + Count > Size) SetWhole(At + Count);  // the file as long as the result
    if (R.Whole) {
      Out.Seek(At);
      Out.WriteExact(Data, Count);
      return;
    }
    R.MarkWritten(At, Data, Count);
    if (R.InMemory > kPatchedInMemory) R.MakeWhole(In, Out);
  }
  void ReadAt(Pos At, std::uint8_t* Data, Pos Count) const override {
    R.ReadAt(In, Out, At + Header, Data, Count);
  }
  // Nothing is copied: the cache file gets a hole as long as the source.
  void CopySource(const PatchSource&, Pos Count) override {
    SetWhole(0);
    R = PatchedResult{};
    SetWhole(Count + Header);
    R.FromFile1 = Count + Header;
  }

 private:
  void SetWhole(Pos NewLength) {
    Out.Seek(NewLength);
    Out.Truncate();
    if (NewLength < Size) R.CutTo(NewLength);
    Size = NewLength;
  }
  ByteFile& Out;
  const ByteFile& In;
  PatchedResult& R;
  Pos Header;
  Pos Size = 0;
};

// Up to 5 bytes from the start of F: enough for every magic.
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
void BuildInto(ComparisonState& S, PatchFormat Format, const std::vector<std::uint8_t>& Patch, Pos Header,
               const PatchOptions& Options) {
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
    auto result = std::make_shared<PatchedResult>();
    ResultTarget target(S.File2, S.File1, *result, Header);
    const PatchSource source{S.File1.Size() - Header, [&S, Header](Pos At, std::uint8_t* Out, Pos Count) {
                               S.File1.ReadExactAt(Out, Count, At + Header);
                             }};
    const PatchApplied applied = ApplyPatchTo(Format, Patch, source, target, RoomIn(folder), Options);
    S.File2.Seek(0);
    S.Patched = std::move(result);
    S.PatchFormatName = PatchFormatName(Format);
    S.PatchReversed = applied.Reversed;
    S.PatchForAnotherFile = applied.ForAnotherFile;
    S.PatchHeader = Header;
    S.PatchMetadata = applied.Metadata;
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
std::string AnotherFileText(const ComparisonState& S, PatchFormat Format, const std::vector<std::uint8_t>& Patch,
                            Pos Header) {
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

File2Opening BuildPatched(ComparisonState& S, PatchFormat Format, const std::vector<std::uint8_t>& Patch,
                          std::string& Message, bool OpenAnyway) {
  const Pos length1 = S.File1.Size();
  Pos header = S.SkipPatchHeader ? kCopierHeader : 0;
  if (header > length1) {
    Message = RefusalText(S, texts::kNoRoomForHeader);
    return File2Opening::Refused;
  }
  PatchOptions options;
  options.IgnoreSourceChecksum = S.IgnorePatchChecksum || OpenAnyway;
  try {
    try {
      BuildInto(S, Format, Patch, header, PatchOptions{});
      return File2Opening::Opened;
    } catch (const EPatchForAnotherFile&) {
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
          BuildInto(S, Format, Patch, header, PatchOptions{});
          return File2Opening::Opened;
        }
        // Made for a bare image as long as this one: a bad dump of it, past its header.
        if (ends->SourceLength == bare || (ups && ends->TargetLength == bare)) header = kCopierHeader;
      }
      if (!options.IgnoreSourceChecksum) {
        Message = RefusalText(S, AnotherFileText(S, Format, Patch, header));
        return File2Opening::ForAnotherFile;
      }
    }
    BuildInto(S, Format, Patch, header, options);
    return File2Opening::Opened;
  } catch (const EPatchError& e) {
    Message = RefusalText(S, e.what());
    return File2Opening::Refused;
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
  // The pieces that overlap or touch [At, At + Count) become one.
  auto first = Written.upper_bound(At);
  if (first != Written.begin() && std::prev(first)->second.End >= At) --first;
  auto last = first;
  Pos start = At, end = At + Count, before = 0;
  for (; last != Written.end() && last->first <= At + Count; ++last) {
    start = std::min(start, last->first);
    end = std::max(end, last->second.End);
    before += last->second.End - last->first + kPieceToll;
  }
  Piece merged;
  merged.End = end;
  // Written front to back, a piece mostly grows at its end: its bytes are kept.
  if (first != last && first->first == start) merged.Bytes = std::move(first->second.Bytes);
  merged.Bytes.resize(static_cast<std::size_t>(end - start));
  for (auto it = first; it != last; ++it)
    if (!it->second.Bytes.empty())
      std::memcpy(merged.Bytes.data() + (it->first - start), it->second.Bytes.data(), it->second.Bytes.size());
  std::memcpy(merged.Bytes.data() + (At - start), Data, static_cast<std::size_t>(Count));
  InMemory += (end - start) + kPieceToll - before;
  Written.erase(first, last);
  Written.emplace(start, std::move(merged));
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

std::string PatchedFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/mirvanta";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : "/tmp") + "/.cache/mirvanta";
}

File2Opening OpenFile2(ComparisonState& S, bool ReadOnly, std::string& Message, bool OpenAnyway) {
  S.PatchFormatName.clear();
  S.PatchReversed = false;
  S.PatchForAnotherFile = false;
  S.PatchHeader = 0;
  S.PatchMetadata.clear();
  S.Patched.reset();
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
    if (!bytes.empty()) return BuildPatched(S, *byName, bytes, Message, OpenAnyway);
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

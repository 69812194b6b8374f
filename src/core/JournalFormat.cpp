#include "core/JournalFormat.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/EInOutError.h"

namespace mirvanta {

namespace {

constexpr char kMagic[4] = {'M', 'V', 'J', '2'};
// Record bytes are read and checked in pieces of this size.
constexpr Pos kReadPiece = Pos{1} << 20;

std::uint64_t Rotl(std::uint64_t X, int R) { return X << R | X >> (64 - R); }

template <class T>
void Put(std::vector<std::uint8_t>& Out, T Value) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&Value);
  Out.insert(Out.end(), p, p + sizeof(T));
}

// Reads values back from a byte buffer; Ok turns false at the first overrun.
struct Reader {
  const std::uint8_t* P;
  std::size_t Left;
  bool Ok = true;
  template <class T>
  T Get() {
    T v{};
    if (Left < sizeof(T)) {
      Ok = false;
      return v;
    }
    std::memcpy(&v, P, sizeof(T));
    P += sizeof(T);
    Left -= sizeof(T);
    return v;
  }
  std::string Name() {
    const auto n = Get<std::uint32_t>();
    if (!Ok || n > Left) {
      Ok = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(P), n);
    P += n;
    Left -= n;
    return s;
  }
};

}  // namespace

bool ReadAt(int Fd, void* Out, Pos Count, Pos At) { return ReadUpTo(Fd, Out, Count, At) == Count; }

bool CachedReader::Read(void* Out, Pos Count, Pos At) {
  constexpr Pos kWindow = Pos{1} << 20;
  if (Count > kWindow) return ReadAt(Fd, Out, Count, At);
  if (At < Start || At + Count > Start + static_cast<Pos>(Window.size())) {
    Window.resize(static_cast<std::size_t>(kWindow));
    const Pos got = ReadUpTo(Fd, Window.data(), kWindow, At);
    Window.resize(static_cast<std::size_t>(got));
    Start = At;
    if (got < Count) return false;
  }
  std::memcpy(Out, Window.data() + (At - Start), static_cast<std::size_t>(Count));
  return true;
}

std::uint64_t Checksum(std::uint64_t Seed, const std::uint8_t* Data, std::size_t Count) {
  constexpr std::uint64_t K = 0x9E3779B97F4A7C15ull;
  std::uint64_t a = Seed ^ K, b = Seed + K, c = ~Seed, d = Seed * K + 1;
  const std::uint64_t length = Count;
  while (Count >= 32) {
    std::uint64_t w[4];
    std::memcpy(w, Data, 32);
    a = Rotl((a ^ w[0]) * K, 29);
    b = Rotl((b ^ w[1]) * K, 29);
    c = Rotl((c ^ w[2]) * K, 29);
    d = Rotl((d ^ w[3]) * K, 29);
    Data += 32;
    Count -= 32;
  }
  std::uint64_t h = a ^ Rotl(b, 17) ^ Rotl(c, 31) ^ Rotl(d, 47);
  while (Count > 0) {
    h = Rotl((h ^ *Data++) * K, 23);
    --Count;
  }
  h ^= length;
  h ^= h >> 32;
  h *= K;
  return h ^ (h >> 29);
}

Pos CheckBlockCount(Pos Start, Pos Count) {
  if (Count <= 0) return 0;
  return (Start + Count - 1) / kJournalCheckBlock - Start / kJournalCheckBlock + 1;
}

std::uint64_t BlockSum(Pos At, const std::uint8_t* Bytes, Pos Count) {
  return Checksum(static_cast<std::uint64_t>(At), Bytes, static_cast<std::size_t>(Count));
}

void WrittenSumsInto(Pos Start, const std::uint8_t* Written, Pos Count, std::uint8_t* Out) {
  for (Pos at = Start; at < Start + Count;) {
    const Pos end = CheckBlockEnd(at, Start + Count);
    const std::uint64_t sum = BlockSum(at, Written + (at - Start), end - at);
    std::memcpy(Out, &sum, 8);
    Out += 8;
    at = end;
  }
}

std::vector<std::uint8_t> WrittenSums(Pos Start, const std::uint8_t* Written, Pos Count) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(CheckBlockCount(Start, Count)) * 8);
  WrittenSumsInto(Start, Written, Count, out.data());
  return out;
}

std::uint64_t RecordChecksum(const std::uint8_t* Head, const std::uint8_t* Original, Pos Count,
                             const std::uint8_t* Sums, std::size_t SumsSize) {
  std::uint64_t h = Checksum(0, Head, kRecordHead);
  for (Pos at = 0; Original && at < Count; at += kReadPiece)
    h = Checksum(h, Original + at, static_cast<std::size_t>(std::min(kReadPiece, Count - at)));
  return Checksum(h, Sums, SumsSize);
}

std::vector<std::uint8_t> JournalHeaderBytes(const JournalHeader& H) {
  std::vector<std::uint8_t> payload;
  const auto name = [&](const std::string& N) {
    Put<std::uint32_t>(payload, static_cast<std::uint32_t>(N.size()));
    payload.insert(payload.end(), N.begin(), N.end());
  };
  Put<std::uint64_t>(payload, H.CreatedNs);
  Put<std::int64_t>(payload, H.Length1);
  Put<std::uint64_t>(payload, H.Id1.Device);
  Put<std::uint64_t>(payload, H.Id1.Inode);
  name(H.FileName1);
  Put<std::int64_t>(payload, H.Length2);
  Put<std::uint64_t>(payload, H.Id2.Device);
  Put<std::uint64_t>(payload, H.Id2.Inode);
  name(H.FileName2);
  std::vector<std::uint8_t> head;
  head.reserve(payload.size() + 16);
  for (char c : kMagic) head.push_back(static_cast<std::uint8_t>(c));
  Put<std::uint32_t>(head, static_cast<std::uint32_t>(payload.size()));
  head.insert(head.end(), payload.begin(), payload.end());
  Put<std::uint64_t>(head, Checksum(0, payload.data(), payload.size()));
  return head;
}

bool ReadJournalHeader(int Fd, JournalHeader& Out, Pos* RecordsAt) {
  std::uint8_t first[8];
  if (!ReadAt(Fd, first, 8, 0) || std::memcmp(first, kMagic, 4) != 0) return false;
  std::uint32_t headLen = 0;
  std::memcpy(&headLen, first + 4, 4);
  if (headLen > (1u << 20)) return false;  // two names of at most a path's length
  std::vector<std::uint8_t> payload(headLen + 8);
  if (!ReadAt(Fd, payload.data(), static_cast<Pos>(payload.size()), 8)) return false;
  Reader h{payload.data(), headLen};
  Out.CreatedNs = h.Get<std::uint64_t>();
  Out.Length1 = h.Get<std::int64_t>();
  Out.Id1.Device = h.Get<std::uint64_t>();
  Out.Id1.Inode = h.Get<std::uint64_t>();
  Out.FileName1 = h.Name();
  Out.Length2 = h.Get<std::int64_t>();
  Out.Id2.Device = h.Get<std::uint64_t>();
  Out.Id2.Inode = h.Get<std::uint64_t>();
  Out.FileName2 = h.Name();
  std::uint64_t sum = 0;
  std::memcpy(&sum, payload.data() + headLen, 8);
  if (!h.Ok || sum != Checksum(0, payload.data(), headLen)) return false;
  if (RecordsAt) *RecordsAt = 16 + Pos{headLen};
  return true;
}

bool ForEachRecord(int Fd, const std::function<bool(const JournalRecord&)>& Each) {
  JournalHeader header;
  Pos at = 0;
  if (!ReadJournalHeader(Fd, header, &at)) return false;
  struct stat st {};
  if (::fstat(Fd, &st) != 0) RaiseLastOSError(errno);
  const Pos size = st.st_size;
  std::vector<std::uint8_t> piece;
  std::vector<std::uint8_t> sums;  // reused: a journal may hold millions of records
  JournalRecord rec;
  CachedReader cache(Fd);
  while (at + static_cast<Pos>(kRecordHead) <= size) {
    std::uint8_t head[kRecordHead];
    if (!cache.Read(head, kRecordHead, at)) break;
    const bool originals = head[0] == static_cast<std::uint8_t>(kRecordKind);
    if (!originals && head[0] != static_cast<std::uint8_t>(kWrittenKind)) break;
    std::int64_t fields[2];
    std::memcpy(fields, head + 1, sizeof fields);
    const Pos start = fields[0], count = fields[1];
    const Pos body = at + static_cast<Pos>(kRecordHead);
    const Pos stored = originals ? count : 0;
    if (start < 0 || count <= 0 || stored > size - body) break;
    const Pos blocks = CheckBlockCount(start, count);
    const Pos sumsAt = body + stored;
    if (blocks > (size - sumsAt) / 8 || sumsAt + blocks * 8 + 8 > size) break;
    // The checksum, a piece at a time: a record may be larger than the memory.
    std::uint64_t h = Checksum(0, head, kRecordHead);
    bool whole = true;
    for (Pos done = 0; done < stored && whole; done += kReadPiece) {
      const Pos n = std::min(kReadPiece, stored - done);
      piece.resize(static_cast<std::size_t>(n));
      whole = cache.Read(piece.data(), n, body + done);
      h = Checksum(h, piece.data(), piece.size());
    }
    sums.resize(static_cast<std::size_t>(blocks * 8 + 8));
    if (!whole || !cache.Read(sums.data(), static_cast<Pos>(sums.size()), sumsAt)) break;
    std::uint64_t recorded = 0;
    std::memcpy(&recorded, sums.data() + blocks * 8, 8);
    if (Checksum(h, sums.data(), static_cast<std::size_t>(blocks * 8)) != recorded) break;
    rec.Start = start;
    rec.Count = count;
    rec.HasOriginals = originals;
    rec.Offset = body;
    rec.Written.resize(static_cast<std::size_t>(blocks));
    std::memcpy(rec.Written.data(), sums.data(), static_cast<std::size_t>(blocks * 8));
    if (!Each(rec)) break;
    at = sumsAt + blocks * 8 + 8;
  }
  return true;
}

void ForEachJournal(const std::string& Folder,
                    const std::function<void(const std::string& Path, int Fd, bool Running)>& Each) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(Folder.c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string name = e->d_name;
    if (!name.ends_with(kJournalSuffix) || name.starts_with(kJournalTempPrefix)) continue;
    const std::string path = Folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    // Its program holds the lock while it runs; the test lock is let go at once.
    bool running = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
      running = errno == EWOULDBLOCK;
    else
      ::flock(fd, LOCK_UN);
    try {
      Each(path, fd, running);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
  }
}

bool ReadJournal(const std::string& Path, AbandonedJournal& Out, bool Records) {
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct Closer {
    int Fd;
    ~Closer() { ::close(Fd); }
  } closer{fd};
  if (!ReadJournalHeader(fd, Out.Header)) return false;
  Out.Path = Path;
  Out.Spans.clear();
  if (Records)
    ForEachRecord(fd, [&](const JournalRecord& R) {
      if (R.HasOriginals) Out.Spans.push_back({R.Start, R.Count, R.Offset});
      return true;
    });
  return true;
}

}  // namespace mirvanta

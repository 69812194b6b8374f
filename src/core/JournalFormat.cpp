/*
 * Reads and writes the journal's on-disk form. A header holds the magic, the payload length, the
 * payload and its checksum. Each record holds a kind byte, varint piece heads (each optionally
 * followed by original bytes), a zero byte, one 8-byte sum per group and a checksum of it all.
 * ForEachRecord walks records through PieceWalk over a CachedReader, recounting groups by
 * CellStart/CellEnd split at the header's Length1, and stops at the first record that is torn or
 * fails its checksum. ForEachJournal lists journal files and tells running ones by their lock;
 * ReadJournal collects the spans of original bytes.
 */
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

// The four bytes every header starts with; ReadJournalHeader rejects a file without them.
constexpr char kMagic[4] = {'M', 'V', 'J', '3'};

// R must lie in 1..63, as every caller's constant does; 0 would shift by 64.
std::uint64_t Rotl(std::uint64_t X, int R) { return X << R | X >> (64 - R); }

// Appends Value's bytes in the host's byte order, the order Reader's memcpy reads them back in.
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
  // A uint32 length, then that many bytes; a length beyond what is left fails instead of reading
  // past the buffer.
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

// True only when all Count bytes came back, so a file ending early reads as a failure.
bool ReadAt(int Fd, void* Out, Pos Count, Pos At) { return ReadUpTo(Fd, Out, Count, At) == Count; }

// Serves reads from one window of up to 1 MiB, refilled from At whenever the request falls outside
// it. Returns null when Count exceeds the window or the file ends first: At 5, Count 20 in a
// 15-byte file reads 10 bytes, and 10 < 20 gives null.
const std::uint8_t* CachedReader::Peek(Pos At, Pos Count) {
  constexpr Pos kWindow = Pos{1} << 20;
  if (Count > kWindow) return nullptr;
  if (At < Start || At + Count > Start + static_cast<Pos>(Window.size())) {
    Window.resize(static_cast<std::size_t>(kWindow));
    const Pos got = ReadUpTo(Fd, Window.data(), kWindow, At);
    Window.resize(static_cast<std::size_t>(got));
    Start = At;
    if (got < Count) return nullptr;
  }
  return Window.data() + (At - Start);
}

bool CachedReader::Read(void* Out, Pos Count, Pos At) {
  // Requests larger than the window bypass it.
  if (Count > (Pos{1} << 20)) return ReadAt(Fd, Out, Count, At);
  const std::uint8_t* p = Peek(At, Count);
  if (!p) return false;
  std::memcpy(Out, p, static_cast<std::size_t>(Count));
  return true;
}

// Four 64-bit lanes take 32-byte blocks, a byte loop takes the tail, and the length is mixed in
// last. Callers chain it, passing the previous result as Seed, so the value depends on where the
// slices fall: writer and reader both slice every record by kRecordPiece from its start.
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

namespace {

// Seven bits per byte, lowest first, the high bit meaning more follows: 300 becomes 0xAC 0x02.
void PutVarint(std::vector<std::uint8_t>& Out, std::uint64_t V) {
  while (V >= 0x80) {
    Out.push_back(static_cast<std::uint8_t>(V | 0x80));
    V >>= 7;
  }
  Out.push_back(static_cast<std::uint8_t>(V));
}

// False when the input ends before a byte without the high bit, or after ten bytes.
bool GetVarint(const std::uint8_t*& P, const std::uint8_t* End, std::uint64_t& V) {
  V = 0;
  for (int shift = 0; shift < 64 && P < End; shift += 7) {
    const std::uint8_t b = *P++;
    V |= std::uint64_t{b & 0x7Fu} << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

}  // namespace

// Bit 0 means originals follow, bit 1 marks a new group, bits 2-4 hold a count of 1..7 (0 means a
// second varint carries it), and bits 5 and up hold the zigzagged gap (3 gives 6, -3 gives 5). Gap
// 0, Count 4, originals, no new group: 0<<5 | 4<<2 | 0 | 1 = 17, plus 1 gives the single byte 18.
void PutPieceHead(std::vector<std::uint8_t>& Out, Pos Gap, Pos Count, bool NewGroup, bool Originals) {
  const std::uint64_t zigzag = Gap >= 0 ? std::uint64_t(Gap) << 1 : (std::uint64_t(-Gap) << 1) - 1;
  const std::uint64_t code = Count < 8 ? static_cast<std::uint64_t>(Count) : 0;
  // One more, so that no head is the zero byte that ends the pieces.
  PutVarint(Out, (zigzag << 5 | code << 2 | std::uint64_t{NewGroup} << 1 | std::uint64_t{Originals}) + 1);
  if (code == 0) PutVarint(Out, static_cast<std::uint64_t>(Count));
}

// Undoes PutPieceHead. A zigzag of 2^62 or more is refused so the gap fits in Pos, and odd values
// decode negative (5 gives -(6>>1) = -3). A count from the second varint must be at least 8, since
// smaller ones would have used the code.
bool GetPieceHead(const std::uint8_t*& P, const std::uint8_t* End, PieceHead& Out) {
  std::uint64_t v = 0;
  if (!GetVarint(P, End, v) || v-- == 0) return false;  // zero: the record's last piece is behind
  Out.Originals = v & 1;
  Out.NewGroup = v >> 1 & 1;
  std::uint64_t count = v >> 2 & 7;
  const std::uint64_t zigzag = v >> 5;
  if (zigzag >> 62) return false;
  Out.Gap = zigzag & 1 ? -static_cast<Pos>((zigzag + 1) >> 1) : static_cast<Pos>(zigzag >> 1);
  if (count == 0 && (!GetVarint(P, End, count) || count < 8 || count >> 62)) return false;
  Out.Count = static_cast<Pos>(count);
  return true;
}

// Asks for 20 bytes and shrinks the request until it fits before the file's end, so a head close
// to the end still reads. At moves only on success, so after a false it rests on the byte that
// stopped the walk, such as the record's zero terminator. Start is the previous piece's end plus
// the gap, and OriginalAt is -1 when no original bytes follow.
bool PieceWalk::Next(JournalPiece& Out) {
  // A head is at most two varints of ten bytes.
  const std::uint8_t* p = Journal.Peek(At, 20);
  Pos avail = 20;
  while (!p && avail > 1) p = Journal.Peek(At, --avail);
  if (!p) return false;
  const std::uint8_t* q = p;
  PieceHead h;
  if (!GetPieceHead(q, p + avail, h)) return false;
  At += q - p;
  Out.Start = Prev + h.Gap;
  Out.Count = h.Count;
  Out.NewGroup = h.NewGroup;
  Out.OriginalAt = h.Originals ? At : -1;
  if (Out.Start < 0) return false;
  if (h.Originals) At += h.Count;
  Prev = Out.Start + Out.Count;
  return true;
}

// Magic, uint32 payload length, payload, then the payload's checksum: 16 bytes around the payload,
// which is where ReadJournalHeader puts the first record. The field order must match that reader.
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
  Put<std::int64_t>(payload, H.Extended1);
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
  // Payload and checksum come in one read from offset 8; Reader is bounded by headLen so the names
  // cannot run into the sum.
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
  Out.Extended1 = h.Get<std::int64_t>();
  std::uint64_t sum = 0;
  std::memcpy(&sum, payload.data() + headLen, 8);
  if (!h.Ok || sum != Checksum(0, payload.data(), headLen)) return false;
  if (RecordsAt) *RecordsAt = 16 + Pos{headLen};
  return true;
}

// False only when the header does not read. A record that is torn, fails its checksum or is
// refused by Each ends the walk, and the result is still true.
bool ForEachRecord(int Fd, const std::function<bool(const JournalRecord&)>& Each,
                   JournalHeader* Header) {
  JournalHeader header;
  Pos at = 0;
  if (!ReadJournalHeader(Fd, header, &at)) return false;
  if (Header) *Header = header;
  const Pos split = header.Length1;
  CachedReader cache(Fd);
  CachedReader whole(Fd);  // the checksum's own reads, apart from the walk's
  while (true) {
    const std::uint8_t* kind = cache.Peek(at, 1);
    if (!kind || *kind != static_cast<std::uint8_t>(kStepKind)) break;
    // The groups, counted as the writer counts them.
    PieceWalk walk(cache, at);
    JournalPiece p;
    Pos groups = 0, cell = -1;
    bool bad = false;
    while (walk.Next(p)) {
      // Keeps Start + Count below 2^62 so the cell loop and later sums cannot overflow.
      if (p.Count <= 0 || p.Start > (Pos{1} << 62) - p.Count) {
        bad = true;
        break;
      }
      // Counts a group at each cell change and at the first byte of a NewGroup piece, exactly
      // where the writer's EndGroup closes one; a different count misplaces the sums.
      for (Pos from = p.Start; from < p.Start + p.Count;) {
        const Pos c = CellStart(from, split);
        if (c != cell || (p.NewGroup && from == p.Start)) ++groups;
        cell = c;
        from = CellEnd(from, p.Start + p.Count, split);
      }
    }
    const std::uint8_t* end = cache.Peek(walk.End(), 1);
    if (bad || !end || *end != 0) break;
    const Pos sumsAt = walk.End() + 1;
    const Pos recordEnd = sumsAt + groups * 8;
    // The checksum, a piece at a time: a record may be larger than the memory.
    std::uint64_t h = 0;
    bool whole_ = true;
    for (Pos from = at; from < recordEnd && whole_; from += kRecordPiece) {
      const Pos n = std::min(kRecordPiece, recordEnd - from);
      const std::uint8_t* bytes = whole.Peek(from, n);
      whole_ = bytes != nullptr;
      if (whole_) h = Checksum(h, bytes, static_cast<std::size_t>(n));
    }
    std::uint64_t recorded = 0;
    if (!whole_ || !whole.Read(&recorded, 8, recordEnd) || recorded != h) break;
    if (!Each({at, sumsAt, groups})) break;
    at = recordEnd + 8;
  }
  return true;
}

void ForEachJournal(const std::string& Folder,
                    const std::function<void(const std::string& Path, int Fd, bool Running)>& Each) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(Folder.c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string name = e->d_name;
    // Names under construction are skipped, as are files that are not journals.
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

// The header is read again inside ForEachRecord; Closer closes fd on every return.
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
  if (Records) {
    CachedReader cache(fd);
    ForEachRecord(fd, [&](const JournalRecord& R) {
      PieceWalk walk(cache, R.At);
      JournalPiece p;
      while (walk.Next(p))
        if (p.OriginalAt >= 0) Out.Spans.push_back({{p.Start, p.Count}, p.OriginalAt});
      return true;
    });
  }
  return true;
}

}  // namespace mirvanta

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
#include "platform/EInOutError.h"
#include "platform/PathText.h"

namespace mirvanta {

namespace {

constexpr char kMagic[4] = {'M', 'V', 'J', '1'};
constexpr char kRecord = 'R';
// Below this much pending the bytes wait for the sync; above, they go out at once so
// a bulk command's journal never sits in memory twice over.
constexpr std::size_t kFlushAt = std::size_t{8} << 20;

// A checksum that tells a torn record from a whole one, at memory speed: the journal
// of a bulk command holds as many bytes as the command writes.
std::uint64_t Rotl(std::uint64_t X, int R) { return X << R | X >> (64 - R); }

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

// A record: its kind, start, length and range count, then its bytes.
constexpr std::size_t kRecordHead = 1 + 3 * sizeof(std::int64_t);

template <class T>
void Put(std::vector<std::uint8_t>& Out, T Value) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&Value);
  Out.insert(Out.end(), p, p + sizeof(T));
}

void PutName(std::vector<std::uint8_t>& Out, const std::string& Name) {
  Put<std::uint32_t>(Out, static_cast<std::uint32_t>(Name.size()));
  Out.insert(Out.end(), Name.begin(), Name.end());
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

void MakeFolder(const std::string& Path) {
  // Each missing parent in turn; only the last is ours and private.
  for (std::size_t at = 1; at <= Path.size(); ++at) {
    if (at != Path.size() && Path[at] != '/') continue;
    const std::string part = Path.substr(0, at);
    if (::mkdir(part.c_str(), at == Path.size() ? 0700 : 0755) != 0 && errno != EEXIST)
      RaiseLastOSError(errno);
  }
}

}  // namespace

std::string JournalFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + "/mirvanta";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : "/tmp") + "/.local/state/mirvanta";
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
  } catch (const EInOutError& e) {
    // Without a journal nothing may change: say where it could not be written.
    throw EInOutError(e.ErrorCode, std::string(texts::kJournalFailedBefore) + JournalFolder() +
                                       texts::kJournalFailedAfter + e.what());
  }
}

void UndoJournal::Create(const JournalHeader& H) {
  Abandon();
  const std::string folder = JournalFolder();
  MakeFolder(folder);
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
    std::vector<std::uint8_t> payload;
    Put<std::uint64_t>(payload, H.CreatedNs);
    Put<std::int64_t>(payload, H.Length1);
    Put<std::uint64_t>(payload, H.Id1.Device);
    Put<std::uint64_t>(payload, H.Id1.Inode);
    PutName(payload, H.FileName1);
    Put<std::int64_t>(payload, H.Length2);
    Put<std::uint64_t>(payload, H.Id2.Device);
    Put<std::uint64_t>(payload, H.Id2.Inode);
    PutName(payload, H.FileName2);
    std::vector<std::uint8_t> head(kMagic, kMagic + 4);
    Put<std::uint32_t>(head, static_cast<std::uint32_t>(payload.size()));
    head.insert(head.end(), payload.begin(), payload.end());
    Put<std::uint64_t>(head, Checksum(0, payload.data(), payload.size()));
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

void UndoJournal::Add(Pos Start, const std::uint8_t* Original, Pos Count, Pos Ranges) {
  if (!Active() || Count <= 0) return;
  std::uint8_t head[kRecordHead];
  head[0] = static_cast<std::uint8_t>(kRecord);
  const std::int64_t fields[3] = {Start, Count, Ranges};
  std::memcpy(head + 1, fields, sizeof fields);
  const std::uint64_t sum =
      Checksum(Checksum(0, head, kRecordHead), Original, static_cast<std::size_t>(Count));
  const auto* tail = reinterpret_cast<const std::uint8_t*>(&sum);
  if (static_cast<std::size_t>(Count) < kFlushAt) {
    Pending.insert(Pending.end(), head, head + kRecordHead);
    Pending.insert(Pending.end(), Original, Original + Count);
    Pending.insert(Pending.end(), tail, tail + sizeof sum);
    if (Pending.size() >= kFlushAt) Flush();
    return;
  }
  // A large record goes out from the caller's bytes, never copied whole.
  Flush();
  File.Seek(End);
  File.WriteExact(head, kRecordHead);
  File.WriteExact(Original, Count);
  File.WriteExact(tail, sizeof sum);
  End += static_cast<Pos>(kRecordHead + sizeof sum) + Count;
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
  } catch (...) {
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
    throw;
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

bool ReadJournal(const std::string& Path, AbandonedJournal& Out, bool Records) {
  ByteFile f;
  if (!f.OpenReadOnly(Path)) return false;
  const Pos size = f.Size();
  if (size < 16) return false;
  // The header alone first: its length is in its first 8 bytes.
  std::vector<std::uint8_t>& all = Out.Bytes;
  all.resize(8);
  f.Seek(0);
  f.ReadExact(all.data(), 8);
  Reader r{all.data() + 4, 4};
  const auto headLen = r.Get<std::uint32_t>();
  if (std::memcmp(all.data(), kMagic, 4) != 0 || 16 + Pos{headLen} > size) return false;
  all.resize(static_cast<std::size_t>(Records ? size : 16 + Pos{headLen}));
  f.ReadExact(all.data() + 8, static_cast<Pos>(all.size()) - 8);
  const std::uint8_t* payload = all.data() + 8;
  Reader h{payload, headLen};
  JournalHeader& H = Out.Header;
  H.CreatedNs = h.Get<std::uint64_t>();
  H.Length1 = h.Get<std::int64_t>();
  H.Id1.Device = h.Get<std::uint64_t>();
  H.Id1.Inode = h.Get<std::uint64_t>();
  H.FileName1 = h.Name();
  H.Length2 = h.Get<std::int64_t>();
  H.Id2.Device = h.Get<std::uint64_t>();
  H.Id2.Inode = h.Get<std::uint64_t>();
  H.FileName2 = h.Name();
  r = Reader{payload + headLen, all.size() - 8 - headLen};
  const auto sum = r.Get<std::uint64_t>();
  if (!h.Ok || sum != Checksum(0, payload, headLen)) return false;
  Out.Path = Path;
  Out.Spans.clear();
  // Records up to the first torn one: a record is synced before its bytes are
  // written over file 1, so nothing after a torn record ever reached the file.
  while (r.Left > 0) {
    const std::uint8_t* rec = r.P;
    if (r.Get<std::uint8_t>() != kRecord) break;
    const auto start = r.Get<std::int64_t>();
    const auto count = r.Get<std::int64_t>();
    const auto ranges = r.Get<std::int64_t>();
    if (!r.Ok || start < 0 || count <= 0 || static_cast<std::uint64_t>(count) + 8 > r.Left) break;
    const std::uint8_t* bytes = r.P;
    r.P += count;
    r.Left -= static_cast<std::size_t>(count);
    const std::uint64_t sum =
        Checksum(Checksum(0, rec, kRecordHead), bytes, static_cast<std::size_t>(count));
    if (r.Get<std::uint64_t>() != sum) break;
    Out.Spans.push_back({start, ranges, static_cast<std::size_t>(bytes - all.data()), count});
  }
  return true;
}

}  // namespace mirvanta

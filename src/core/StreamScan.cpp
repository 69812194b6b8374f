#include "core/StreamScan.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/PatchedFile.h"
#include "core/Prefault.h"
#include "core/Walk.h"
#include "platform/Checksum.h"

namespace mirvanta {

namespace {

// Small enough that both windows stay in the processor's cache while they are
// compared (at 512 KiB the compares already waited on memory): the files are then
// read about as fast as `cat` reads them.
constexpr Pos kDefaultWindow = Pos{256} << 10;
constexpr Pos kMargin = 16;  // the heads reach 2 bytes before and 15 after a range's start
Pos gWindow = kDefaultWindow;
// How far the store and the range table are made resident ahead of the walk. A
// window at every other byte differing adds 10 MiB of ranges; more ahead than that
// would only raise the peak. The store is reserved for the whole file but seldom
// fills it, and what was made ready past its end still counts in the peak: it stays
// a few windows ahead.
constexpr std::size_t kStoreAhead = std::size_t{4} << 20;
constexpr std::size_t kTableAhead = std::size_t{48} << 20;

// Address space for Count selection marks, reserved so that they never move while
// they are made resident; false where it is refused (the marks come later).
bool ReserveMarks(std::vector<std::uint8_t>& Marks, std::size_t Count) {
  Marks.clear();
  try {
    Marks.reserve(Count);
  } catch (const std::exception&) {
    return false;
  }
  return Marks.capacity() >= Count;
}

// No range of the new table selected; the marks' memory is ready by now.
void FreshMarks(ComparisonState& S) {
  S.Selected.assign(S.Ranges.size(), 0);
  S.SelectedCount = 0;
  ++S.SelectionChanges;
}

// The store grows to the sum of the range lengths, at most FileLength: reserve
// that address space once (only touched pages become memory) so it never moves.
void ReserveStore(std::vector<std::uint8_t>& Store, Pos FileLength) {
  Store.clear();
  try {
    Store.reserve(static_cast<std::size_t>(FileLength));
  } catch (const std::bad_alloc&) {
    return;  // grows as needed instead
  }
  AdviseLargePages(Store.data(), Store.capacity());
}

// A file of the pair as the scan reads it: a patched result reads through Patched,
// its file 1 parts from file 1's bytes of the same window.
struct FileSide {
  const ByteFile& File;
  Pos Physical;
  const PatchedResult* Patched = nullptr;
};

// Reads [Begin, End) of the side's file into Out (File1Bytes: file 1's bytes from
// Begin on, for a patched result). A file shorter than the common length (opened
// read-only, so never extended) reads as zero bytes from Physical on; a file cut
// below Physical meanwhile still fails with a short read.
void ReadPadded(const FileSide& Side, std::uint8_t* Out, Pos Begin, Pos End,
                const std::uint8_t* File1Bytes = nullptr) {
  const Pos stored = std::clamp<Pos>(Side.Physical, Begin, End);
  if (stored > Begin) {
    if (Side.Patched)
      Side.Patched->ReadAt(File1Bytes, Side.File, Begin, Out, stored - Begin);
    else
      Side.File.ReadExactAt(Out, stored - Begin, Begin);
  }
  std::fill(Out + (stored - Begin), Out + (End - Begin), std::uint8_t{0});
}

// The file cut into windows; each window is read with a little of its neighbours,
// for the heads.
struct WindowPlan {
  Pos N, Window;
  Pos Count() const { return (N + Window - 1) / Window; }
  Pos From(Pos K) const { return K * Window; }
  Pos To(Pos K) const { return std::min(N, (K + 1) * Window); }
  Pos ReadBegin(Pos K) const { return std::max<Pos>(0, From(K) - kMargin); }
  Pos ReadEnd(Pos K) const { return std::min(N, To(K) + kMargin); }
  std::size_t BufferBytes() const { return static_cast<std::size_t>(Window + 2 * kMargin); }
};

// Window K of both files into A and B (Plan.BufferBytes() each).
void ReadWindow(const WindowPlan& Plan, const FileSide& Side1, const FileSide& Side2, Pos K,
                std::uint8_t* A, std::uint8_t* B) {
  ReadPadded(Side1, A, Plan.ReadBegin(K), Plan.ReadEnd(K));
  ReadPadded(Side2, B, Plan.ReadBegin(K), Plan.ReadEnd(K), A);
}

// The CRC32 of each file's own bytes in window K: none past its end on disk.
struct WindowSums {
  std::uint32_t Crc1 = 0, Crc2 = 0;
};

Pos OwnBytes(const WindowPlan& Plan, const FileSide& Side, Pos K) {
  return std::max<Pos>(0, std::min(Plan.To(K), Side.Physical) - Plan.From(K));
}

// Which files a scan sums.
struct Summing {
  bool One = false, Two = false;
  explicit operator bool() const { return One || Two; }
};

// A sparse pair's file 2 is summed from file 1's sum and the few blocks where the
// two differ, at a cost of its own for each run of differing blocks: past these
// many runs, or differing blocks, summing file 2's bytes costs less.
constexpr Pos kMostDifferenceRuns = 4;
constexpr Pos kMostDifferenceBlocks = 64;

// File 2's CRC32 over [Skip, Skip + Own) of a window, from file 1's and the XOR of
// the blocks Differs marks there; nothing when that would cost more.
std::optional<std::uint32_t> Crc2ByDifference(std::uint32_t Crc1, const std::uint8_t* A, const std::uint8_t* B,
                                              Pos Skip, Pos Own, const std::uint64_t* Differs) {
  const Pos end = Skip + Own, blocks = (end + 63) / 64;
  const auto marked = [&](Pos J) { return (Differs[J >> 6] >> (J & 63)) & 1; };
  Pos runs = 0, marks = 0;
  std::uint64_t carry = 0;
  for (Pos w = 0; w < (blocks + 63) / 64; ++w) {
    std::uint64_t bits = Differs[w];
    if (blocks - 64 * w < 64) bits &= (std::uint64_t{1} << (blocks - 64 * w)) - 1;
    runs += std::popcount(bits & ~((bits << 1) | carry));
    marks += std::popcount(bits);
    carry = bits >> 63;
    if (runs > kMostDifferenceRuns || marks > kMostDifferenceBlocks) return std::nullopt;
  }
  DifferenceCrc difference;
  std::uint8_t x[64 * kMostDifferenceBlocks];
  for (Pos j = Skip / 64; j < blocks;) {
    if (!marked(j)) {
      ++j;
      continue;
    }
    Pos e = j;
    while (e < blocks && marked(e)) ++e;
    const Pos from = std::max(Skip, 64 * j), to = std::min(end, 64 * e);
    for (Pos i = from; i < to; ++i) x[i - from] = A[i] ^ B[i];
    if (to > from) difference.Add(from - Skip, x, to - from);
    j = e;
  }
  return Crc1 ^ difference.Over(Own);
}

// Differs, when given, marks the window's differing blocks from its first byte read.
WindowSums SumWindow(const WindowPlan& Plan, const FileSide& Side1, const FileSide& Side2, Pos K,
                     const std::uint8_t* A, const std::uint8_t* B, Summing Which,
                     const std::uint64_t* Differs = nullptr) {
  const Pos skip = Plan.From(K) - Plan.ReadBegin(K);
  const Pos own1 = OwnBytes(Plan, Side1, K), own2 = OwnBytes(Plan, Side2, K);
  WindowSums w;
  if (Which.One) w.Crc1 = SumCrc32(0, A + skip, static_cast<std::size_t>(own1));
  if (!Which.Two) return w;
  std::optional<std::uint32_t> derived;
  if (Which.One && Differs && own1 == own2) derived = Crc2ByDifference(w.Crc1, A, B, skip, own1, Differs);
  w.Crc2 = derived ? *derived : SumCrc32(0, B + skip, static_cast<std::size_t>(own2));
  return w;
}

// Joins the windows' sums in file order.
void JoinSums(ScanExtras& S, const WindowPlan& Plan, const FileSide& Side1,
              const FileSide& Side2, Pos K, WindowSums W) {
  if (S.SumFile1) S.Crc1 = JoinCrc32(S.Crc1, W.Crc1, OwnBytes(Plan, Side1, K));
  if (S.SumFile2) S.Crc2 = JoinCrc32(S.Crc2, W.Crc2, OwnBytes(Plan, Side2, K));
}

// Both files read at once: a second thread reads windows ahead of the walk while
// the calling thread reads the ones the other has not taken yet, and walks. Whoever
// reads a window reads it from both files and marks where they differ while the
// bytes are in its own cache, so that the walk passes over equal blocks unread.
// Only the calling thread walks and reports; a failure of the other thread is
// carried over and raised at the window where reading in turn would have met it
// (in a window, file 1 before file 2).
class AheadReaders {
 public:
  static constexpr Pos kSlots = 8;  // windows read and not yet walked

  struct Window {
    const std::uint8_t *A, *B;
    const std::uint64_t *Differs, *AllDiffer;
    WindowSums Sums;  // when summing
  };

  // Whoever reads a window also sums the CRC32s asked for while the bytes are fresh.
  AheadReaders(const WindowPlan& Plan, FileSide Side1, FileSide Side2, Summing Sum)
      : Plan(Plan),
        Side1(Side1),
        Side2(Side2),
        Sum(Sum),
        Words(DifferWords(Plan.BufferBytes())),
        Buffers(kSlots * 2 * Plan.BufferBytes()) {
    for (Pos k = 0; k < kSlots; ++k) {
      Slot& s = Slots[k];
      s.Bytes = Buffers.Data() + static_cast<std::size_t>(k) * 2 * Plan.BufferBytes();
      s.Differs.reset(new std::uint64_t[Words]);
      s.AllDiffer.reset(new std::uint64_t[Words]);
    }
  }
  AheadReaders(const AheadReaders&) = delete;
  AheadReaders& operator=(const AheadReaders&) = delete;
  ~AheadReaders() {
    {
      std::lock_guard lock(M);
      Stop = true;
    }
    SpaceFree.notify_all();
    if (Helper.joinable()) Helper.join();
  }

  // False when no thread can be had.
  bool Start() {
    try {
      Helper = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  // Window K, or the failure met there. While the other thread still reads it,
  // the calling thread reads the next windows no one has taken yet.
  Window Get(Pos K) {
    Slot& s = SlotOf(K);
    std::unique_lock lock(M);
    while (s.Window != K && !s.Error) {
      if (NextToRead < Plan.Count() && NextToRead < Consumed + kSlots && !Stop) {
        const Pos k = NextToRead++;
        lock.unlock();
        FillOrKeepError(k);
        lock.lock();
      } else {
        DataReady.wait(lock);
      }
    }
    if (s.Error) std::rethrow_exception(s.Error);
    return {s.Bytes, s.Bytes + Plan.BufferBytes(), s.Differs.get(), s.AllDiffer.get(), s.Sums};
  }

  // Window K is walked: its slot may be filled again.
  void Done(Pos K) {
    bool wake;
    {
      std::lock_guard lock(M);
      Consumed = K + 1;
      wake = HelperWaits && NextToRead < Consumed + kSlots / 2;
    }
    if (wake) SpaceFree.notify_one();
  }

 private:
  struct Slot {
    std::uint8_t* Bytes = nullptr;  // file 1's window, then file 2's, in Buffers
    std::unique_ptr<std::uint64_t[]> Differs, AllDiffer;
    Pos Window = -1;  // which window the slot holds
    std::exception_ptr Error;
    WindowSums Sums;
  };

  Slot& SlotOf(Pos K) { return Slots[K % kSlots]; }

  void Fill(Slot& S, Pos K) {
    std::uint8_t* a = S.Bytes;
    std::uint8_t* b = a + Plan.BufferBytes();
    ReadWindow(Plan, Side1, Side2, K, a, b);
    MarkDifferences(a, b, Plan.ReadEnd(K) - Plan.ReadBegin(K), S.Differs.get(), S.AllDiffer.get());
    if (Sum) S.Sums = SumWindow(Plan, Side1, Side2, K, a, b, Sum, S.Differs.get());
  }

  // Reads window K into its slot; a failure waits there until the walk reaches K.
  void FillOrKeepError(Pos K) {
    Slot& s = SlotOf(K);
    std::exception_ptr error;
    try {
      Fill(s, K);
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(M);
      if (error) {
        s.Error = error;
        Stop = true;  // reads past a failure are never needed
      } else {
        s.Window = K;
      }
    }
    DataReady.notify_one();
  }

  void Run() {
    for (;;) {
      Pos k;
      {
        std::unique_lock lock(M);
        // Once the ring is full, wait until half of it is free again: fewer wake-ups.
        if (NextToRead >= Consumed + kSlots) {
          HelperWaits = true;
          SpaceFree.wait(lock, [&] { return Stop || NextToRead < Consumed + kSlots / 2; });
          HelperWaits = false;
        }
        if (Stop || NextToRead >= Plan.Count()) return;
        k = NextToRead++;
      }
      FillOrKeepError(k);
    }
  }

  const WindowPlan Plan;
  const FileSide Side1, Side2;
  const Summing Sum;
  const std::size_t Words;
  LargePageBlock Buffers;  // the slots' bytes
  Slot Slots[kSlots];
  std::thread Helper;
  std::mutex M;
  std::condition_variable DataReady, SpaceFree;
  Pos NextToRead = 0, Consumed = 0;
  bool Stop = false, HelperWaits = false;
};

// Calls the progress report about every 32 MiB walked, and at the end.
class ProgressReports {
 public:
  ProgressReports(const ComparisonState& S, Pos Window)
      : Report(S.OnLoadProgress), N(S.FileLength), Every(std::max<Pos>(Window, Pos{32} << 20)),
        Next(Every) {
    if (Report) Report(0, N);
  }
  void Walked(Pos To) {
    if (Report && (To >= Next || To == N)) {
      Report(To, N);
      Next = To + Every;
    }
  }

 private:
  const LoadProgress& Report;
  Pos N, Every, Next;
};

}  // namespace

void SetScanWindow(Pos Bytes) { gWindow = Bytes <= 0 ? kDefaultWindow : Bytes; }

void ScanFiles(ComparisonState& S) {
  ScanExtras none;
  ScanFiles(S, none);
}

void ScanFiles(ComparisonState& S, ScanExtras& Extras) {
  const Pos n = S.FileLength;
  S.Buffer2.clear();
  S.Buffer2.shrink_to_fit();
  S.Buffer1.clear();
  if (Extras.KeepSavedBytes) ReserveStore(S.Buffer1, n);
  Extras.Crc1 = Extras.Crc2 = 0;
  const Summing sum{Extras.SumFile1, Extras.SumFile2};
  ::posix_fadvise(S.File1.Handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
  ::posix_fadvise(S.File2.Handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
  // Taken once: a file that shrinks later fails its read instead of reading as zeros.
  const FileSide side1{S.File1, S.File1.Size()}, side2{S.File2, S.File2.Size(), S.Patched.get()};

  const WindowPlan plan{n, std::min(gWindow, std::max<Pos>(n, 1))};
  Extras.File2Bytes.clear();
  const bool file2 = !Extras.KeepSavedBytes && Extras.KeepFile2Bytes;
  const KeptBytes keep = Extras.KeepSavedBytes ? KeptBytes::File1 : file2 ? KeptBytes::File2 : KeptBytes::None;
  DifferenceWalker walker(n, S.ChanceMatchLimit, file2 ? Extras.File2Bytes : S.Buffer1, S.Ranges, keep,
                          file2 ? kMostFile2Bytes : std::numeric_limits<Pos>::max());
  walker.SetSink(S.OnRangesFound);
  ProgressReports progress(S, plan.Window);

  if (plan.Count() > 1) {
    AheadReaders readers(plan, side1, side2, sum);
    if (readers.Start()) {
      // Only memory reserved whole stays in place for the other threads: the store
      // and the range table, each made resident ahead of the walk.
      std::optional<Prefault> store, table;
      if (Extras.KeepSavedBytes && S.Buffer1.capacity() >= static_cast<std::size_t>(n))
        store.emplace(S.Buffer1.data(), S.Buffer1.capacity(), kStoreAhead);
      const RangeTable& found = walker.Table();
      if (found.Reserved()) table.emplace(found.Reserved(), found.ReservedBytes(), kTableAhead);
      // A pair that can be changed gets its selection marks (one byte a range) made
      // resident beside the table, so the first click after a huge load does not
      // wait for fresh pages.
      std::optional<Prefault> marks;
      if (Extras.KeepSavedBytes && found.Reserved() && ReserveMarks(S.Selected, found.ReservedBytes() / sizeof(TRange)))
        marks.emplace(S.Selected.data(), S.Selected.capacity(), kTableAhead / sizeof(TRange));
      for (Pos k = 0; k < plan.Count(); ++k) {
        const AheadReaders::Window w = readers.Get(k);
        walker.Walk(w.A, w.B, plan.ReadBegin(k), plan.From(k), plan.To(k), w.Differs, w.AllDiffer);
        readers.Done(k);
        if (sum) JoinSums(Extras, plan, side1, side2, k, w.Sums);
        if (store) store->Grown(S.Buffer1.size());
        if (table) table->Grown(found.UsedBytes());
        if (marks) marks->Grown(found.Size());
        progress.Walked(plan.To(k));
      }
      walker.Finish();
      if (store) store->Finish(S.Buffer1.size());
      if (table) table->Finish(found.UsedBytes());
      if (marks) {
        marks->Finish(S.Ranges.size());
        FreshMarks(S);
      }
      return;
    }
  }

  // One window, or no thread to be had: the files are read in turn.
  const std::unique_ptr<std::uint8_t[]> a(new std::uint8_t[plan.BufferBytes()]);
  const std::unique_ptr<std::uint8_t[]> b(new std::uint8_t[plan.BufferBytes()]);
  for (Pos k = 0; k < plan.Count(); ++k) {
    ReadWindow(plan, side1, side2, k, a.get(), b.get());
    if (sum) JoinSums(Extras, plan, side1, side2, k, SumWindow(plan, side1, side2, k, a.get(), b.get(), sum));
    walker.Walk(a.get(), b.get(), plan.ReadBegin(k), plan.From(k), plan.To(k));
    progress.Walked(plan.To(k));
  }
  walker.Finish();
  if (Extras.KeepSavedBytes) FreshMarks(S);
}

}  // namespace mirvanta

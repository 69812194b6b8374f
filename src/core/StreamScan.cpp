#include "core/StreamScan.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <optional>

#include "core/PatchedFile.h"
#include "core/Prefault.h"
#include "core/StreamScanParts.h"
#include "core/Walk.h"
#include "platform/Checksum.h"

namespace mirvanta {

namespace {

using namespace scan;

// Small enough that both windows stay in the processor's cache while they are
// compared (at 512 KiB the compares already waited on memory): the files are then
// read about as fast as `cat` reads them.
constexpr Pos kDefaultWindow = Pos{256} << 10;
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


// Joins the windows' sums in file order.
void JoinSums(ScanExtras& S, const WindowPlan& Plan, const FileSide& Side1,
              const FileSide& Side2, Pos K, WindowSums W) {
  if (S.SumFile1) S.Crc1 = JoinCrc32(S.Crc1, W.Crc1, OwnBytes(Plan, Side1, K));
  if (S.SumFile2) S.Crc2 = JoinCrc32(S.Crc2, W.Crc2, OwnBytes(Plan, Side2, K));
}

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

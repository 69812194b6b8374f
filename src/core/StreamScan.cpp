#include "core/StreamScan.h"

#include <fcntl.h>

#include <algorithm>
#include <memory>

#include "core/Walk.h"

namespace mirvanta {

namespace {

// Small enough that both windows stay in the processor's cache while they are
// compared: the files are then read about as fast as `cat` reads them.
constexpr Pos kDefaultWindow = Pos{512} << 10;
constexpr Pos kMargin = 16;  // the heads reach 2 bytes before and 15 after a range's start
Pos gWindow = kDefaultWindow;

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

// Reads [Begin, End) of File into Out. A file shorter than the common length
// (opened read-only, so never extended) reads as zero bytes from Physical on;
// a file cut below Physical meanwhile still fails with a short read.
void ReadPadded(ByteFile& File, Pos Physical, std::uint8_t* Out, Pos Begin, Pos End) {
  const Pos stored = std::clamp<Pos>(Physical, Begin, End);
  if (stored > Begin) {
    File.Seek(Begin);
    File.ReadExact(Out, stored - Begin);
  }
  std::fill(Out + (stored - Begin), Out + (End - Begin), std::uint8_t{0});
}

}  // namespace

void SetScanWindow(Pos Bytes) { gWindow = Bytes <= 0 ? kDefaultWindow : Bytes; }

void ScanFiles(ComparisonState& S) {
  const Pos n = S.FileLength;
  S.Buffer2.clear();
  S.Buffer2.shrink_to_fit();
  ReserveStore(S.Buffer1, n);
  ::posix_fadvise(S.File1.Handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
  ::posix_fadvise(S.File2.Handle(), 0, 0, POSIX_FADV_SEQUENTIAL);

  // Taken once: a file that shrinks later fails its read instead of reading as zeros.
  const Pos physical1 = S.File1.Size(), physical2 = S.File2.Size();
  const Pos window = std::min(gWindow, std::max<Pos>(n, 1));
  const auto bufferSize = static_cast<std::size_t>(window + 2 * kMargin);
  const std::unique_ptr<std::uint8_t[]> a(new std::uint8_t[bufferSize]);
  const std::unique_ptr<std::uint8_t[]> b(new std::uint8_t[bufferSize]);
  DifferenceWalker walker(n, S.ChanceMatchLimit, S.Buffer1, S.Ranges);
  if (S.OnLoadProgress) S.OnLoadProgress(0, n);
  // Report about every 32 MiB: often enough for a progress bar, rare enough to cost nothing.
  const Pos reportEvery = std::max<Pos>(window, Pos{32} << 20);
  Pos nextReport = reportEvery;
  for (Pos from = 0; from < n; from += window) {
    const Pos to = std::min(n, from + window);
    // Each window is read with a little of its neighbours, for the heads.
    const Pos readBegin = std::max<Pos>(0, from - kMargin);
    const Pos readEnd = std::min(n, to + kMargin);
    ReadPadded(S.File1, physical1, a.get(), readBegin, readEnd);
    ReadPadded(S.File2, physical2, b.get(), readBegin, readEnd);
    walker.Walk(a.get(), b.get(), readBegin, from, to);
    if (S.OnLoadProgress && (to >= nextReport || to == n)) {
      S.OnLoadProgress(to, n);
      nextReport = to + reportEvery;
    }
  }
  walker.Finish();
}

}  // namespace mirvanta

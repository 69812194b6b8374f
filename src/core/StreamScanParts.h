#pragma once
// The scan's reading: the file cut into windows, each read from both files with its
// differing blocks marked and its sums taken, by a thread ahead of the walk.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "core/ComparisonState.h"
#include "core/RangeTable.h"

namespace mirvanta::scan {

constexpr Pos kMargin = 16;  // the heads reach 2 bytes before and 15 after a range's start

// A file of the pair as the scan reads it: a patched result reads through Patched,
// its file 1 parts from file 1's bytes of the same window.
struct FileSide {
  const ByteFile& File;
  Pos Physical;
  const PatchedResult* Patched = nullptr;
};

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
                std::uint8_t* A, std::uint8_t* B);

// The CRC32 of each file's own bytes in window K: none past its end on disk.
struct WindowSums {
  std::uint32_t Crc1 = 0, Crc2 = 0;
};

// The bytes of window K that the side's file holds on disk.
Pos OwnBytes(const WindowPlan& Plan, const FileSide& Side, Pos K);

// Which files a scan sums.
struct Summing {
  bool One = false, Two = false;
  explicit operator bool() const { return One || Two; }
};

// Differs, when given, marks the window's differing blocks from its first byte read.
WindowSums SumWindow(const WindowPlan& Plan, const FileSide& Side1, const FileSide& Side2, Pos K,
                     const std::uint8_t* A, const std::uint8_t* B, Summing Which,
                     const std::uint64_t* Differs = nullptr);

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
  AheadReaders(const WindowPlan& Plan, FileSide Side1, FileSide Side2, Summing Sum);
  AheadReaders(const AheadReaders&) = delete;
  AheadReaders& operator=(const AheadReaders&) = delete;
  ~AheadReaders();

  // False when no thread can be had.
  bool Start();

  // Window K, or the failure met there. While the other thread still reads it,
  // the calling thread reads the next windows no one has taken yet.
  Window Get(Pos K);

  // Window K is walked: its slot may be filled again.
  void Done(Pos K);

 private:
  struct Slot {
    std::uint8_t* Bytes = nullptr;  // file 1's window, then file 2's, in Buffers
    std::unique_ptr<std::uint64_t[]> Differs, AllDiffer;
    Pos Window = -1;  // which window the slot holds
    std::exception_ptr Error;
    WindowSums Sums;
  };

  Slot& SlotOf(Pos K) { return Slots[K % kSlots]; }

  void Fill(Slot& S, Pos K);
  // Reads window K into its slot; a failure waits there until the walk reaches K.
  void FillOrKeepError(Pos K);
  void Run();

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

}  // namespace mirvanta::scan

#pragma once
// What a test program of --bisect may do to the pair behind the search's back: cut,
// grow or replace file 1, change its bytes in a range or between the ranges, change
// file 2. Checked after every run and after the put-back, so that nothing is claimed
// that did not happen.
#include <sys/types.h>

#include <cstdint>
#include <vector>

#include "core/ComparisonState.h"

namespace mirvanta {

// The bytes between the ranges are summed in blocks of this size: the table costs
// 4 bytes a block, and a change is looked for byte by byte in one block only.
inline constexpr Pos kWatchBlock = Pos{64} << 10;

struct PairChange {
  enum class Kind { None, File1Replaced, File2Changed, File1Length, File1Ranges, File1Outside };
  Kind What = Kind::None;
  Pos Expected = 0, Found = 0;  // File1Length: the lengths
  std::vector<Pos> Ranges;      // every range whose bytes are not what was written
  // The first byte between the ranges that is no longer file 1's (-1: none); Exact
  // false: only its block is known, and OutsideAt is the block's first such byte.
  Pos OutsideAt = -1;
  bool Exact = true;
  explicit operator bool() const { return What != Kind::None; }
};

class PairWatch {
 public:
  // Records file 2 as it is, a checksum of its bytes in every range (what an applied
  // range must hold) and one of every block's bytes between the ranges (what both
  // files hold there), before file 1 is changed. Raises EInOutError.
  void Start(const ComparisonState& S);
  // After our own write to file 1: its size and times as the search left them. Waits
  // for the file system's clock to pass them, so that a write by the next run moves
  // them even within the same tick.
  void Wrote(const ComparisonState& S);
  // File 1 at its name still the file held open and Length long, file 2 untouched, and
  // every range as S says it was written: file 2's bytes when applied, the saved ones
  // when not (a torn range is not checked). Ranges are compared up to Length only.
  // Unless With2, file 2 and the bytes between the ranges are left out. The bytes
  // between the ranges and file 2's are read only when a file's size or times moved.
  // Raises EInOutError when a file cannot be read.
  PairChange Check(const ComparisonState& S, Pos Length, bool With2 = true);

  // What the cheap look at a file compares: a write, a touch or a chmod moves one.
  struct Signals {
    Pos Size = -1;
    timespec Modified{}, Changed{};
    bool operator==(const Signals& O) const;
  };

 private:
  bool File2Same(const ComparisonState& S);
  // The first byte between the ranges that is no longer what it was, else -1.
  Pos FirstOutsideChange(const ComparisonState& S, bool File2Trusted, bool& Exact) const;

  std::vector<std::uint32_t> Sums2;    // CRC32 of file 2's bytes, one a range
  std::vector<std::uint32_t> Outside;  // CRC32 of a block's bytes in no range, one a block
  Signals Seen1, Seen2;                // as of our last write, or the last full check
};

}  // namespace mirvanta

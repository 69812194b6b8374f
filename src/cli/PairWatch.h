#pragma once
// What a test program of --bisect may do to the pair behind the search's back: cut,
// grow or replace file 1, change a range's bytes, touch file 2. Checked after every
// run and after the put-back, so that nothing is claimed that did not happen.
#include <cstdint>
#include <sys/types.h>
#include <vector>

#include "core/ComparisonState.h"

namespace mirvanta {

struct PairChange {
  enum class Kind { None, File1Replaced, File2Changed, File1Length, File1Ranges };
  Kind What = Kind::None;
  Pos Expected = 0, Found = 0;  // File1Length: the lengths
  std::vector<Pos> Ranges;      // every range whose bytes are not what was written
  explicit operator bool() const { return What != Kind::None; }
};

class PairWatch {
 public:
  // Records file 2 as it is and a checksum of its bytes in every range (what an
  // applied range must hold), before file 1 is changed. Raises EInOutError.
  void Start(const ComparisonState& S);
  // File 1 at its name still the file held open and Length long, file 2 untouched, and
  // every range as S says it was written: file 2's bytes when applied, the saved ones
  // when not (a torn range is not checked). Ranges are compared up to Length only;
  // file 2 is left out unless With2. Raises EInOutError when a file cannot be read.
  PairChange Check(const ComparisonState& S, Pos Length, bool With2 = true) const;

 private:
  std::vector<std::uint32_t> Sums2;  // CRC32 of file 2's bytes, one a range
  Pos Size2 = 0;
  timespec Modified2{};
};

}  // namespace mirvanta

#pragma once
// mirvanta --bisect: the automatic guided search on the command line.
#include <cstdint>
#include <string>
#include <vector>

#include "core/IndexSpan.h"

namespace mirvanta {

inline constexpr std::int64_t kDefaultMaxRuns = 1000;
inline constexpr std::int32_t kDefaultTolerance = 32;

struct BisectOptions {
  std::string File1, File2;          // as given (exact bytes)
  std::int32_t Tolerance = kDefaultTolerance;
  double TimeoutSeconds = 0;         // 0: no limit
  std::vector<std::string> Program;  // PROGRAM ARG...; file 1's full path is appended
  // The candidates (none given: every range not kept) and the ranges applied at every
  // step; every other range stays as file 1 has it.
  std::vector<IndexSpan> Ranges, Keep;
  std::int64_t MaxRuns = kDefaultMaxRuns;  // runs at most, the checks included
  bool Raw = false;                  // a patch named as file 2 is compared as a file
  bool AllowLargeResult = false;     // such a patch's result is built however long
  bool IgnoreChecksum = false;       // a patch made for another file applies all the same
  bool SkipHeader = false;           // a patch applies past file 1's copier header
};

// Runs the search; the exit status as cmp's: 0 no difference, 1 the set was found and
// printed, 2 trouble (a message on standard error).
int RunBisect(const BisectOptions& Options);

}  // namespace mirvanta

#pragma once
// mirvanta --bisect: the automatic guided search on the command line.
#include <cstdint>
#include <string>
#include <vector>

namespace mirvanta {

struct BisectOptions {
  std::string File1, File2;          // as given (exact bytes)
  std::int32_t Tolerance = 32;
  double TimeoutSeconds = 0;         // 0: no limit
  std::vector<std::string> Program;  // PROGRAM ARG...; file 1's full path is appended
  bool Raw = false;                  // a patch named as file 2 is compared as a file
};

// Runs the search; the exit status as cmp's: 0 no difference, 1 the set was found and
// printed, 2 trouble (a message on standard error).
int RunBisect(const BisectOptions& Options);

}  // namespace mirvanta

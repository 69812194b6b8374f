#pragma once
// Starting programs from a small process forked before a benchmark grows its own: a
// started program's peak memory counts that of the process it was started from (the
// kernel carries it over the exec), so it is measured alone.
#include <cstdint>
#include <string>
#include <vector>

namespace mirvanta::bench {

// The wall time, and the largest peak resident memory among the programs.
struct Finished {
  double Seconds = 0;
  std::uint64_t PeakBytes = 0;
};

// Starts the programs of each line at once (stdout to /dev/null) and waits for all.
Finished SpawnAndWait(const std::vector<std::vector<std::string>>& Lines);
// Forks the launcher; call first in main, before anything grows the process.
void StartLauncher();
// SpawnAndWait through the launcher (directly when there is none).
Finished RunAtOnce(const std::vector<std::vector<std::string>>& Lines);
// A benchmark program's main with the launcher started first: the status to exit with.
int RunBenchmarksWithLauncher(int argc, char** argv);

}  // namespace mirvanta::bench

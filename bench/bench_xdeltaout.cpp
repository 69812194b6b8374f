// mirvanta --patch x.xdelta of the sparse pair (a small change every 100 KiB or so)
// against xdelta3 -e of the same pair with its defaults: the time of each, run as a
// user runs them, and the sizes of both patches. The pair's MiB come from
// MIRVANTA_BENCH_XDELTA_MIB (default 1024).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "Launcher.h"
#include "PairFiles.h"
#include "support/TempDir.h"

using namespace mirvanta::bench;

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

double SizeOf(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0;
}

void BM_XdeltaAgainstXdelta3(benchmark::State& St) {
  const mirvanta::test::TempDir Temp;
  const std::string folder = Temp.Path;
  const PairPaths files = WritePair(PairKind::Sparse, static_cast<std::uint64_t>(St.range(0)) * kMiB, folder + "/pair");
  const std::string ours = folder + "/ours.xdelta", theirs = folder + "/theirs.xdelta";
  const std::vector<std::vector<std::string>> patch = {{MIRVANTA_BINARY, "--patch", ours, files.File1, files.File2}};
  const std::vector<std::vector<std::string>> encode = {
      {"/usr/bin/xdelta3", "-e", "-f", "-s", files.File1, files.File2, theirs}};
  RunAtOnce(patch);  // the files in the page cache
  double patched = 0, encoded = 0;
  for (auto _ : St) {
    patched += RunAtOnce(patch).Seconds;
    encoded += RunAtOnce(encode).Seconds;
  }
  const auto n = static_cast<double>(St.iterations());
  St.counters["patch_s"] = patched / n;
  St.counters["xdelta3_e_s"] = encoded / n;
  St.counters["time_ratio"] = encoded > 0 ? patched / encoded : 0;
  St.counters["patch_bytes"] = SizeOf(ours);
  St.counters["xdelta3_bytes"] = SizeOf(theirs);
  St.counters["size_ratio"] = SizeOf(theirs) > 0 ? SizeOf(ours) / SizeOf(theirs) : 0;
}

}  // namespace

BENCHMARK(BM_XdeltaAgainstXdelta3)->Arg(XdeltaPairMiB())->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  return RunBenchmarksWithLauncher(argc, argv);
}

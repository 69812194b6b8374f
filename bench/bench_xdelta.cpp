// Opening a large file with an xdelta patch of about 10,000 changes as file 2
// (`mirvanta --report FILE1 x.xdelta`), against what a user does without it: apply
// the patch with `xdelta3 -d` into a file, then `mirvanta --report` the real pair.
// The target: at most 1.2 times the two together. 1 GiB by default; the size in MiB
// may be set with MIRVANTA_BENCH_XDELTA_MIB for a shorter run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Launcher.h"
#include "PairFiles.h"
#include "support/TempDir.h"

using namespace mirvanta::bench;

namespace {

void BM_XdeltaAsFile2(benchmark::State& St) {
  const auto Length = static_cast<std::uint64_t>(St.range(0)) << 20;
  const mirvanta::test::TempDir Temp;
  const std::string Folder = Temp.Path;
  // About one small difference every 100 KiB: some 10,000 in a GiB.
  const PairPaths Files = WritePair(PairKind::Sparse, Length, Folder + "/pair");
  const std::string Patch = Folder + "/p.xdelta", Applied = Folder + "/applied.bin";
  RunAtOnce({{"xdelta3", "-e", "-f", "-s", Files.File1, Files.File2, Patch}});
  if (!std::filesystem::exists(Patch)) {
    St.SkipWithError("xdelta3 -e failed");
    return;
  }
  const std::vector<std::vector<std::string>> Decode = {{"xdelta3", "-d", "-f", "-s", Files.File1, Patch, Applied}},
                                              Real = {{MIRVANTA_BINARY, "--report", Folder + "/real.txt",
                                                       Files.File1, Files.File2}},
                                              Opened = {{MIRVANTA_BINARY, "--report", Folder + "/patched.txt",
                                                         Files.File1, Patch}};
  RunAtOnce(Real);  // both files in the page cache
  double Xdelta = 0, Report = 0, Mirvanta = 0;
  std::uint64_t Peak = 0;
  for (auto _ : St) {
    Xdelta += RunAtOnce(Decode).Seconds;
    Report += RunAtOnce(Real).Seconds;
    const Finished F = RunAtOnce(Opened);
    Mirvanta += F.Seconds;
    Peak = std::max(Peak, F.PeakBytes);
  }
  // The ranges must be the real pair's: the reports alike past their first line (the names).
  const auto Ranges = [](const std::string& Name) {
    std::ifstream In(Name, std::ios::binary);
    const std::string Text{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    return Text.substr(std::min(Text.size(), Text.find('\n')));
  };
  if (Ranges(Folder + "/real.txt") != Ranges(Folder + "/patched.txt") || Ranges(Folder + "/real.txt").empty())
    St.SkipWithError("the reports differ");
  const auto Per = [&](double S) { return S / static_cast<double>(St.iterations()); };
  St.counters["xdelta3_d_s"] = Per(Xdelta);
  St.counters["report_real_s"] = Per(Report);
  St.counters["report_xdelta_s"] = Per(Mirvanta);
  St.counters["ratio"] = Xdelta + Report > 0 ? Mirvanta / (Xdelta + Report) : 0;
  St.counters["peak_MiB"] = static_cast<double>(Peak) / (1 << 20);
}

BENCHMARK(BM_XdeltaAsFile2)->Arg(XdeltaPairMiB())->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithLauncher(argc, argv); }

// The text report of a pair with a million ranges, written to a real file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "reports/reports.h"
#include "support/TempDir.h"

namespace {

using mirvanta::ComparisonState;
using mirvanta::Pos;

void FillRanges(ComparisonState& S, Pos Count) {
  // Ranges of a few bytes every 40 bytes, as a scan of a noisy 40 MB pair gives.
  S.FileName1 = "/home/user/roms/Приключения (v1.0).nes";
  S.FileName2 = "/home/user/roms/Приключения (v1.1).nes";
  S.FileLength = Count * 40;
  S.Ranges.resize(static_cast<std::size_t>(Count));
  for (Pos i = 0; i < Count; ++i) {
    S.Ranges[i].Start = i * 40 + 3;
    S.Ranges[i].Length = 1 + i % 17;
  }
  S.LastRange = Count - 1;
}

void BM_WriteTextReport(benchmark::State& State) {
  ComparisonState s;
  FillRanges(s, State.range(0));
  const mirvanta::test::TempDir dir;
  const std::string path = dir / "report.txt";
  for (auto _ : State) mirvanta::WriteTextReport(s, path);
  State.counters["ranges"] = static_cast<double>(State.range(0));
  State.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_WriteTextReport)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GeneralInfoText(benchmark::State& State) {
  ComparisonState s;
  FillRanges(s, State.range(0));
  for (auto _ : State) benchmark::DoNotOptimize(mirvanta::GeneralInfoText(s, ','));
}
BENCHMARK(BM_GeneralInfoText)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

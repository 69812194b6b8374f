// mirvanta --patch (BPS) of the 1 GiB sparse pair against the load and scan alone
// and against --report: what writing the patch adds on top of finding the ranges;
// --bisect's check after a run against the step that writes the run's subset.
// The program as a user starts it: --version against `cat --version`, the report of
// a 4 KiB pair against `cmp -l`, and --report of pairs where every byte differs
// against two `cat`s at once, with its peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "Launcher.h"
#include "PairFiles.h"
#include "cli/Headless.h"
#include "cli/PairWatch.h"
#include "core/StreamScan.h"
#include "core/core.h"

using namespace mirvanta;
using namespace mirvanta::bench;

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

double Seconds(std::chrono::steady_clock::duration D) {
  return std::chrono::duration<double>(D).count();
}

// The load and scan of the headless commands: both files opened for reading only, the
// same ScanFiles as the window's.
std::size_t LoadAndScan(const PairPaths& Files) {
  ComparisonState s;
  s.File1.OpenReadOnly(Files.File1);
  s.File2.OpenReadOnly(Files.File2);
  s.FileLength = std::max(s.File1.Size(), s.File2.Size());
  s.SizeDelta = s.File1.Size() - s.File2.Size();
  ScanFiles(s);
  return s.Ranges.size();
}

// zlib's CRC32 of both files, read as the patch writer reads them: the least that
// BPS (a CRC of the source and of the target) adds to the scan.
double CrcSeconds(const PairPaths& Files) {
  std::vector<unsigned char> block(8 * kMiB);
  const auto t0 = std::chrono::steady_clock::now();
  for (const std::string& name : {Files.File1, Files.File2}) {
    const int fd = ::open(name.c_str(), O_RDONLY);
    uLong crc = ::crc32(0, nullptr, 0);
    ssize_t n;
    while ((n = ::read(fd, block.data(), block.size())) > 0)
      crc = ::crc32(crc, block.data(), static_cast<uInt>(n));
    ::close(fd);
    benchmark::DoNotOptimize(crc);
  }
  return Seconds(std::chrono::steady_clock::now() - t0);
}

void BM_PatchAgainstScan(benchmark::State& St) {
  const std::uint64_t length = static_cast<std::uint64_t>(St.range(0)) * kMiB;
  const mirvanta::test::TempDir temp;
  const std::string folder = temp.Path;
  const PairPaths files = WritePair(PairKind::Sparse, length, folder + "/pair");
  CommandLine line;
  line.Mode = CommandMode::Patch;
  line.Output = folder + "/out.bps";
  line.Files = {files.File1, files.File2};
  LoadAndScan(files);  // the files in the page cache, the memory handed out once

  CommandLine report = line;
  report.Mode = CommandMode::Report;
  report.Output = folder + "/out.txt";

  double scan = 0, patch = 0, crc = 0, reported = 0;
  std::size_t ranges = 0;
  for (auto _ : St) {
    // Taken in turns, so that both see the same state of the machine.
    auto t0 = std::chrono::steady_clock::now();
    ranges = LoadAndScan(files);
    scan += Seconds(std::chrono::steady_clock::now() - t0);
    t0 = std::chrono::steady_clock::now();
    if (RunPatch(line) != kExitDiffer) St.SkipWithError("no patch");
    patch += Seconds(std::chrono::steady_clock::now() - t0);
    crc += CrcSeconds(files);
    t0 = std::chrono::steady_clock::now();
    if (RunReport(report) != kExitDiffer) St.SkipWithError("no report");
    reported += Seconds(std::chrono::steady_clock::now() - t0);
  }
  const auto n = static_cast<double>(St.iterations());
  St.counters["scan_s"] = scan / n;
  St.counters["patch_s"] = patch / n;
  St.counters["crc_s"] = crc / n;
  St.counters["report_s"] = reported / n;
  St.counters["ratio"] = scan > 0 ? patch / scan : 0;
  St.counters["patch_to_report"] = reported > 0 ? patch / reported : 0;
  St.counters["ranges"] = static_cast<double>(ranges);
}

// --bisect's check of the pair after a run (file 1's length and every range's bytes,
// file 2 untouched) against the step before the run that writes the next subset:
// ranges in turn all restored and every other one applied. Also the watch's start
// (file 2 read whole) and a full check, as after a run that touched both files.
// Args: the pair's kind, its MiB, the tolerance.
void BM_CheckAgainstStep(benchmark::State& St) {
  const auto kind = static_cast<PairKind>(St.range(0));
  const std::uint64_t length = static_cast<std::uint64_t>(St.range(1)) * kMiB;
  const mirvanta::test::TempDir temp;
  const std::string folder = temp.Path;
  ::setenv("XDG_STATE_HOME", folder.c_str(), 1);  // the journal goes with the folder
  const PairPaths files = WritePair(kind, length, folder + "/pair");
  double step = 0, check = 0, start = 0, full = 0;
  Pos ranges = 0;
  {
    ComparisonState s;
    s.FileName1 = files.File1;
    s.FileName2 = files.File2;
    s.File1.Open(files.File1);
    s.File2.OpenReadOnly(files.File2);
    s.FileLength = std::max(s.File1.Size(), s.File2.Size());
    s.ChanceMatchLimit = static_cast<std::int32_t>(St.range(2));
    ScanFiles(s);
    s.LastRange = static_cast<Pos>(s.Ranges.size()) - 1;
    ranges = s.LastRange + 1;
    s.Id1 = s.File1.Id();
    s.Id2 = s.File2.Id();
    s.Journal.Begin(NewJournalHeader(s, s.File1.Size(), -1));
    PairWatch watch;
    auto t0 = std::chrono::steady_clock::now();
    watch.Start(s);
    start = Seconds(std::chrono::steady_clock::now() - t0);
    std::vector<std::uint8_t> half(static_cast<std::size_t>(ranges)), none(half.size());
    for (std::size_t i = 0; i < half.size(); i += 2) half[i] = 1;
    bool apply = true;
    for (auto _ : St) {
      t0 = std::chrono::steady_clock::now();
      ApplyRangeSet(s, apply ? half : none);
      step += Seconds(std::chrono::steady_clock::now() - t0);
      t0 = std::chrono::steady_clock::now();
      watch.Wrote(s);
      if (watch.Check(s, s.FileLength)) St.SkipWithError("the pair seen as changed");
      check += Seconds(std::chrono::steady_clock::now() - t0);
      apply = !apply;
    }
    // Both files' times moved, their bytes not: every byte is read and summed.
    ::futimens(s.File1.Handle(), nullptr);
    ::futimens(s.File2.Handle(), nullptr);
    t0 = std::chrono::steady_clock::now();
    if (watch.Check(s, s.FileLength)) St.SkipWithError("the pair seen as changed");
    full = Seconds(std::chrono::steady_clock::now() - t0);
    RestoreAllRanges(s);
    s.Journal.Remove();
  }
  const auto n = static_cast<double>(St.iterations());
  St.counters["start_s"] = start;
  St.counters["full_check_s"] = full;
  St.counters["step_s"] = step / n;
  St.counters["check_s"] = check / n;
  St.counters["ratio"] = step > 0 ? check / step : 0;
  St.counters["ranges"] = static_cast<double>(ranges);
}

// The start of the program: --version against `cat --version`, and the report of a
// 4 KiB pair against `cmp -l` of it; each in turn, many times.
void BM_Start(benchmark::State& St) {
  const mirvanta::test::TempDir temp;
  const std::string folder = temp.Path;
  const PairPaths files = WritePair(PairKind::Sparse, 4096, folder + "/pair");
  const std::vector<std::vector<std::string>> lines[] = {
      {{MIRVANTA_BINARY, "--version"}},
      {{"cat", "--version"}},
      {{MIRVANTA_BINARY, "--report", "-", files.File1, files.File2}},
      {{"cmp", "-l", files.File1, files.File2}},
  };
  double total[4] = {};
  for (auto _ : St)
    for (int k = 0; k < 4; ++k) total[k] += RunAtOnce(lines[k]).Seconds;
  const auto ms = [&](int K) { return 1000 * total[K] / static_cast<double>(St.iterations()); };
  St.counters["version_ms"] = ms(0);
  St.counters["cat_version_ms"] = ms(1);
  St.counters["version_ratio"] = ms(0) / ms(1);
  St.counters["report_4k_ms"] = ms(2);
  St.counters["cmp_l_ms"] = ms(3);
  St.counters["report_ratio"] = ms(2) / ms(3);
}

// --report of a pair where every byte differs (one range over the whole file), run as
// a user runs it, against reading both files with two `cat`s at once.
void BM_ReportAllDiffer(benchmark::State& St) {
  const std::uint64_t length = static_cast<std::uint64_t>(St.range(0)) * kMiB;
  const mirvanta::test::TempDir temp;
  const std::string folder = temp.Path;
  const PairPaths files = WritePair(PairKind::AllDiffer, length, folder + "/pair");
  const std::vector<std::vector<std::string>> report = {
      {MIRVANTA_BINARY, "--report", "-", files.File1, files.File2}};
  const std::vector<std::vector<std::string>> cats = {{"cat", files.File1}, {"cat", files.File2}};
  RunAtOnce(cats);  // both files in the page cache
  double mirvanta = 0, cat = 0;
  std::uint64_t peak = 0;
  for (auto _ : St) {
    const Finished r = RunAtOnce(report);
    mirvanta += r.Seconds;
    peak = std::max(peak, r.PeakBytes);
    cat += RunAtOnce(cats).Seconds;
  }
  St.counters["report_s"] = mirvanta / static_cast<double>(St.iterations());
  St.counters["two_cats_s"] = cat / static_cast<double>(St.iterations());
  St.counters["ratio"] = cat > 0 ? mirvanta / cat : 0;
  St.counters["peak_MiB"] = static_cast<double>(peak) / kMiB;
}

// --patch x.bps against --report of the 1 GiB sparse pair, each run as a user runs
// it, in turns.
void BM_PatchAgainstReport(benchmark::State& St) {
  const std::uint64_t length = static_cast<std::uint64_t>(St.range(0)) * kMiB;
  const mirvanta::test::TempDir temp;
  const std::string folder = temp.Path;
  const PairPaths files = WritePair(PairKind::Sparse, length, folder + "/pair");
  const std::vector<std::vector<std::string>> report = {
      {MIRVANTA_BINARY, "--report", folder + "/out.txt", files.File1, files.File2}};
  const std::vector<std::vector<std::string>> patch = {
      {MIRVANTA_BINARY, "--patch", folder + "/out.bps", files.File1, files.File2}};
  RunAtOnce(report);  // the files in the page cache
  double reported = 0, patched = 0;
  for (auto _ : St) {
    reported += RunAtOnce(report).Seconds;
    patched += RunAtOnce(patch).Seconds;
  }
  St.counters["report_s"] = reported / static_cast<double>(St.iterations());
  St.counters["patch_s"] = patched / static_cast<double>(St.iterations());
  St.counters["ratio"] = reported > 0 ? patched / reported : 0;
}

}  // namespace

BENCHMARK(BM_PatchAgainstReport)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PatchAgainstScan)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CheckAgainstStep)
    ->Args({static_cast<long>(PairKind::Sparse), 1024, 32})
    ->Args({static_cast<long>(PairKind::AllDiffer), 64, 32})
    ->Args({static_cast<long>(PairKind::Alternating), 4, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ReportAllDiffer)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  return RunBenchmarksWithLauncher(argc, argv);
}

// mirvanta --patch (BPS) of the 1 GiB sparse pair against the load and scan alone:
// what writing the patch adds on top of finding the ranges.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <vector>

#include "PairFiles.h"
#include "cli/Headless.h"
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
  const std::string folder = MakeTempFolder();
  const PairPaths files = WritePair(PairKind::Sparse, length, folder + "/pair");
  CommandLine line;
  line.Mode = CommandMode::Patch;
  line.Output = folder + "/out.bps";
  line.Files = {files.File1, files.File2};
  LoadAndScan(files);  // the files in the page cache, the memory handed out once

  double scan = 0, patch = 0, crc = 0;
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
  }
  const auto n = static_cast<double>(St.iterations());
  St.counters["scan_s"] = scan / n;
  St.counters["patch_s"] = patch / n;
  St.counters["crc_s"] = crc / n;
  St.counters["ratio"] = scan > 0 ? patch / scan : 0;
  St.counters["ranges"] = static_cast<double>(ranges);
  RemoveFolder(folder);
}

}  // namespace

BENCHMARK(BM_PatchAgainstScan)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();

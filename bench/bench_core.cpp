// Load + scan of real files against reading them (cat), the in-memory walk, and
// the peak memory of a load against its bound S + 128 MiB + 96 bytes a range.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

#include "PairFiles.h"
#include "QuietPrompts.h"
#include "core/Walk.h"
#include "core/core.h"

using namespace mirvanta;
using namespace mirvanta::bench;

namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
// Sizes in the benchmark arguments are given in MiB and multiplied by this, so an argument of 1024
// becomes a 1 GiB file.
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// The returned name is used both as the subfolder name and as the benchmark label; the default
// branch covers Independent and any other value.
const char* KindName(PairKind K) {
  switch (K) {
    case PairKind::Sparse: return "sparse";
    case PairKind::AllDiffer: return "all-differ";
    case PairKind::Alternating: return "alternating";
    default: return "independent";
  }
}

// Pairs on disk, made once per kind and size, removed at exit.
struct Pairs {
  const mirvanta::test::TempDir Temp;
  const std::string Folder = Temp.Path;
  // Keyed by the kind (as an int) and the length, so each kind and size is written to disk once
  // and every later benchmark that asks for it reuses the same files.
  std::map<std::pair<int, std::uint64_t>, PairPaths> Made;
  const PairPaths& Get(PairKind K, std::uint64_t Length) {
    auto key = std::make_pair(static_cast<int>(K), Length);
    auto it = Made.find(key);
    if (it == Made.end()) {
      // For example, Sparse at 1024 MiB is written under "<temp>/sparse-1073741824".
      const std::string sub = Folder + "/" + KindName(K) + "-" + std::to_string(Length);
      it = Made.emplace(key, WritePair(K, Length, sub)).first;
    }
    return it->second;
  }
};
// A function-local static, so no file is written until the first benchmark that needs one runs.
Pairs& TheFiles() {
  static Pairs p;
  return p;
}

double Seconds(std::chrono::steady_clock::duration D) {
  return std::chrono::duration<double>(D).count();
}

// The time to read both files through the shell is the baseline for ratio_to_cat; the best of
// three runs is kept, and 0 is returned if the command fails, which makes that ratio 0.
double CatSeconds(const PairPaths& P) {
  const std::string cmd = "cat '" + P.File1 + "' '" + P.File2 + "' > /dev/null";
  // Starting this high means the first measured run always replaces it.
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) return 0;
    best = std::min(best, Seconds(std::chrono::steady_clock::now() - t0));
  }
  return best;
}

void BM_LoadScan(benchmark::State& St) {
  const auto kind = static_cast<PairKind>(St.range(0));
  const std::uint64_t length = static_cast<std::uint64_t>(St.range(1)) * kMiB;
  // The third argument is handed to ScanDifferences unchanged; the registered cases use 32 and 0.
  const auto limit = static_cast<std::int32_t>(St.range(2));
  const PairPaths& files = TheFiles().Get(kind, length);
  const double cat = CatSeconds(files);
  QuietPrompts prompts;
  // The first load in a process pays for memory the system has not handed out
  // before (on a virtual machine, several times the load itself); it is reported
  // apart from the timed loads that follow.
  double first = 0;
  {
    ComparisonState s;
    const auto t0 = std::chrono::steady_clock::now();
    ScanDifferences(s, prompts, files.File1, files.File2, limit);
    ClosePair(s, prompts, {});
    first = Seconds(std::chrono::steady_clock::now() - t0);
  }
  double total = 0;
  std::uint64_t peak = 0, store = 0, ranges = 0;
  for (auto _ : St) {
    ComparisonState s;
    // Reset before each load so the peak read after it belongs to this load alone.
    ResetPeakMemory();
    const auto t0 = std::chrono::steady_clock::now();
    if (!ScanDifferences(s, prompts, files.File1, files.File2, limit)) St.SkipWithError("no ranges");
    ClosePair(s, prompts, {});
    total += Seconds(std::chrono::steady_clock::now() - t0);
    peak = std::max(peak, PeakMemory());
    // Both sizes are read before ReleasePair is called on the state; they feed the ranges,
    // bytes_a_range and bound counters.
    store = s.Buffer1.size();
    ranges = s.Ranges.size();
    ReleasePair(s);
  }
  // The mean covers only the timed iterations; the untimed first load is kept out of it.
  const double mean = total / static_cast<double>(St.iterations());
  // Counts one file's length per iteration, so 5 iterations at 1024 MiB report 5 GiB processed.
  St.SetBytesProcessed(static_cast<int64_t>(St.iterations() * length));
  St.counters["cat_s"] = cat;
  St.counters["first_s"] = first;
  St.counters["first_to_warm"] = mean > 0 ? first / mean : 0;
  St.counters["ratio_to_cat"] = cat > 0 ? mean / cat : 0;
  St.counters["ranges"] = static_cast<double>(ranges);
  St.counters["peak_MiB"] = static_cast<double>(peak) / kMiB;
  St.counters["bytes_a_range"] = ranges > 0 ? static_cast<double>(peak) / static_cast<double>(ranges) : 0;
  // For example, a 1 GiB store with 1,000,000 ranges gives 1024 + 128 + 96,000,000/1,048,576 ≈
  // 1243.6 MiB.
  St.counters["bound_MiB"] = (static_cast<double>(store) + 128.0 * kMiB + 96.0 * ranges) / kMiB;
  St.SetLabel(std::string(KindName(kind)) + " L=" + std::to_string(limit));
}

void BM_Walk(benchmark::State& St) {
  const auto kind = static_cast<PairKind>(St.range(0));
  const std::uint64_t length = static_cast<std::uint64_t>(St.range(1)) * kMiB;
  const Pos limit = St.range(2);
  std::vector<std::uint8_t> a, b;
  MakePair(kind, length, a, b);
  std::uint64_t ranges = 0;
  // The store and the table are made resident by the first run: this measures the
  // walk, while the cost of fresh memory shows in BM_LoadScan.
  std::vector<std::uint8_t> store(a);
  std::vector<TRange> out;
  for (auto _ : St) {
    DifferenceWalker w(static_cast<Pos>(length), limit, store, out);
    w.Walk(a.data(), b.data(), 0, 0, static_cast<Pos>(length));
    w.Finish();
    ranges = out.size();
    // Keeps the writes to out from being optimised away.
    benchmark::DoNotOptimize(out.data());
  }
  St.SetBytesProcessed(static_cast<int64_t>(St.iterations() * length));
  St.counters["ranges"] = static_cast<double>(ranges);
  St.SetLabel(std::string(KindName(kind)) + " L=" + std::to_string(limit));
}

void BM_ToggleAll(benchmark::State& St) {
  const PairPaths& files = TheFiles().Get(PairKind::Sparse, 256 * kMiB);
  QuietPrompts prompts;
  ComparisonState s;
  ScanDifferences(s, prompts, files.File1, files.File2, 32);
  // Each iteration toggles every range of the 256 MiB sparse pair, scanned once at 32 before the
  // loop.
  for (auto _ : St) ToggleAllRanges(s);
  RestoreAllRanges(s);
  ClosePair(s, prompts, {});
  St.counters["ranges"] = static_cast<double>(s.Ranges.size());
  // Items are iterations times ranges, so the reported rate is ranges toggled a second.
  St.SetItemsProcessed(static_cast<int64_t>(St.iterations() * s.Ranges.size()));
}

}  // namespace

BENCHMARK(BM_Walk)
    ->Args({static_cast<int>(PairKind::Sparse), 1024, 32})
    ->Args({static_cast<int>(PairKind::AllDiffer), 1024, 32})
    ->Args({static_cast<int>(PairKind::Independent), 256, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_LoadScan)
    ->Args({static_cast<int>(PairKind::Sparse), 1024, 32})
    ->Args({static_cast<int>(PairKind::AllDiffer), 1024, 32})
    ->Args({static_cast<int>(PairKind::Independent), 256, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// A second registration at a single iteration, for the two heaviest cases: 64 MiB alternating at 0
// and a 3 GiB sparse pair.
BENCHMARK(BM_LoadScan)
    ->Args({static_cast<int>(PairKind::Alternating), 64, 0})
    ->Args({static_cast<int>(PairKind::Sparse), 3072, 32})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ToggleAll)->Unit(benchmark::kMillisecond)->Iterations(4);

BENCHMARK_MAIN();

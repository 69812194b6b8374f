// The bulk commands and the undo journal: "toggle all" and "restore all" against dd
// writing the same bytes synced and cat reading the pair, with and without the
// journal, the journal's bytes a range, the journal's cost on a single click, and the
// peak memory of a recovery of a 100 MB journal (run as a program of its own).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "Launcher.h"
#include "PairFiles.h"
#include "QuietPrompts.h"
#include "core/core.h"

using namespace mirvanta;
using namespace mirvanta::bench;

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

struct Folder {
  const mirvanta::test::TempDir Temp;
  const std::string Path = Temp.Path;
  std::map<std::pair<int, std::uint64_t>, PairPaths> Made;
  Folder() { ::setenv("XDG_STATE_HOME", (Path + "/state").c_str(), 1); }
  const PairPaths& Get(PairKind K, std::uint64_t Length) {
    auto key = std::make_pair(static_cast<int>(K), Length);
    auto it = Made.find(key);
    if (it == Made.end())
      it = Made.emplace(key, WritePair(K, Length, Path + "/" + std::to_string(Made.size()))).first;
    return it->second;
  }
};
Folder& Files() {
  static Folder f;
  return f;
}

double Seconds(std::chrono::steady_clock::duration D) {
  return std::chrono::duration<double>(D).count();
}

double Shell(const std::string& Command) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(Command.c_str()) != 0) return 0;
    best = std::min(best, Seconds(std::chrono::steady_clock::now() - t0));
  }
  return best;
}

// Args: kind, MiB, tolerance, journal (1) or not (0).
void BM_ToggleAll(benchmark::State& St) {
  const auto kind = static_cast<PairKind>(St.range(0));
  const std::uint64_t length = static_cast<std::uint64_t>(St.range(1)) * kMiB;
  const auto limit = static_cast<std::int32_t>(St.range(2));
  const bool journal = St.range(3) != 0;
  const PairPaths& pair = Files().Get(kind, length);
  const std::string copy = Files().Path + "/copy";
  std::filesystem::copy_file(pair.File1, copy, std::filesystem::copy_options::overwrite_existing);
  const std::string scratch = Files().Path + "/dd-target";
  std::filesystem::copy_file(pair.File1, scratch, std::filesystem::copy_options::overwrite_existing);
  const double dd = Shell("dd if='" + pair.File2 + "' of='" + scratch +
                          "' bs=16M conv=notrunc,fdatasync status=none");
  std::filesystem::remove(scratch);
  const double cat = Shell("cat '" + pair.File1 + "' '" + pair.File2 + "' > /dev/null");
  QuietPrompts ui;
  double toggle = 0, restore = 0;
  Pos ranges = 0, rangeBytes = 0, journalBytes = 0;
  for (auto _ : St) {
    ComparisonState s;
    if (!ScanDifferences(s, ui, copy, pair.File2, limit)) St.SkipWithError("identical");
    ranges = s.LastRange + 1;
    rangeBytes = 0;
    for (const TRange& r : s.Ranges) rangeBytes += r.Length;
    if (!journal) s.Journal.Remove();
    const Pos journal0 = journal ? static_cast<Pos>(std::filesystem::file_size(s.Journal.Path())) : 0;
    const auto t0 = std::chrono::steady_clock::now();
    ToggleAllRanges(s);
    const auto t1 = std::chrono::steady_clock::now();
    if (journal) journalBytes = static_cast<Pos>(std::filesystem::file_size(s.Journal.Path())) - journal0;
    RestoreAllRanges(s);
    const auto t2 = std::chrono::steady_clock::now();
    toggle = Seconds(t1 - t0);
    restore = Seconds(t2 - t1);
    St.SetIterationTime(toggle);
    ClosePair(s, ui, [] {});
  }
  St.counters["ranges"] = static_cast<double>(ranges);
  // The journal's records after the toggle, beyond the ranges' own bytes, a range.
  St.counters["journal_extra_per_range"] =
      ranges > 0 ? static_cast<double>(journalBytes - rangeBytes) / static_cast<double>(ranges) : 0;
  St.counters["journal_bytes"] = static_cast<double>(journalBytes);
  St.counters["toggle_all_s"] = toggle;
  St.counters["restore_all_s"] = restore;
  St.counters["dd_synced_s"] = dd;
  St.counters["cat_s"] = cat;
  St.counters["toggle_per_dd"] = dd > 0 ? toggle / dd : 0;
  St.counters["restore_per_dd"] = dd > 0 ? restore / dd : 0;
  St.counters["toggle_per_cat"] = cat > 0 ? toggle / cat : 0;
  St.counters["restore_per_cat"] = cat > 0 ? restore / cat : 0;
}
BENCHMARK(BM_ToggleAll)
    ->ArgNames({"kind", "MiB", "L", "journal"})
    ->Args({static_cast<int>(PairKind::Alternating), 16, 0, 1})
    ->Args({static_cast<int>(PairKind::Alternating), 16, 0, 0})
    ->Args({static_cast<int>(PairKind::AllDiffer), 1024, 32, 1})
    ->Args({static_cast<int>(PairKind::AllDiffer), 1024, 32, 0})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// A click that applies a range for the first time (the journal takes its bytes and
// syncs) against later clicks on it (a restore, and an application that journals only
// the checksums of what it writes).
void BM_ClickJournal(benchmark::State& St) {
  const PairPaths& pair = Files().Get(PairKind::Sparse, 64 * kMiB);
  QuietPrompts ui;
  ComparisonState s;
  if (!ScanDifferences(s, ui, pair.File1, pair.File2, 32)) St.SkipWithError("identical");
  Pos i = 0;
  double first = 0, later = 0;
  int n = 0;
  for (auto _ : St) {
    const auto t0 = std::chrono::steady_clock::now();
    ToggleRange(s, i);
    const auto t1 = std::chrono::steady_clock::now();
    ToggleRange(s, i);
    ToggleRange(s, i);
    const auto t2 = std::chrono::steady_clock::now();
    ToggleRange(s, i);
    first += Seconds(t1 - t0);
    later += Seconds(t2 - t1) / 2;
    ++n;
    St.SetIterationTime(Seconds(t1 - t0));
    i = (i + 1) % (s.LastRange + 1);
  }
  St.counters["first_click_ms"] = 1000 * first / n;
  St.counters["later_click_ms"] = 1000 * later / n;
  St.counters["journal_ms"] = 1000 * (first - later) / n;
  s.Journal.Remove();
  s.File1.CloseQuietly();
  s.File2.CloseQuietly();
}
BENCHMARK(BM_ClickJournal)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A journal of about 100 MB, left by a killed program (every other byte of a 16 MiB
// pair toggled again and again), recovered by this program started anew with
// --recover: its peak memory and time.
void BM_RecoveryMemory(benchmark::State& St) {
  const PairPaths& pair = Files().Get(PairKind::Alternating, 16 * kMiB);
  const std::string copy = Files().Path + "/recovered";
  QuietPrompts ui;
  double peak = 0, seconds = 0, journalMB = 0;
  for (auto _ : St) {
    St.PauseTiming();
    std::filesystem::copy_file(pair.File1, copy, std::filesystem::copy_options::overwrite_existing);
    {
      ComparisonState s;
      if (!ScanDifferences(s, ui, copy, pair.File2, 0)) St.SkipWithError("identical");
      while (std::filesystem::file_size(s.Journal.Path()) < 100'000'000) {
        ToggleAllRanges(s);
        RestoreAllRanges(s);
        ToggleAllRanges(s);
      }
      journalMB = static_cast<double>(std::filesystem::file_size(s.Journal.Path())) / 1e6;
      s.Journal.Abandon();  // killed
    }
    St.ResumeTiming();
    const Finished f = RunAtOnce({{"/proc/self/exe", "--recover", Files().Path + "/state"}});
    peak = static_cast<double>(f.PeakBytes) / 1e6;
    seconds = f.Seconds;
    St.SetIterationTime(f.Seconds);
    if (!std::filesystem::is_empty(Files().Path + "/state/mirvanta")) St.SkipWithError("journal left");
  }
  St.counters["journal_MB"] = journalMB;
  St.counters["recovery_peak_MB"] = peak;
  St.counters["recovery_s"] = seconds;
}
BENCHMARK(BM_RecoveryMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--recover") {
    ::setenv("XDG_STATE_HOME", argv[2], 1);
    YesPrompts yes;
    OfferRecovery(yes);
    return 0;
  }
  return RunBenchmarksWithLauncher(argc, argv);
}

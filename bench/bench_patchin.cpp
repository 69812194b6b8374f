// Opening FILE1 with a patch as file 2 against opening FILE1 with FILE2 itself: the
// patched result is built (in the kernel where it can be copied) before the same scan.
// The target: at most 1.5 times the real pair's opening. And IPS records in either
// order.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

#include "PairFiles.h"
#include "QuietPrompts.h"
#include "core/PatchedFile.h"
#include "core/core.h"
#include "patches/Patches.h"

using namespace mirvanta;
using namespace mirvanta::bench;

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// FILE1 (random, or zeros but for a random head when Sparse), FILE2 with Changes
// stretches of 1 to 16 bytes changed, and the patch between them in each format.
struct Fixture {
  const mirvanta::test::TempDir Temp;
  const std::string Folder = Temp.Path;
  std::string File1, File2;
  std::map<PatchFormat, std::string> Patches;
  Fixture(std::uint64_t Length, int Changes, bool Sparse) {
    std::vector<std::uint8_t> a(Length), b;
    std::mt19937_64 r(42);
    for (std::uint64_t i = 0; i < (Sparse ? std::min<std::uint64_t>(Length, kMiB) : Length); ++i)
      a[i] = static_cast<std::uint8_t>(r());
    b = a;
    for (int k = 0; k < Changes; ++k) {
      const Pos at = static_cast<Pos>(r() % (Length - 16)), n = static_cast<Pos>(1 + r() % 16);
      for (Pos i = at; i < at + n; ++i) b[static_cast<std::size_t>(i)] ^= static_cast<std::uint8_t>(1 + r() % 255);
    }
    File1 = Folder + "/one.bin";
    File2 = Folder + "/two.bin";
    Write(File1, a);
    Write(File2, b);
    PatchInput in;
    in.Source = std::make_shared<SpanSource>(a);
    in.Target = std::make_shared<SpanSource>(b);
    for (std::uint64_t i = 0; i < Length;) {
      if (a[i] == b[i]) {
        ++i;
        continue;
      }
      std::uint64_t j = i;
      while (j < Length && a[j] != b[j]) ++j;
      in.Spans.push_back({static_cast<Pos>(i), static_cast<Pos>(j - i)});
      i = j;
    }
    for (PatchFormat f : {PatchFormat::Ips, PatchFormat::Bps, PatchFormat::Ups}) {
      if (f == PatchFormat::Ips && Length >= (std::uint64_t{16} << 20)) continue;
      const std::string name = Folder + "/p." + PatchExtension(f);
      std::ofstream out(name, std::ios::binary);
      WritePatch(f, in, [&](const std::uint8_t* D, std::size_t N) {
        out.write(reinterpret_cast<const char*>(D), static_cast<std::streamsize>(N));
      });
      Patches[f] = name;
    }
  }
  static void Write(const std::string& Name, const std::vector<std::uint8_t>& Data) {
    std::ofstream out(Name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
  }
};

Fixture& Files(std::uint64_t MiB, bool Sparse) {
  static std::map<std::pair<std::uint64_t, bool>, std::unique_ptr<Fixture>> made;
  auto& f = made[{MiB, Sparse}];
  if (!f) f = std::make_unique<Fixture>(MiB * kMiB, 10000, Sparse);
  return *f;
}

// range(0): MiB; range(1): -1 FILE2 itself, else the patch format; range(2): sparse.
void BM_OpenWithPatch(benchmark::State& St) {
  const std::uint64_t mib = static_cast<std::uint64_t>(St.range(0));
  Fixture& f = Files(mib, St.range(2) != 0);
  const bool real = St.range(1) < 0;
  const auto format = static_cast<PatchFormat>(std::max<std::int64_t>(St.range(1), 0));
  if (!real && !f.Patches.count(format)) {
    St.SkipWithError("IPS cannot reach past 16 MiB");
    return;
  }
  const std::string second = real ? f.File2 : f.Patches[format];
  QuietPrompts prompts;
  std::uint64_t peak = 0, ranges = 0;
  for (auto _ : St) {
    ComparisonState s;
    ResetPeakMemory();
    if (!ScanDifferences(s, prompts, f.File1, second, 32)) St.SkipWithError("not loaded");
    peak = std::max(peak, PeakMemory());
    ranges = s.Ranges.size();
    St.PauseTiming();
    ClosePair(s, prompts, {});
    ReleasePair(s);
    St.ResumeTiming();
  }
  St.SetBytesProcessed(static_cast<int64_t>(St.iterations() * mib * kMiB));
  St.counters["ranges"] = static_cast<double>(ranges);
  St.counters["peak_MiB"] = static_cast<double>(peak) / kMiB;
  St.SetLabel(real ? "FILE2" : std::string("patch ") + PatchFormatName(format));
}

void Cases(benchmark::internal::Benchmark* B) {
  for (std::int64_t second : {-1, 1, 2}) B->Args({64, second, 0});
  for (std::int64_t second : {-1, 0}) B->Args({15, second, 0});  // IPS ends at 16 MiB
  for (std::int64_t second : {-1, 1, 2}) B->Args({1024, second, 1});
}

BENCHMARK(BM_OpenWithPatch)->Apply(Cases)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// The patched result built from an IPS of 8,000 runs of 1 KiB that touch one another,
// front to back (range(0) 0) or back to front (1). The target: back to front within
// twice front to back.
void BM_IpsRecordOrder(benchmark::State& St) {
  constexpr Pos runs = 8000;
  const bool descending = St.range(0) != 0;
  static const struct Folder {
    const mirvanta::test::TempDir Temp;
    const std::string Path = Temp.Path;
  } folder;
  const std::string one = folder.Path + "/one.bin", patch = folder.Path + (descending ? "/down.ips" : "/up.ips");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(runs * 1024 + 4096), 0x11);
  Fixture::Write(one, bytes);
  bytes = {'P', 'A', 'T', 'C', 'H'};
  for (Pos k = 0; k < runs; ++k) {
    const Pos i = descending ? runs - 1 - k : k, at = 0x100 + i * 1024;
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(at >> 16), static_cast<std::uint8_t>(at >> 8),
                               static_cast<std::uint8_t>(at), 0, 0, 0x04, 0x00, static_cast<std::uint8_t>(i)});
  }
  bytes.insert(bytes.end(), {'E', 'O', 'F'});
  Fixture::Write(patch, bytes);
  for (auto _ : St) {
    ComparisonState s;
    s.FileName1 = one;
    s.FileName2 = patch;
    std::string message;
    if (!s.File1.OpenReadOnly(one) || OpenFile2(s, true, message) != File2Opening::Opened)
      St.SkipWithError("not opened");
    St.PauseTiming();
    s.File1.CloseQuietly();
    s.File2.CloseQuietly();
    St.ResumeTiming();
  }
  St.SetLabel(descending ? "descending" : "ascending");
}

BENCHMARK(BM_IpsRecordOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

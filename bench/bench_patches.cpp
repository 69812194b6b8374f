// A BPS patch of the 1 GiB sparse pair against the load and scan that finds its
// ranges: summing the source's CRC (the target's derived from it), or taking one or
// both CRCs known beforehand (summed while scanning, say).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "PairFiles.h"
#include "QuietPrompts.h"
#include "core/core.h"
#include "patches/Patches.h"
#include "platform/ByteFile.h"
#include "platform/Checksum.h"

using namespace mirvanta;
using namespace mirvanta::bench;

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

double Seconds(std::chrono::steady_clock::duration D) { return std::chrono::duration<double>(D).count(); }

// A file of the pair, read by position as the program reads it.
struct OpenFile {
  ByteFile File;
  explicit OpenFile(const std::string& Name) {
    if (!File.OpenReadOnly(Name)) throw std::runtime_error("cannot open " + Name);
  }
  // Each call makes a new source that reads the same open file up to Length bytes.
  std::shared_ptr<const ByteSource> Source(Pos Length) const { return std::make_shared<FileSource>(File, Length); }
};

// The pair, its ranges and the time of its load and scan, made once.
struct Sparse {
  const mirvanta::test::TempDir Temp;
  // Members are initialised in declaration order, so Temp exists before Folder copies its path,
  // and Folder before Files is written into it by the constructor.
  const std::string Folder = Temp.Path;
  PairPaths Files;
  std::vector<ByteRange> Spans;
  Pos Length = 0;
  // Both start high so the first measurement replaces them; CatSeconds stays at 1e9 if the first
  // cat fails.
  double ScanSeconds = 1e9, CatSeconds = 1e9;
  std::uint32_t Crc1 = 0, Crc2 = 0;

  explicit Sparse(std::uint64_t Bytes) : Files(WritePair(PairKind::Sparse, Bytes, Folder)), Length(static_cast<Pos>(Bytes)) {
    QuietPrompts Prompts;
    // The best of three load-and-scan times is kept; Spans is cleared each pass, so it ends up
    // holding the last scan's ranges only once.
    for (int i = 0; i < 3; ++i) {
      ComparisonState S;
      const auto T0 = std::chrono::steady_clock::now();
      ScanDifferences(S, Prompts, Files.File1, Files.File2, 32);
      ClosePair(S, Prompts, {});
      ScanSeconds = std::min(ScanSeconds, Seconds(std::chrono::steady_clock::now() - T0));
      Spans.clear();
      for (const TRange& R : S.Ranges) Spans.push_back({R.Start, R.Length});
    }
    const std::string Cat = "cat '" + Files.File1 + "' '" + Files.File2 + "' > /dev/null";
    for (int i = 0; i < 3; ++i) {
      const auto T0 = std::chrono::steady_clock::now();
      if (std::system(Cat.c_str()) != 0) break;
      CatSeconds = std::min(CatSeconds, Seconds(std::chrono::steady_clock::now() - T0));
    }
    // The two CRCs are computed after the timed loops, so reading the files again does not count
    // toward either time.
    Crc1 = FileCrc(Files.File1);
    Crc2 = FileCrc(Files.File2);
  }

  std::uint32_t FileCrc(const std::string& Name) const {
    OpenFile F(Name);
    std::vector<std::uint8_t> Block(4 * kMiB);
    std::uint32_t Sum = 0;
    // Reads in 4 MiB blocks, the last one shorter: a 10 MiB file is read as 4, 4 and 2 MiB.
    for (Pos At = 0; At < Length; At += static_cast<Pos>(Block.size())) {
      const Pos N = std::min<Pos>(static_cast<Pos>(Block.size()), Length - At);
      F.File.ReadExactAt(Block.data(), N, At);
      // Each block's CRC is chained onto the running sum, which starts at 0.
      Sum = SumCrc32(Sum, Block.data(), static_cast<std::size_t>(N));
    }
    return Sum;
  }
};

Sparse& ThePair() {
  static Sparse P(1024 * kMiB);
  return P;
}

void BM_WriteBps(benchmark::State& St) {
  // The same value selects which CRCs are filled in below and which label is set at the end.
  const auto Known = St.range(0);  // 0 no CRC, 1 the source's, 2 both
  Sparse& P = ThePair();
  OpenFile One(P.Files.File1), Two(P.Files.File2);
  PatchInput In;
  In.Source = One.Source(P.Length);
  In.Target = Two.Source(P.Length);
  In.Spans = P.Spans;
  if (Known >= 1) In.SourceCrc32 = P.Crc1;
  if (Known >= 2) In.TargetCrc32 = P.Crc2;
  std::uint64_t PatchBytes = 0;
  double Total = 0;
  for (auto _ : St) {
    PatchBytes = 0;
    const auto T0 = std::chrono::steady_clock::now();
    // The sink only counts the bytes; the patch itself is not kept.
    WriteBps(In, [&](const std::uint8_t*, std::size_t N) { PatchBytes += N; });
    Total += Seconds(std::chrono::steady_clock::now() - T0);
  }
  const double Mean = Total / static_cast<double>(St.iterations());
  St.counters["scan_s"] = P.ScanSeconds;
  St.counters["cat_s"] = P.CatSeconds;
  St.counters["patch_s"] = Mean;
  // What --patch costs against the load and scan alone.
  St.counters["ratio_to_scan"] = (P.ScanSeconds + Mean) / P.ScanSeconds;
  St.counters["ranges"] = static_cast<double>(P.Spans.size());
  St.counters["patch_KiB"] = static_cast<double>(PatchBytes) / 1024;
  St.SetLabel(Known == 0 ? "no CRC known" : Known == 1 ? "source CRC known" : "both CRCs known");
}

// The CRC32 the program uses (ISA-L's) against zlib's, over 64 MiB in memory.
std::vector<std::uint8_t>& CrcBlock() {
  // Filled once by a static initialiser, each byte being i times 131 truncated to 8 bits, and
  // shared by both CRC benchmarks.
  static std::vector<std::uint8_t> Block = [] {
    std::vector<std::uint8_t> B(64 * kMiB);
    for (std::size_t i = 0; i < B.size(); ++i) B[i] = static_cast<std::uint8_t>(i * 131);
    return B;
  }();
  return Block;
}

void BM_Crc32(benchmark::State& St) {
  const std::vector<std::uint8_t>& Block = CrcBlock();
  std::uint32_t Sum = 0;
  // Each pass starts from the previous sum, so no iteration can be skipped as repeated work.
  for (auto _ : St) Sum = SumCrc32(Sum, Block.data(), Block.size());
  benchmark::DoNotOptimize(Sum);
  St.SetBytesProcessed(static_cast<std::int64_t>(St.iterations() * Block.size()));
}

void BM_Crc32Zlib(benchmark::State& St) {
  const std::vector<std::uint8_t>& Block = CrcBlock();
  uLong Sum = 0;
  // crc32_z takes a size_t length, so the whole 64 MiB block goes in one call.
  for (auto _ : St) Sum = crc32_z(Sum, Block.data(), Block.size());
  benchmark::DoNotOptimize(Sum);
  St.SetBytesProcessed(static_cast<std::int64_t>(St.iterations() * Block.size()));
}

}  // namespace

BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Zlib)->Unit(benchmark::kMillisecond);
// Run once for each number of known CRCs, 0 to 2, at three iterations each.
BENCHMARK(BM_WriteBps)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();

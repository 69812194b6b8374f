// The new user's case: a 3 MiB image and a 165-change translation patch (IPS, and the
// same as BPS) opened as file 2, every range applied and the patch taken out again as
// the window takes it out, as IPS and as BPS. The figures are the sizes: what comes
// out must be no bigger than what went in.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <random>

#include "PairFiles.h"
#include "QuietPrompts.h"
#include "core/core.h"
#include "patches/Patches.h"
#include "windows/AppliedPatch.h"

using namespace mirvanta;
using namespace mirvanta::bench;

namespace {

constexpr Pos kImage = Pos{3} << 20;
constexpr Pos kGrown = 3151872;  // the translation grows the image, ending in 32 zero bytes

std::vector<std::uint8_t> Collect(PatchFormat Format, const PatchInput& In) {
  std::vector<std::uint8_t> out;
  WritePatch(Format, In, [&](const std::uint8_t* D, std::size_t N) { out.insert(out.end(), D, D + N); });
  return out;
}

// The image, the translated image (164 stretches of text, some padded with runs of
// spaces, and the grown tail) and both patches between them.
struct Fixture {
  const mirvanta::test::TempDir Temp;
  const std::string Folder = Temp.Path;
  std::string Image = Folder + "/game.bin";
  std::map<PatchFormat, std::string> Patches;
  std::map<PatchFormat, std::size_t> Sizes;
  Fixture() {
    std::mt19937_64 r(165);
    std::vector<std::uint8_t> a(static_cast<std::size_t>(kImage)), b;
    for (auto& x : a) x = static_cast<std::uint8_t>(r());
    b = a;
    PatchInput in;
    for (int k = 0; k < 164; ++k) {
      const Pos at = static_cast<Pos>(k) * (kImage / 164) + static_cast<Pos>(r() % 4096);
      const Pos text = 8 + static_cast<Pos>(r() % 120), pad = k % 3 == 0 ? 16 + static_cast<Pos>(r() % 200) : 0;
      for (Pos i = 0; i < text; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(0xC0 + r() % 64);
      std::fill_n(b.begin() + at + text, pad, std::uint8_t{0x20});
      in.Spans.push_back({at, text + pad});
    }
    b.resize(static_cast<std::size_t>(kGrown), 0);
    for (Pos i = kImage; i < kGrown - 32; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(r());
    in.Source = std::make_shared<SpanSource>(a);
    in.Target = std::make_shared<SpanSource>(b);
    std::ofstream(Image, std::ios::binary).write(reinterpret_cast<const char*>(a.data()), kImage);
    for (PatchFormat f : {PatchFormat::Ips, PatchFormat::Bps}) {
      const std::vector<std::uint8_t> p = Collect(f, in);
      Patches[f] = Folder + "/ru." + PatchExtension(f);
      Sizes[f] = p.size();
      std::ofstream(Patches[f], std::ios::binary).write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(p.size()));
    }
  }
};

// range(0): the format of the patch brought in.
void BM_PatchOutOfTranslation(benchmark::State& St) {
  static Fixture f;
  const auto format = static_cast<PatchFormat>(St.range(0));
  YesPrompts prompts;
  std::size_t ips = 0, bps = 0;
  Pos ranges = 0;
  for (auto _ : St) {
    ComparisonState s;
    if (!ScanDifferences(s, prompts, f.Image, f.Patches[format], 32)) {
      St.SkipWithError("not loaded");
      return;
    }
    ApplyRangeSet(s, std::vector<std::uint8_t>(s.Ranges.size(), 1));
    ips = Collect(PatchFormat::Ips, AppliedRangesPatch(s)).size();
    bps = Collect(PatchFormat::Bps, AppliedRangesPatch(s)).size();
    ranges = s.LastRange + 1;
    St.PauseTiming();
    ClosePair(s, prompts, {});
    ReleasePair(s);
    St.ResumeTiming();
  }
  const std::size_t in = f.Sizes[format], out = format == PatchFormat::Ips ? ips : bps;
  St.counters["ranges"] = static_cast<double>(ranges);
  St.counters["in_bytes"] = static_cast<double>(in);
  St.counters["out_ips_bytes"] = static_cast<double>(ips);
  St.counters["out_bps_bytes"] = static_cast<double>(bps);
  St.SetLabel(std::string(PatchFormatName(format)) + " in");
  if (out > in) St.SkipWithError("the patch taken out is bigger than the patch brought in");
}

BENCHMARK(BM_PatchOutOfTranslation)
    ->Arg(static_cast<int>(PatchFormat::Ips))
    ->Arg(static_cast<int>(PatchFormat::Bps))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// How many runs of the test program the guided search takes, against ceil(log2 n)
// and k * (ceil(log2 n) + 1); and what a question costs with a million candidates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "search/GuidedSearch.h"

namespace {

using mirvanta::GuidedSearch;
using mirvanta::Pos;
using mirvanta::Reply;

Pos CeilLog2(Pos X) {
  return X <= 1 ? 0 : static_cast<Pos>(std::bit_width(static_cast<std::uint64_t>(X - 1)));
}

// Runs, the checks included, to find Needed (all of them needed for the effect).
Pos RunsFor(Pos N, const std::vector<Pos>& Needed) {
  GuidedSearch s(N);
  while (!s.Done()) {
    const std::vector<Pos> q = s.NextSubset();
    const bool all = std::all_of(Needed.begin(), Needed.end(), [&](Pos c) {
      return std::binary_search(q.begin(), q.end(), c);
    });
    s.Answer(all ? Reply::Present : Reply::Absent);
  }
  if (s.Found() != Needed) return -1;
  return s.Step();
}

// One range: every position. k ranges: 2000 random sets.
void BM_Runs(benchmark::State& State) {
  const Pos n = State.range(0);
  const Pos k = State.range(1);
  std::mt19937_64 rng(static_cast<std::uint64_t>(n * 10 + k));
  Pos worst = 0, total = 0, trials = 0;
  bool wrong = false;
  for (auto _ : State) {
    worst = total = trials = 0;
    const Pos count = k == 1 ? n : 2000;
    for (Pos t = 0; t < count; ++t) {
      std::vector<Pos> needed;
      if (k == 1) {
        needed = {t};
      } else {
        std::set<Pos> s;
        while (static_cast<Pos>(s.size()) < k)
          s.insert(static_cast<Pos>(rng() % static_cast<std::uint64_t>(n)));
        needed.assign(s.begin(), s.end());
      }
      const Pos runs = RunsFor(n, needed);
      wrong |= runs < 0;
      worst = std::max(worst, runs);
      total += runs;
      ++trials;
    }
  }
  if (wrong) State.SkipWithError("a wrong set was found");
  State.counters["log2n"] = static_cast<double>(CeilLog2(n));
  State.counters["bound"] = static_cast<double>(k * (CeilLog2(n) + 1) + 2);
  State.counters["worst"] = static_cast<double>(worst);
  State.counters["mean"] = static_cast<double>(total) / static_cast<double>(trials);
}
BENCHMARK(BM_Runs)
    ->ArgsProduct({{10, 100, 1000, 5000}, {1, 2, 3, 5}})
    ->ArgNames({"n", "k"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A whole search for one range among n, per question: NextSubset and Answer.
void BM_QuestionCost(benchmark::State& State) {
  const Pos n = State.range(0);
  const Pos x = n * 2 / 3;
  Pos questions = 0;
  for (auto _ : State) questions += RunsFor(n, {x});
  State.counters["per_question"] = benchmark::Counter(
      static_cast<double>(questions), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QuestionCost)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// Undo replays the answers from the start: the cost after a full search.
void BM_Undo(benchmark::State& State) {
  const Pos n = State.range(0);
  GuidedSearch s(n);
  const Pos x = 12345;
  while (!s.Done()) {
    const std::vector<Pos> q = s.NextSubset();
    s.Answer(std::binary_search(q.begin(), q.end(), x) ? Reply::Present : Reply::Absent);
  }
  const Reply last = Reply::Present;
  for (auto _ : State) {
    s.Undo();
    s.Answer(last);
  }
  State.counters["answers"] = static_cast<double>(s.Step());
}
BENCHMARK(BM_Undo)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

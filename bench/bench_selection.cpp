// Range selections with 1,000, 1,000,000 and 10,000,000 ranges: the marks'
// paint on both diagrams, a Shift+click (the selection replaced by a span), a
// click's applied count, and the whole-table selection commands.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "core/ComparisonState.h"
#include "core/Selection.h"
#include "diagrams/BarIndex.h"
#include "diagrams/DiagramLayout.h"
#include "diagrams/SelectionMarks.h"
#include "platform/qt/Canvas.h"

namespace mirvanta {
namespace {

constexpr int kPanel2Height = 400, kClientHeight = 396;

// A pair differing at every other byte; every third range applied.
struct Pair {
  ComparisonState State;
  BarIndex Index;
  Pos Height = 0;
  explicit Pair(Pos Ranges) {
    State.FileLength = 2 * Ranges;
    State.Ranges.resize(static_cast<std::size_t>(Ranges));
    for (Pos i = 0; i < Ranges; ++i) {
      TRange& r = State.Ranges[static_cast<std::size_t>(i)];
      r.Start = 2 * i + 1;
      r.Length = 1;
      r.Applied = i % 3 == 0;
      r.SchemeTop = 42 + 68 * i;
    }
    State.LastRange = Ranges - 1;
    State.CurrentRange = Ranges / 2;
    Height = SchemeHeight(State);
    ComputeBars(State, kPanel2Height);
    Index.Rebuild(State);
    ResetSelection(State);
  }
};

std::unique_ptr<Pair> Current;
Pair& PairOf(Pos Ranges) {
  if (!Current || Current->State.LastRange + 1 != Ranges) {
    Current.reset();
    Current = std::make_unique<Pair>(Ranges);
  }
  return *Current;
}

// What is selected while the marks are painted.
enum class Pick { LastOnly, EveryOther, All };

void Select(ComparisonState& S, Pick P) {
  ClearSelection(S);
  switch (P) {
    case Pick::LastOnly: SetSelected(S, S.LastRange, true); break;
    case Pick::EveryOther:
      for (Pos i = 0; i <= S.LastRange; i += 2) SetSelected(S, i, true);
      break;
    case Pick::All: SelectAll(S); break;
  }
}

void BarMarksPaint(benchmark::State& B, Pos Ranges, Pick P) {
  Pair& p = PairOf(Ranges);
  Select(p.State, P);
  QImage image(125, kPanel2Height - 1, QImage::Format_RGB32);
  Canvas c;
  for (auto _ : B) {
    QPainter painter(&image);
    c.Begin(painter);
    PaintBarSelection(c, p.State, p.Index);
    c.End();
  }
}

void SchemeMarksPaint(benchmark::State& B, Pos Ranges) {
  Pair& p = PairOf(Ranges);
  SelectAll(p.State);
  QImage image(204, kClientHeight, QImage::Format_RGB32);
  Canvas c;
  const Pos top = -(p.Height - kClientHeight) / 2;  // scrolled to the middle
  for (auto _ : B) {
    QPainter painter(&image);
    c.Begin(painter);
    PaintSchemeSelection(c, p.State, top, kClientHeight);
    c.End();
  }
}

// A Shift+click ten ranges away while another span is selected.
void ShiftClick(benchmark::State& B, Pos Ranges) {
  Pair& p = PairOf(Ranges);
  const Pos from = p.State.CurrentRange;
  Pos k = 0;
  for (auto _ : B) {
    SelectSpan(p.State, from, from + 10 + (k++ & 1));
    benchmark::DoNotOptimize(p.State.SelectedCount);
  }
}

// The count after one toggle of the current range, as after a click.
void CountAfterClick(benchmark::State& B, Pos Ranges) {
  Pair& p = PairOf(Ranges);
  TRange& r = p.State.Ranges[static_cast<std::size_t>(p.State.CurrentRange)];
  CountApplied(p.State);
  for (auto _ : B) {
    r.Applied = !r.Applied;  // ToggleRange's flip, without the files
    ++p.State.AppliedChanges;
    benchmark::DoNotOptimize(CountApplied(p.State, p.State.CurrentRange));
  }
}

void SelectAppliedAll(benchmark::State& B, Pos Ranges) {
  Pair& p = PairOf(Ranges);
  for (auto _ : B) {
    SelectApplied(p.State);
    benchmark::DoNotOptimize(p.State.SelectedCount);
  }
}

}  // namespace
}  // namespace mirvanta

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  using namespace mirvanta;
  for (Pos n : {Pos{1000}, Pos{1000000}, Pos{10000000}}) {
    const std::string s = "/" + std::to_string(n);
    benchmark::RegisterBenchmark(("BarMarksPaint/last" + s).c_str(), BarMarksPaint, n, Pick::LastOnly)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BarMarksPaint/every_other" + s).c_str(), BarMarksPaint, n,
                                 Pick::EveryOther)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BarMarksPaint/all" + s).c_str(), BarMarksPaint, n, Pick::All)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("SchemeMarksPaint" + s).c_str(), SchemeMarksPaint, n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("ShiftClick" + s).c_str(), ShiftClick, n)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("CountAfterClick" + s).c_str(), CountAfterClick, n);
    benchmark::RegisterBenchmark(("SelectApplied" + s).c_str(), SelectAppliedAll, n)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

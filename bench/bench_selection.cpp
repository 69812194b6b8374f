// Range selections with 1,000, 1,000,000 and 10,000,000 ranges: the marks'
// paint on both diagrams, a Shift+click (the selection replaced by a span), and
// the whole-table selection commands.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <string>

#include "TablePair.h"
#include "core/Selection.h"
#include "diagrams/SelectionMarks.h"
#include "platform/qt/Canvas.h"

namespace mirvanta {
namespace {

using bench::kClientHeight;
using bench::kPanel2Height;
using Pair = bench::TablePair;

// The shared table with its marks, none set.
Pair& PairOf(Pos Ranges) {
  // TableOf hands back a table shared across benchmarks, so the marks are reset only when their
  // count differs from Ranges; otherwise whatever an earlier benchmark selected stays in place.
  Pair& p = bench::TableOf(Ranges);
  if (p.State.Selected.size() != static_cast<std::size_t>(Ranges)) ResetSelection(p.State);
  return p;
}

// What is selected while the marks are painted.
enum class Pick { LastOnly, EveryOther, All };

// Clearing first makes each pick start from an empty selection, whatever the shared table held
// before.
void Select(ComparisonState& S, Pick P) {
  ClearSelection(S);
  switch (P) {
    case Pick::LastOnly: SetSelected(S, S.LastRange, true); break;
    case Pick::EveryOther:
      // Marks the even indices: with 1,000 ranges (LastRange 999) that is 0, 2, …, 998, so 500
      // marks.
      for (Pos i = 0; i <= S.LastRange; i += 2) SetSelected(S, i, true);
      break;
    case Pick::All: SelectAll(S); break;
  }
}

void BarMarksPaint(benchmark::State& B, Pos Ranges, Pick P) {
  Pair& p = PairOf(Ranges);
  Select(p.State, P);
  // The selection is set before the loop, so only the painting is timed. Each pass opens a new
  // painter on the same image and closes it through End.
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
  // A negative top scrolls the scheme so its middle fills the client area: with Height 10000 and
  // kClientHeight 600, top is -(10000 - 600) / 2 = -4700.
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
    // k++ & 1 gives 0, 1, 0, 1, so the span's end alternates between from + 10 and from + 11, and
    // no two consecutive calls ask for the same span.
    SelectSpan(p.State, from, from + 10 + (k++ & 1));
    benchmark::DoNotOptimize(p.State.SelectedCount);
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
  // Chooses the offscreen platform only when none is set, so the run needs no display. It must
  // come before the QApplication is built.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  using namespace mirvanta;
  // Registers six benchmarks for each of the three sizes, eighteen in all, each named with a
  // suffix such as "/1000000".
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
    benchmark::RegisterBenchmark(("SelectApplied" + s).c_str(), SelectAppliedAll, n)
        ->Unit(benchmark::kMillisecond);
  }
  // Initialize runs after registration, so flags such as a filter apply to every registered
  // benchmark; leftover flags end the run with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

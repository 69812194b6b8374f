// The diagrams with 1,000, 1,000,000 and 32,000,000 ranges: paints into images
// of the design size, hit tests, FormResize's bars, the per-row index.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "PairFiles.h"
#include "QuietPrompts.h"
#include "TablePair.h"
#include "core/ComparisonState.h"
#include "core/core.h"
#include "diagrams/Diagrams.h"
#include "diagrams/BarIndex.h"
#include "diagrams/BarPainter.h"
#include "diagrams/DiagramLayout.h"
#include "diagrams/SchemePainter.h"
#include "platform/qt/Canvas.h"

namespace mirvanta {
namespace {

using bench::CurrentTable;
using bench::kClientHeight;
using bench::kPanel2Height;
using Pair = bench::TablePair;
constexpr auto PairOf = bench::TableOf;

// Time a range: ranges done a second, inverted.
void PerRange(benchmark::State& B, Pos Ranges) {
  B.counters["per_range"] = benchmark::Counter(
      static_cast<double>(B.iterations()) * static_cast<double>(Ranges),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SchemePaint(benchmark::State& B, Pos Ranges) {
  Pair& p = PairOf(Ranges);
  QImage image(204, kClientHeight, QImage::Format_RGB32);
  Canvas c;
  c.Font = {"Courier", -11, clWindowText};
  const Pos top = -(p.Height - kClientHeight) / 2;  // scrolled to the middle
  for (auto _ : B) {
    image.fill(Qt::white);
    QPainter painter(&image);
    c.Begin(painter);
    PaintBox1Paint(c, p.State, p.Height, top, kClientHeight);
    c.End();
  }
}

void BarsPaint(benchmark::State& B, Pos Ranges) {
  Pair& p = PairOf(Ranges);
  QImage image(125, kPanel2Height - 1, QImage::Format_RGB32);
  Canvas c;
  c.Font = {"Estrangelo Edessa", -11, clWindowText};
  for (auto _ : B) {
    image.fill(Qt::white);
    QPainter painter(&image);
    c.Begin(painter);
    PaintBox2Paint(c, p.State, kPanel2Height, p.Index);
    c.End();
  }
}

// Rows spread over the whole height, a different one each time.
struct Rows {
  std::uint64_t X = 88172645463325252ull;
  Pos Next(Pos Height) {
    X ^= X << 13, X ^= X >> 7, X ^= X << 17;
    return static_cast<Pos>(X % static_cast<std::uint64_t>(Height));
  }
};

void SchemeHit(benchmark::State& B, Pos Ranges) {
  Pair& p = PairOf(Ranges);
  Rows rows;
  Pos hits = 0;
  for (auto _ : B) hits += SchemeRangeAt(p.State, rows.Next(p.Height));
  benchmark::DoNotOptimize(hits);
}

void BarHit(benchmark::State& B, Pos Ranges) {
  Pair& p = PairOf(Ranges);
  Rows rows;
  Pos hits = 0;
  for (auto _ : B) hits += BarRangeAt(p.State, rows.Next(kPanel2Height));
  benchmark::DoNotOptimize(hits);
}

void FormResizeBars(benchmark::State& B, Pos Ranges) {
  Pair& p = PairOf(Ranges);
  int panel = kPanel2Height;
  for (auto _ : B) {
    ComputeBars(p.State, panel);
    panel = panel == kPanel2Height ? kPanel2Height + 37 : kPanel2Height;
    benchmark::ClobberMemory();
  }
  ComputeBars(p.State, kPanel2Height);
  PerRange(B, Ranges);
}

// A click that toggles a range, as the bars see it: the flag flips, the index
// takes in that one range, and the paint finds nothing else changed.
void PaintAfterToggle(benchmark::State& B, Pos Ranges) {
  Pair& p = PairOf(Ranges);
  QImage image(125, kPanel2Height - 1, QImage::Format_RGB32);
  Canvas c;
  c.Font = {"Estrangelo Edessa", -11, clWindowText};
  Pos k = 0;
  for (auto _ : B) {
    TRange& r = p.State.Ranges[static_cast<std::size_t>(k)];
    r.Applied = !r.Applied;
    ++p.State.AppliedChanges;
    p.Index.SyncRange(p.State, k);
    k = (k + 7919) % Ranges;
    image.fill(Qt::white);
    QPainter painter(&image);
    c.Begin(painter);
    p.Index.TakeInApplied(p.State);
    PaintBox2Paint(c, p.State, kPanel2Height, p.Index);
    c.End();
  }
}

// What FormResize adds after the bars: the per-row index.
void IndexRebuild(benchmark::State& B, Pos Ranges) {
  Pair& p = PairOf(Ranges);
  for (auto _ : B) p.Index.Rebuild(p.State);
  PerRange(B, Ranges);
}

double Ms(std::chrono::steady_clock::duration D) {
  return std::chrono::duration<double, std::milli>(D).count();
}

// The 64 MiB pair differing at every other byte, loaded at tolerance 0 (33.5
// million ranges) with the diagrams in place, as the window loads it; then what the
// window does after the load (the schematic's height, FormResize) and the clicks on
// the bars as a user makes them. A click right after the load waits for the set-up
// and then for itself: "to_first_click_ms" is the two together. "full_resize_ms" is
// a FormResize that builds the bars and their index from the whole table, as the
// set-up did before they were built during the load.
void FirstClickAfterLoad(benchmark::State& B) {
  CurrentTable.reset();  // the table of the other benchmarks is not needed beside this one
  const mirvanta::test::TempDir temp;
  const std::string folder = temp.Path;
  const bench::PairPaths files = bench::WritePair(bench::PairKind::Alternating, Pos{64} << 20, folder);
  bench::QuietPrompts prompts;
  double load = 0, show = 0, first = 0, second = 0, full = 0, firstShown = 0;
  Pos ranges = 0;
  for (auto _ : B) {
    ComparisonState state;
    QWidget client;
    client.resize(739, 405);
    client.show();
    {
      Diagrams diagrams(state, &client);
      const auto t0 = std::chrono::steady_clock::now();
      if (!ScanDifferences(state, prompts, files.File1, files.File2, 0)) B.SkipWithError("no ranges");
      const auto t1 = std::chrono::steady_clock::now();
      diagrams.SetSchemeHeight(SchemeHeight(state));
      diagrams.FormResize();
      const auto t2 = std::chrono::steady_clock::now();
      QWidget* bars = diagrams.PaintBox2();
      auto click = [&](int Y) {
        const QPointF at(20, Y);
        QMouseEvent press(QEvent::MouseButtonPress, at, bars->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bars, &press);
      };
      const int y = bars->height() / 2;
      click(y);  // selects the range of that row
      const auto t3 = std::chrono::steady_clock::now();
      click(y);  // toggles it
      const auto t4 = std::chrono::steady_clock::now();
      diagrams.FormResize();  // as after a resize: bars and index from the whole table
      full += Ms(std::chrono::steady_clock::now() - t4);
      if (load == 0) firstShown = Ms(t2 - t0);  // the first load in the process
      load += Ms(t1 - t0);
      show += Ms(t2 - t1);
      first += Ms(t3 - t2);
      second += Ms(t4 - t3);
      ranges = state.LastRange + 1;
      RestoreAllRanges(state);
      state.Journal.Remove();  // the pair is as it was: nothing for a later start to recover
    }
    state.File1.Close();
    state.File2.Close();
  }
  const double n = static_cast<double>(B.iterations());
  B.counters["load_ms"] = load / n;
  B.counters["show_ms"] = show / n;
  B.counters["first_shown_ms"] = firstShown;
  B.counters["first_click_ms"] = first / n;
  B.counters["to_first_click_ms"] = (show + first) / n;
  B.counters["second_click_ms"] = second / n;
  B.counters["full_resize_ms"] = full / n;
  B.counters["ranges"] = static_cast<double>(ranges);
}

// The paints reach the far end of the largest table through 64-bit rows.
void CheckFarEnd() {
  if (!CurrentTable || CurrentTable->State.LastRange + 1 != 32000000) return;  // not run
  Pair& p = *CurrentTable;
  QImage image(204, kClientHeight, QImage::Format_RGB32);
  std::vector<TextOutCall> texts;
  Canvas c;
  c.TextLog = &texts;
  QPainter painter(&image);
  c.Begin(painter);
  PaintBox1Paint(c, p.State, p.Height, -(p.Height - kClientHeight), kClientHeight);
  c.End();
  bool last = false;
  for (const auto& t : texts) last |= t.Text == "32000000";
  std::printf("schematic height %lld; number 32000000 drawn at the end: %s\n",
              static_cast<long long>(p.Height), last ? "yes" : "NO");
}

}  // namespace
}  // namespace mirvanta

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  using namespace mirvanta;
  for (Pos n : {Pos{1000}, Pos{1000000}, Pos{32000000}}) {
    const std::string s = "/" + std::to_string(n);
    benchmark::RegisterBenchmark(("SchemePaint" + s).c_str(), SchemePaint, n)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BarsPaint" + s).c_str(), BarsPaint, n)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("SchemeHit" + s).c_str(), SchemeHit, n);
    benchmark::RegisterBenchmark(("BarHit" + s).c_str(), BarHit, n);
    benchmark::RegisterBenchmark(("FormResizeBars" + s).c_str(), FormResizeBars, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("IndexRebuild" + s).c_str(), IndexRebuild, n)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("PaintAfterToggle" + s).c_str(), PaintAfterToggle, n)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("FirstClickAfterLoad", FirstClickAfterLoad)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(2);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  CheckFarEnd();
  benchmark::Shutdown();
  return 0;
}

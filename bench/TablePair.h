#pragma once
// The range table the diagram benchmarks share: a pair differing at every other
// byte (64 MiB gives 32 million ranges), every third range applied, the bars
// computed and indexed for the designed panel. One table at a time: the largest
// takes 2.5 GB.
#include <memory>

#include "core/ComparisonState.h"
#include "diagrams/BarIndex.h"
#include "diagrams/DiagramLayout.h"

namespace mirvanta::bench {

inline constexpr int kPanel2Height = 400, kClientHeight = 396;

struct TablePair {
  ComparisonState State;
  BarIndex Index;
  Pos Height = 0;  // the schematic's
  explicit TablePair(Pos Ranges) {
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
  }
};

// The table now held, if any.
inline std::unique_ptr<TablePair> CurrentTable;

// The table of Ranges ranges, made afresh only when another size was held.
inline TablePair& TableOf(Pos Ranges) {
  if (!CurrentTable || CurrentTable->State.LastRange + 1 != Ranges) {
    CurrentTable.reset();
    CurrentTable = std::make_unique<TablePair>(Ranges);
  }
  return *CurrentTable;
}

}  // namespace mirvanta::bench

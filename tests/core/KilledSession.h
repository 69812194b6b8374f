#pragma once
// A session killed with every range applied, as the journal tests start from.
#include "CoreTestSupport.h"

namespace mirvanta::test {

class KilledSessionTest : public JournalTest {
 protected:
  // Writes the pair as Dir's 1.bin and 2.bin, applies every range and is killed;
  // file 1's bytes then.
  Bytes AppliedAndKilled(const Bytes& F1, const Bytes& F2) {
    WriteFile(Dir / "1.bin", F1);
    WriteFile(Dir / "2.bin", F2);
    ComparisonState s;
    FakePrompts ui;
    if (F1.size() != F2.size()) ui.Answers = {mrOk};
    EXPECT_TRUE(ScanDifferences(s, ui, Dir / "1.bin", Dir / "2.bin", 0));
    ToggleAllRanges(s);
    Crash(s);
    return ReadFile(Dir / "1.bin");
  }
};

}  // namespace mirvanta::test

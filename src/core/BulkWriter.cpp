/*
 * Three helpers shared by the bulk writer and the single-range commands: flipping a range's
 * applied state while keeping the cached count current, journaling what a failed write left in
 * file 1, and punching zeros into file 1.
 */
#include <fcntl.h>

#include "core/BulkWriter.h"

namespace mirvanta::toggle {

// A count current before the flip is moved along with it, while a stale count stays stale, so a
// later count reads the whole table.
void SetApplied(ComparisonState& S, TRange& R, bool Applied) {
  R.Torn = false;
  if (R.Applied == Applied) return;
  // The count of applied ranges follows every flip, so nobody has to count the table.
  const bool counted = S.AppliedCountAt == S.AppliedChanges;
  R.Applied = Applied;
  ++S.AppliedChanges;
  if (counted) {
    S.AppliedCount += Applied ? 1 : -1;
    S.AppliedCountAt = S.AppliedChanges;
  }
}

void JournalWhatLanded(ComparisonState& S, ByteRange Written, Pos First, Pos Last, Pos Length) noexcept {
  try {
    StepJournal j(S, [](Pos) { return false; }, [](Pos) { return false; }, Length);
    j.Block({Written, First, Last, nullptr});
    j.Commit();
  } catch (...) {
  }
}

bool PunchZeros(ByteFile& F, Pos At, Pos Count) {
  return F.IsOpen() &&
         ::fallocate(F.Handle(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, At, Count) == 0;
}

}  // namespace mirvanta::toggle

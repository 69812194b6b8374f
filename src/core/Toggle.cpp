#include <memory>

#include "core/core.h"
#include "platform/RangeError.h"

namespace mirvanta {

void ToggleRange(ComparisonState& S, Pos Index) {
  if (Index < 0 || Index > S.LastRange || Index >= static_cast<Pos>(S.Ranges.size()))
    throw ERangeError();
  TRange& r = S.Ranges[static_cast<std::size_t>(Index)];
  if (r.Applied) {
    if (r.StoreOffset < 0 || r.Length < 0 ||
        r.StoreOffset + r.Length > static_cast<Pos>(S.Buffer1.size()))
      throw ERangeError();
    S.File1.Seek(r.Start);
    S.File1.WriteExact(S.Buffer1.data() + r.StoreOffset, r.Length);
  } else {
    // File 2's bytes are read afresh from disk on every application.
    const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[static_cast<std::size_t>(r.Length)]);
    S.File2.Seek(r.Start);
    S.File2.ReadExact(bytes.get(), r.Length);
    S.File1.Seek(r.Start);
    S.File1.WriteExact(bytes.get(), r.Length);
  }
  r.Applied = !r.Applied;
  ++S.AppliedChanges;
}

void RestoreAllRanges(ComparisonState& S) {
  const Pos count = S.LastRange + 1;
  for (Pos i = 0; i < count; ++i)
    if (S.Ranges[static_cast<std::size_t>(i)].Applied) ToggleRange(S, i);
}

void ToggleAllRanges(ComparisonState& S) {
  const Pos count = S.LastRange + 1;
  for (Pos i = 0; i < count; ++i) ToggleRange(S, i);
}

}  // namespace mirvanta

#pragma once
#include <cstddef>
#include <vector>

#include "core/ComparisonState.h"

namespace mirvanta {

// Ranges collected during the scan, in fixed chunks mapped straight from the
// system, so the table never exists twice over as a growing vector would make it.
class RangeChunks {
 public:
  RangeChunks() = default;
  RangeChunks(const RangeChunks&) = delete;
  RangeChunks& operator=(const RangeChunks&) = delete;
  ~RangeChunks();

  TRange& Append();  // a zero-filled new range
  TRange& Back() { return Chunks.back()[InLast - 1]; }
  Pos Count() const { return Total; }
  // Moves every range into Out (sized exactly), releasing each chunk once copied.
  void MoveInto(std::vector<TRange>& Out);

 private:
  static constexpr std::size_t kChunkBytes = std::size_t{4} << 20;
  static constexpr std::size_t kPerChunk = kChunkBytes / sizeof(TRange);
  std::vector<TRange*> Chunks;
  std::size_t InLast = kPerChunk;
  Pos Total = 0;
};

}  // namespace mirvanta

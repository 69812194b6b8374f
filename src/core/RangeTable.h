#pragma once
#include <cstddef>
#include <vector>

#include "core/ComparisonState.h"

namespace mirvanta {

// The range table as the scan grows it. The table is reserved up front for the
// most ranges the pair can hold (address space only, until touched), so a range
// is written once, in place, and the table never exists twice over as a growing
// vector would make it. Where that reservation is refused (a huge file at a small
// tolerance), ranges go into fixed chunks mapped from the system and are moved
// into the table at the end.
class RangeTable {
 public:
  RangeTable(std::vector<TRange>& Table, Pos MaxCount);
  RangeTable(const RangeTable&) = delete;
  RangeTable& operator=(const RangeTable&) = delete;
  ~RangeTable();

  TRange& Append();  // a zero-filled new range
  TRange& Back() { return Chunks.empty() ? Table.back() : Chunks.back()[InLast - 1]; }
  // Leaves every range in the table.
  void Finish();

 private:
  static constexpr std::size_t kChunkBytes = std::size_t{4} << 20;
  static constexpr std::size_t kPerChunk = kChunkBytes / sizeof(TRange);
  std::vector<TRange>& Table;
  bool Direct = false;
  std::vector<TRange*> Chunks;
  std::size_t InLast = kPerChunk;
  std::size_t Total = 0;
};

// Asks for large pages over the whole pages inside [Data, Data + Bytes): filling
// fresh memory then costs a fraction of the page faults.
void AdviseLargePages(void* Data, std::size_t Bytes);

}  // namespace mirvanta

#pragma once
#include <algorithm>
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
  std::size_t Size() const { return Total; }
  // The table's memory while it is reserved whole (else nullptr); ranges fill it
  // in order from the start.
  void* Reserved() const { return Direct ? Table.data() : nullptr; }
  std::size_t ReservedBytes() const { return Direct ? Table.capacity() * sizeof(TRange) : 0; }
  std::size_t UsedBytes() const { return Total * sizeof(TRange); }
  // Calls Fn(First, Count, FirstIndex) over the ranges [From, To), a run at a
  // time of ranges that lie together in memory.
  template <class F>
  void ForEachRun(std::size_t From, std::size_t To, F&& Fn) {
    if (Direct) {
      if (From < To) Fn(Table.data() + From, static_cast<Pos>(To - From), static_cast<Pos>(From));
      return;
    }
    while (From < To) {
      const std::size_t inChunk = From % kPerChunk;
      const std::size_t n = std::min(To - From, kPerChunk - inChunk);
      Fn(Chunks[From / kPerChunk] + inChunk, static_cast<Pos>(n), static_cast<Pos>(From));
      From += n;
    }
  }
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

// A block of memory of its own, aligned to and advised for large pages: a fresh
// process then takes a few faults for it instead of one every 4 KiB, which on a
// virtual machine costs more than reading megabytes.
class LargePageBlock {
 public:
  explicit LargePageBlock(std::size_t Bytes);  // std::bad_alloc when there is none
  LargePageBlock(const LargePageBlock&) = delete;
  LargePageBlock& operator=(const LargePageBlock&) = delete;
  ~LargePageBlock();
  std::uint8_t* Data() const { return Aligned; }

 private:
  void* Mapped = nullptr;
  std::size_t MappedBytes = 0;
  std::uint8_t* Aligned = nullptr;
};

}  // namespace mirvanta

/*
 * Keeps the scan's range table either reserved in place in the caller's vector or, when that
 * reservation throws, in 4 MiB mapped chunks that Finish gathers into the vector. It also maps
 * blocks aligned to and advised for 2 MiB pages.
 */
#include "core/RangeTable.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace mirvanta {

static_assert(std::is_trivially_copyable_v<TRange>);

void AdviseLargePages(void* Data, std::size_t Bytes) {
  const auto base = reinterpret_cast<std::uintptr_t>(Data);
  const std::uintptr_t huge = std::uintptr_t{2} << 20;
  // Start rounded up and end rounded down to 2 MiB. With base 0x1ff000 and 0x400000 bytes, first
  // is 0x200000 and end is 0x400000, so one 2 MiB page is advised.
  const std::uintptr_t first = (base + huge - 1) & ~(huge - 1);
  const std::uintptr_t end = (base + Bytes) & ~(huge - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

LargePageBlock::LargePageBlock(std::size_t Bytes) {
  const std::size_t huge = std::size_t{2} << 20;
  // Zero bytes counts as one, rounded up to a 2 MiB multiple; the extra 2 MiB keeps rounded bytes
  // inside the mapping after aligning. 3 MiB becomes 4 MiB, mapped as 6 MiB.
  const std::size_t rounded = (std::max<std::size_t>(Bytes, 1) + huge - 1) / huge * huge;
  MappedBytes = rounded + huge;  // room to align
  Mapped = ::mmap(nullptr, MappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (Mapped == MAP_FAILED) throw std::bad_alloc();
  const auto at = (reinterpret_cast<std::uintptr_t>(Mapped) + huge - 1) & ~(huge - 1);
  Aligned = reinterpret_cast<std::uint8_t*>(at);
  AdviseLargePages(Aligned, rounded);
}

LargePageBlock::~LargePageBlock() { ::munmap(Mapped, MappedBytes); }

RangeTable::RangeTable(std::vector<TRange>& TheTable, Pos MaxCount) : Table(TheTable) {
  Table.clear();
  try {
    Table.reserve(static_cast<std::size_t>(MaxCount));
    // Set only once the reservation has succeeded.
    Direct = true;
    AdviseLargePages(Table.data(), Table.capacity() * sizeof(TRange));
  } catch (const std::exception&) {
    Table.shrink_to_fit();  // the chunks take over
  }
}

RangeTable::~RangeTable() {
  for (TRange* c : Chunks) ::munmap(c, kChunkBytes);
}

TRange& RangeTable::Append() {
  ++Total;
  // emplace_back zero-fills the range; within the reserved count the vector never reallocates, so
  // earlier references stay valid.
  if (Direct) return Table.emplace_back();
  if (InLast == kPerChunk) {
    // Anonymous pages arrive zero-filled and cost nothing until touched.
    void* p = ::mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    Chunks.push_back(static_cast<TRange*>(p));
    InLast = 0;
  }
  return Chunks.back()[InLast++];
}

void RangeTable::Finish() {
  if (Direct) return;
  // Table is empty here after the earlier shrink, so this reserves exactly the ranges gathered.
  Table.reserve(Total);
  for (std::size_t k = 0; k < Chunks.size(); ++k) {
    const std::size_t n = k + 1 == Chunks.size() ? InLast : kPerChunk;
    Table.insert(Table.end(), Chunks[k], Chunks[k] + n);
    ::munmap(Chunks[k], kChunkBytes);  // released as soon as copied
    Chunks[k] = nullptr;
  }
  Chunks.clear();
}

}  // namespace mirvanta

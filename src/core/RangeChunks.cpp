/*
 * Grows the range list in 4 MiB anonymous mappings and, at the end, copies them into one exactly
 * sized vector, unmapping each chunk as soon as it is copied.
 */
#include "core/RangeChunks.h"

#include <sys/mman.h>

#include <new>

namespace mirvanta {

static_assert(std::is_trivially_copyable_v<TRange>);

RangeChunks::~RangeChunks() {
  for (TRange* c : Chunks) ::munmap(c, kChunkBytes);
}

TRange& RangeChunks::Append() {
  // InLast starts at kPerChunk, so the first Append maps a chunk; Back is valid only after an
  // Append.
  if (InLast == kPerChunk) {
    // Anonymous pages arrive zero-filled and cost nothing until touched.
    void* p = ::mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    Chunks.push_back(static_cast<TRange*>(p));
    InLast = 0;
  }
  ++Total;
  return Chunks.back()[InLast++];
}

void RangeChunks::MoveInto(std::vector<TRange>& Out) {
  Out.clear();
  // Asks to free Out's old buffer before reserving, so that the two need not be held at once.
  Out.shrink_to_fit();
  Out.reserve(static_cast<std::size_t>(Total));
  for (std::size_t k = 0; k < Chunks.size(); ++k) {
    const std::size_t n = k + 1 == Chunks.size() ? InLast : kPerChunk;
    Out.insert(Out.end(), Chunks[k], Chunks[k] + n);
    ::munmap(Chunks[k], kChunkBytes);
    Chunks[k] = nullptr;
  }
  Chunks.clear();
  // Back to the empty state: the next Append maps a fresh chunk.
  InLast = kPerChunk;
  Total = 0;
}

}  // namespace mirvanta

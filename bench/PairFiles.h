#pragma once
// Seeded generators of file pairs for the benchmarks, written in a temporary folder.
#include <cstdint>
#include <string>
#include <vector>

#include "support/TempDir.h"  // the folder the pairs go to, shared with the tests

namespace mirvanta::bench {

enum class PairKind {
  Sparse,       // about one small difference every 100 KiB
  AllDiffer,    // every byte differs
  Independent,  // two independent random files (a difference almost everywhere, equal bytes at random)
  Alternating,  // every other byte differs: a range for every two bytes at L = 0
};

struct PairPaths {
  std::string File1, File2;
};

// Fills two buffers of Length bytes.
void MakePair(PairKind Kind, std::uint64_t Length, std::vector<std::uint8_t>& A,
              std::vector<std::uint8_t>& B);
// Writes the pair to two files in Folder (made if needed), in chunks.
PairPaths WritePair(PairKind Kind, std::uint64_t Length, const std::string& Folder);

// Peak resident memory since the last ResetPeakMemory, in bytes.
void ResetPeakMemory();
std::uint64_t PeakMemory();

// The xdelta benchmarks' pair size in MiB: MIRVANTA_BENCH_XDELTA_MIB, 1024 when unset.
std::int64_t XdeltaPairMiB();

}  // namespace mirvanta::bench

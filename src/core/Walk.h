#pragma once
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/ComparisonState.h"
#include "core/RangeTable.h"

namespace mirvanta {

// Which file's bytes of the ranges the store keeps.
enum class KeptBytes { None, File1, File2 };

// The byte walk over both files, fed window by window. Builds the ranges with
// their heads and the saved-bytes store on the way; works on the transitions
// between equal and differing stretches, so long stretches cost wide compares only.
class DifferenceWalker {
 public:
  // Ranges and Store are emptied and then filled. StoreOffset counts as if every
  // range's bytes were kept; with None the store stays empty (nothing will be
  // applied), and past MostKept bytes the ranges from the one that would cross it on
  // are left out.
  DifferenceWalker(Pos FileLength, Pos ChanceMatchLimit, std::vector<std::uint8_t>& Store,
                   std::vector<TRange>& Ranges, KeptBytes Keep = KeptBytes::File1,
                   Pos MostKept = std::numeric_limits<Pos>::max());

  // Walks positions [From, To). File1 and File2 hold the bytes from file position
  // Base on, at least [max(0, From - 2), min(FileLength, To + 16)) for the heads.
  // Windows come in order and without gaps. Differs and AllDiffer, when given, are the
  // window's MarkDifferences: blocks marked equal, or differing in every byte, are
  // passed over without being read.
  void Walk(const std::uint8_t* File1, const std::uint8_t* File2, Pos Base, Pos From, Pos To,
            const std::uint64_t* Differs = nullptr, const std::uint64_t* AllDiffer = nullptr);
  // Closes a range still open at the end of the file; the table is then complete.
  void Finish();
  // Completed ranges go to Sink (on the walking thread) after each window and at
  // the end, before the table takes its final place.
  void SetSink(RangesFound Sink) { this->Sink = std::move(Sink); }
  const RangeTable& Table() const { return Found; }

 private:
  void Open(const std::uint8_t* A, const std::uint8_t* B, Pos Base, Pos At);
  void Close();
  void Save(const std::uint8_t* A, const std::uint8_t* B, Pos Base, Pos From, Pos To);
  void HandOver(std::size_t Completed);

  Pos N, L;
  std::vector<std::uint8_t>& Store;
  KeptBytes Keep;
  const Pos MostKept;
  Pos StoreSize = 0;  // the store's size as if kept
  RangeTable Found;
  bool InRange = false;
  Pos Start = 0, DiffEnd = 0, SavedTo = 0, StoreStart = 0;
  RangesFound Sink;
  std::size_t HandedOver = 0;
};

// Index of the first position in [I, End) where A and B differ, else End.
Pos FindDifferent(const std::uint8_t* A, const std::uint8_t* B, Pos I, Pos End);
// Index of the first position in [I, End) where A and B are equal, else End.
Pos FindEqual(const std::uint8_t* A, const std::uint8_t* B, Pos I, Pos End);

// One bit a 64-byte block of A and B (Length bytes; the last block may be short),
// set where the block holds a differing byte: word k, bit j for block 64k + j.
// AllDiffer, when given, the same for whole blocks that differ in every byte.
// Each must hold DifferWords(Length) words.
inline std::size_t DifferWords(Pos Length) { return static_cast<std::size_t>((Length + 4095) / 4096); }
void MarkDifferences(const std::uint8_t* A, const std::uint8_t* B, Pos Length, std::uint64_t* Differs,
                     std::uint64_t* AllDiffer = nullptr);

}  // namespace mirvanta

#pragma once
// What one step (a click, a batch of a bulk command) leaves in the check cells it
// writes, journaled before it writes: for every such cell, the bytes of each range
// there that will differ from its original, and the same between two writes of the
// step that share the cell. Recovery then knows every state the cell passes through.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/ComparisonState.h"

namespace mirvanta {

// One write of file 1 in a step: Bytes, over ranges FirstRange..LastRange (every range
// overlapping it). Fresh: file 2's bytes from Bytes.Start on, for the ranges the step
// applies.
struct StepBlock {
  ByteRange Bytes;
  Pos FirstRange = 0, LastRange = 0;
  const std::uint8_t* Fresh = nullptr;
};

class StepJournal {
 public:
  // Written(I): the step writes range I where a block overlaps it; Applies(I): with
  // file 2's bytes, else with its saved original. Length: file 1's length during the
  // step (-1: as loaded); a put-back within a changed length reads nothing past it.
  StepJournal(ComparisonState& S, std::function<bool(Pos)> Written,
              std::function<bool(Pos)> Applies, Pos Length = -1);
  // The step's next write, in position order.
  void Block(const StepBlock& B);
  // Journals what is left and syncs when anything went to the journal.
  void Commit();

 private:
  void FinishCell();
  void Snapshot(std::size_t Upto, Pos Lo, Pos Hi, Pos CellEnd);
  const std::uint8_t* Now(Pos At, Pos CellEnd);

  ComparisonState& S;
  std::function<bool(Pos)> Written, Applies;
  Pos Count = 0, Split = 0, Length = 0;
  Pos Cell = -1, Hint = 0;
  std::vector<StepBlock> Blocks;  // the writes touching Cell
  std::vector<int> WrittenBy;     // a block of Blocks for each range of the cell, or -1
  std::vector<std::uint8_t> Current, Image;
  // Originals of ranges in the extension, journaled in a group after the cell's image.
  struct Piece {
    ByteRange Bytes;
    const std::uint8_t *Original, *Now;
  };
  std::vector<Piece> Counted;
  bool HaveCurrent = false;
};

}  // namespace mirvanta

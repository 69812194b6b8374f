/*
 * Builds the --bisect messages about how a test program disturbed the pair, from a PairChange and
 * the state's file names and ranges. PairChangeText picks a message by the kind of change,
 * OutsideChangeText places a change between the ranges, and NotBackText says why a put-back left
 * file 1 different.
 */
#include "cli/PairChangeText.h"

#include <algorithm>

#include "cli/BisectTexts.h"
#include "platform/NumberText.h"

namespace mirvanta {

std::string PairChangeText(const ComparisonState& S, const PairChange& C, const std::string& Program) {
  const std::string who = texts::kBisectChangedBefore + Program;
  switch (C.What) {
    case PairChange::Kind::File1Replaced:
      return who + texts::kBisectReplaced1Middle + S.FileName1 + texts::kBisectReplaced1After;
    case PairChange::Kind::File2Changed:
      return who + texts::kBisectChanged2Middle + S.FileName2 + texts::kBisectChanged2After;
    case PairChange::Kind::File1Length:
      return who + texts::kBisectLengthMiddle + S.FileName1 + texts::kBisectLengthWas +
             IntToStr(C.Expected) + texts::kBisectLengthNow + IntToStr(C.Found) +
             texts::kBisectLengthAfter;
    case PairChange::Kind::File1Outside:
      return who + texts::kBisectRangesMiddle + S.FileName1 + texts::kBisectOutsideClose +
             OutsideChangeText(S, C.OutsideAt, C.Exact) + texts::kBisectRangesAfter;
    case PairChange::Kind::File1Ranges:
    case PairChange::Kind::None:
      break;
  }
  // File1Ranges and None come here: only the first changed range is spelled out, numbered from 1,
  // and the rest are only counted; C.Ranges must not be empty.
  const Pos first = C.Ranges.front();
  const TRange& r = S.Ranges[static_cast<std::size_t>(first)];
  std::string text = who + texts::kBisectRangesMiddle + S.FileName1 + texts::kBisectRangesRange +
                     IntToStr(first + 1) + texts::kBisectRangesStart + IntToHex(r.Start) +
                     texts::kBisectRangesLength + IntToHex(r.Length) + texts::kBisectRangesClose;
  if (C.Ranges.size() > 1)
    text += texts::kBisectRangesMore + IntToStr(static_cast<Pos>(C.Ranges.size()) - 1);
  return text + texts::kBisectRangesAfter;
}

std::string OutsideChangeText(const ComparisonState& S, Pos At, bool Exact) {
  if (Exact) return texts::kBisectOutsideAt + IntToHex(At);
  // Rounds At down to the start of its kWatchBlock block, and clamps the end to the file's last
  // byte: were the block 4096 and the file 6000 bytes long, At 5000 would name bytes 4096 to 5999.
  const Pos block = At / kWatchBlock * kWatchBlock;
  return texts::kBisectOutsideBlock + IntToHex(block) + texts::kBisectOutsideBlockTo +
         IntToHex(std::min(block + kWatchBlock, S.FileLength) - 1);
}

std::string NotBackText(const PairChange& C) {
  if (C.What == PairChange::Kind::File1Replaced) return texts::kBisectNotBackReplaced;
  // A length change, or no range recorded, reports the found length against the expected one.
  if (C.What == PairChange::Kind::File1Length || C.Ranges.empty())
    return texts::kBisectNotBackLength + IntToStr(C.Found) + texts::kBisectNotBackLengthInstead +
           IntToStr(C.Expected);
  return texts::kBisectNotBackRange + IntToStr(C.Ranges.front() + 1) + texts::kBisectNotBackRangeAfter;
}

}  // namespace mirvanta

/*
 * Builds patch inputs from the ranges of a loaded comparison. LengthWithRanges picks the target's
 * length from which ranges are kept. PatchFromOpening pairs file 1 as it was at the opening with a
 * target cut to that length. ForPatchBroughtIn then moves both past a brought-in patch's header
 * and adds its metadata. AppliedRangesPatch reads the target from file 1 now, while RangeSetPatch
 * builds it on demand with ChosenTarget, which lays file 2's bytes over file 1's for the chosen
 * ranges.
 */
#include "core/RangeSetPatch.h"

#include <algorithm>
#include <memory>
#include <span>

#include "core/ByteSource.h"
#include "platform/ByteRange.h"

namespace mirvanta {

namespace {

// File 1 at the opening (zeros past its end) with file 2's bytes over the chosen ranges.
class ChosenTarget final : public ByteSource {
 public:
  ChosenTarget(const ComparisonState& S, std::vector<std::uint8_t> Chosen, Pos Length)
      : Ranges(LoadedRanges(S)), Picked(std::move(Chosen)), Size(Length),
        One(File1AtOpeningSource(S)), Two(File2Source(S)), Length2(File2LengthAtOpening(S)) {}

  Pos Length() const override { return Size; }

  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override {
    CheckReadSpan(*this, At, Count);
    const ByteRange Wanted{At, Count};
    const ByteRange Old = Wanted.ClippedTo({0, One->Length()});
    // Zeroed first, so the part past file 1's opening length reads as zeros; file 1 fills only the
    // overlap.
    std::fill(Out, Out + Count, std::uint8_t{0});
    if (!Old.Empty()) One->ReadAt(Old.Start, Out + (Old.Start - At), Old.Length);
    // Binary search for the first range that ends past At, which needs the ranges to lie in order
    // of position.
    auto r = std::partition_point(Ranges.begin(), Ranges.end(),
                                  [At](const TRange& X) { return X.Bytes().End() <= At; });
    for (; r != Ranges.end() && r->Start < Wanted.End(); ++r) {
      const auto i = static_cast<std::size_t>(r - Ranges.begin());
      // An index beyond Picked counts as not chosen.
      if (i >= Picked.size() || !Picked[i]) continue;
      // Past file 2's end the comparison saw zeros.
      const ByteRange New = ByteRange{r->Start, r->Length}.ClippedTo(Wanted);
      // The range's part is zeroed before file 2 is read, so bytes past Length2 are zeros and not
      // file 1's. A range [100, 150) with Length2 = 120 gives 100..119 from file 2 and 120..149 as
      // zeros.
      std::fill(Out + (New.Start - At), Out + (New.End() - At), std::uint8_t{0});
      const ByteRange OnDisk = New.ClippedTo({0, Length2});
      if (!OnDisk.Empty()) Two->ReadAt(OnDisk.Start, Out + (OnDisk.Start - At), OnDisk.Length);
    }
  }

 private:
  std::span<const TRange> Ranges;
  std::vector<std::uint8_t> Picked;
  Pos Size;
  std::unique_ptr<ByteSource> One, Two;
  Pos Length2;
};

}  // namespace

Pos LengthWithRanges(const ComparisonState& S, const std::function<bool(const TRange&)>& Kept) {
  const auto Ranges = LoadedRanges(S);
  // Here any kept range that ends past file 1's opening length makes the result S.FileLength; if
  // there is none, file 1's own length.
  if (S.SizeDelta < 0) {
    const Pos Length1 = File1LengthAtOpening(S);
    for (const TRange& R : Ranges)
      if (R.Bytes().End() > Length1 && Kept(R)) return S.FileLength;
    return Length1;
  }
  if (S.SizeDelta > 0) {
    const Pos Length2 = File2LengthAtOpening(S);
    // Cutting to Length2 needs at least one range past it, with every such range kept. With
    // Length2 = 1000 and FileLength = 1200: kept ranges ending at 1100 give 1000; one unkept gives
    // 1200; none past 1000 gives 1200.
    bool Past = false;
    for (const TRange& R : Ranges) {
      if (R.Bytes().End() <= Length2) continue;
      if (!Kept(R)) return S.FileLength;
      Past = true;
    }
    return Past ? Length2 : S.FileLength;
  }
  return S.FileLength;
}

PatchInput ForPatchBroughtIn(const ComparisonState& S, PatchInput In) {
  if (S.PatchFormatName.empty()) return In;
  In = PastHeader(std::move(In), S.PatchHeader);
  In.Metadata = S.PatchMetadata;
  return In;
}

PatchInput PatchFromOpening(const ComparisonState& S, std::vector<ByteRange> Spans, Pos TargetLength,
                            std::shared_ptr<const ByteSource> Target) {
  PatchInput In;
  In.Source = File1AtOpeningSource(S);
  // A target of another length is wrapped in a slice, so the patch sees exactly TargetLength
  // bytes.
  In.Target = Target->Length() == TargetLength ? std::move(Target)
                                               : std::make_shared<SliceSource>(std::move(Target), 0, TargetLength);
  In.Spans = std::move(Spans);
  return ForPatchBroughtIn(S, std::move(In));
}

Pos KeptLength(const ComparisonState& S) {
  // A torn range counts as kept, like an applied one.
  return LengthWithRanges(S, [](const TRange& R) { return R.Applied || R.Torn; });
}

PatchInput AppliedRangesPatch(const ComparisonState& S) {
  std::vector<ByteRange> spans;
  for (const TRange& R : LoadedRanges(S))
    if (R.Applied || R.Torn) spans.push_back(R.Bytes());
  return PatchFromOpening(S, std::move(spans), KeptLength(S), File1Source(S));
}

PatchInput RangeSetPatch(const ComparisonState& S, std::vector<std::uint8_t> Chosen) {
  const auto Ranges = LoadedRanges(S);
  // One entry per range, so the index below is always in bounds; extra entries are dropped.
  Chosen.resize(Ranges.size(), 0);
  const Pos length = LengthWithRanges(
      S, [&](const TRange& R) { return Chosen[static_cast<std::size_t>(&R - Ranges.data())] != 0; });
  std::vector<ByteRange> spans;
  for (std::size_t i = 0; i < Ranges.size(); ++i)
    if (Chosen[i]) spans.push_back(Ranges[i].Bytes());
  // The length is worked out before Chosen is moved into the target, because the lambda above
  // reads Chosen.
  return PatchFromOpening(S, std::move(spans), length, std::make_shared<ChosenTarget>(S, std::move(Chosen), length));
}

}  // namespace mirvanta

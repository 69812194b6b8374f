// UPS: "UPS1", varint source and target sizes, hunks, then the CRC32 of source, target
// and the patch before it, little-endian. A hunk is a varint count of bytes to skip,
// then source XOR target byte by byte up to a zero byte, which stands for one more
// equal byte. Past a file's end its bytes count as zeros, so the hunks cover the longer
// length and the same patch turns the target back into the source.
#include <algorithm>
#include <cstring>
#include <future>

#include "BpsFormat.h"
#include "PatchSupport.h"
#include "patches/PatchTexts.h"

namespace mirvanta {

namespace {
using bps::Le32;
using patch_detail::BufferedSink;
using patch_detail::CrcOfSource;
using patch_detail::DataStretches;
using patch_detail::Put32;
using patch_detail::PutNumber;
using patch_detail::SourceAhead;
using patch_detail::VarintReader;

constexpr std::uint8_t kHeader[] = {'U', 'P', 'S', '1'};
constexpr std::size_t kFooter = 12;
constexpr Pos kBlock = Pos{1} << 20;

// Reads [At, At + Count) of a source (or a SourceAhead over one), zeros past its end.
template <class Source>
void ReadPadded(Source& From, Pos At, std::uint8_t* Out, Pos Count) {
  const Pos Real = std::clamp<Pos>(From.Length() - At, 0, Count);
  if (Real > 0) From.ReadAt(At, Out, Real);
  std::fill(Out + Real, Out + Count, std::uint8_t{0});
}

// The CRC32 of Count zero bytes, by doubling.
std::uint32_t ZerosCrc(Pos Count) {
  const std::uint8_t Zero = 0;
  std::uint32_t Result = 0, Block = SumCrc32(0, &Zero, 1);
  for (Pos Length = 1; Count > 0; Count >>= 1, Length <<= 1) {
    if (Count & 1) Result = JoinCrc32(Result, Block, Length);
    Block = JoinCrc32(Block, Block, Length);
  }
  return Result;
}

// The source's CRC over its first Prefix bytes and whole.
struct SourceCrcs {
  std::uint32_t Prefix = 0, Whole = 0;
};

// Copies the source, then applies the hunks (R just past the sizes) for a result of
// Length bytes, summing the difference they make.
void ApplyHunks(VarintReader& R, const ByteSource& Source, PatchTarget& Target, Pos Length,
                DifferenceCrc& Difference);

}  // namespace

void WriteUps(const PatchInput& In, const ByteSink& Sink) {
  // Where source and target may differ: the spans within the shorter length, then the
  // longer file's tail. Spans out of order are refused before anything is written.
  std::vector<ByteRange> Stretches;
  DataStretches Walk(In, true);
  for (ByteRange R; Walk.Next(R);) Stretches.push_back(R);
  const Pos SourceLength = In.SourceLength(), TargetLength = In.TargetLength();
  BufferedSink Out(Sink, true);
  Out.Put(kHeader, sizeof kHeader);
  PutNumber(Out, static_cast<std::uint64_t>(SourceLength));
  PutNumber(Out, static_cast<std::uint64_t>(TargetLength));
  std::vector<std::uint8_t> Source, Target;
  Pos Next = 0;  // the position after the last hunk's closing zero
  for (const ByteRange& R : Stretches) {
    bool InHunk = false;
    for (Pos At = R.Start; At < R.End(); At += kBlock) {
      const Pos N = std::min(kBlock, R.End() - At);
      Source.resize(static_cast<std::size_t>(N));
      Target.resize(static_cast<std::size_t>(N));
      ReadPadded(*In.Source, At, Source.data(), N);
      ReadPadded(*In.Target, At, Target.data(), N);
      for (Pos i = 0; i < N; ++i) {
        const auto X = static_cast<std::uint8_t>(Source[i] ^ Target[i]);
        if (X != 0 && !InHunk) {
          PutNumber(Out, static_cast<std::uint64_t>(At + i - Next));
          InHunk = true;
        }
        if (InHunk) Out.Put(X);  // a zero closes the hunk
        if (X == 0 && InHunk) {
          InHunk = false;
          Next = At + i + 1;
        }
      }
    }
    // The byte after a stretch is equal (or past both ends): it closes the hunk.
    if (InHunk) {
      Out.Put(std::uint8_t{0});
      Next = R.End() + 1;
    }
  }
  const std::uint32_t SourceSum =
      In.SourceCrc32 ? *In.SourceCrc32 : CrcOfSource(*In.Source, 0, SourceLength);
  const std::uint32_t TargetSum =
      In.TargetCrc32 ? *In.TargetCrc32 : CrcOfSource(*In.Target, 0, TargetLength);
  Put32(Out, SourceSum);
  Put32(Out, TargetSum);
  Out.Flush();
  Put32(Out, Out.Crc());
  Out.Flush();
}

namespace patch_detail {

PatchApplied ApplyUpsTo(const ByteSource& Patch, const ByteSource& Source, PatchTarget& Target,
                        const ResultBounds& Bounds, const PatchOptions& Options) {
  const patch_detail::Footer Sealed =
      CheckSealed(Patch, kHeader, sizeof kHeader, sizeof kHeader + 2 + kFooter, texts::kUpsNoHeader,
                  texts::kUpsTooShort, texts::kUpsPatchCrc);
  const std::uint8_t* Footer = Sealed.Bytes;
  const Pos Limit = Patch.Length() - static_cast<Pos>(kFooter);

  VarintReader R(Patch, Limit, texts::kUpsMalformed);
  R.Skip(sizeof kHeader);
  const std::uint64_t FromSize = R.Number(), ToSize = R.Number();
  const std::uint32_t FromCrc = Le32(Footer), ToCrc = Le32(Footer + 4);
  const auto Size = static_cast<std::uint64_t>(Source.Length());
  const bool Ignore = Options.IgnoreSourceChecksum;
  PatchApplied Applied;
  Applied.ForAnotherFile = FromSize != Size && ToSize != Size;
  if (Applied.ForAnotherFile && !Ignore) throw EPatchForAnotherFile(texts::kUpsOtherFile);
  // The sizes say which way; when they are equal, the hunks give the same bytes either
  // way, and the source's CRC (summed meanwhile) tells which CRC the result must have.
  // A patch for another file is applied forwards.
  Applied.Reversed = FromSize != Size && ToSize == Size;
  CheckTargetLength(Applied.Reversed ? FromSize : ToSize, Bounds);
  const auto Length = static_cast<Pos>(Applied.Reversed ? FromSize : ToSize);
  const Pos Prefix = std::min(Length, Source.Length());
  auto SourceSum = std::async(std::launch::async, [&Source, Prefix] {
    SourceCrcs Sums;
    Sums.Prefix = CrcOfSource(Source, 0, Prefix);
    Sums.Whole = JoinCrc32(Sums.Prefix, CrcOfSource(Source, Prefix, Source.Length()), Source.Length() - Prefix);
    return Sums;
  });
  DifferenceCrc Difference;
  try {
    ApplyHunks(R, Source, Target, Length, Difference);
  } catch (const EPatchError&) {
    const std::uint32_t Sum = SourceSum.get().Whole;
    if (Sum != (Applied.Reversed ? ToCrc : FromCrc) && !(FromSize == ToSize && Sum == ToCrc) && !Ignore)
      throw EPatchForAnotherFile(texts::kUpsOtherFile);
    throw;
  }
  const SourceCrcs Sums = SourceSum.get();
  const std::uint32_t Sum = Sums.Whole;
  if (!Applied.Reversed && Sum != FromCrc && FromSize == ToSize && Sum == ToCrc) Applied.Reversed = true;
  if (Sum != (Applied.Reversed ? ToCrc : FromCrc)) {
    if (!Ignore) throw EPatchForAnotherFile(texts::kUpsOtherFile);
    Applied.ForAnotherFile = true;
    return Applied;  // the result cannot be the one the patch names
  }
  const std::uint32_t Padded = Length > Source.Length()
                                   ? JoinCrc32(Sums.Whole, ZerosCrc(Length - Source.Length()), Length - Source.Length())
                                   : Sums.Prefix;
  if ((Padded ^ Difference.Over(Length)) != (Applied.Reversed ? FromCrc : ToCrc))
    throw EPatchError(texts::kUpsTargetCrc);
  return Applied;
}

}  // namespace patch_detail

namespace {

void ApplyHunks(VarintReader& R, const ByteSource& Source, PatchTarget& Target, Pos Length,
                DifferenceCrc& Difference) {
  const Pos Longer = std::max(Source.Length(), Length);
  Target.CopySource(Source, std::min(Source.Length(), Length));
  Target.SetLength(Length);

  std::vector<std::uint8_t> Bytes;
  SourceAhead Ahead(Source);
  Pos At = 0;
  while (!R.AtEnd()) {
    const std::uint64_t Skip = R.Number();
    if (Skip > static_cast<std::uint64_t>(std::max<Pos>(Longer - At, 0)))
      throw EPatchError(texts::kUpsMalformed);
    At += static_cast<Pos>(Skip);
    // The hunk's bytes up to its zero, as much of them as the patch's window holds at a time.
    for (bool Closed = false; !Closed;) {
      Pos Held = 0;
      const std::uint8_t* Hunk = R.Some(Held);
      const void* Zero = std::memchr(Hunk, 0, static_cast<std::size_t>(Held));
      const Pos Count = Zero ? static_cast<const std::uint8_t*>(Zero) - Hunk : Held;
      Closed = Zero != nullptr;
      // The closing zero may stand just past the longer length, no further.
      if (Count > Longer - At) throw EPatchError(texts::kUpsMalformed);
      // Bytes past the result's end are the other direction's business.
      const Pos Kept = std::clamp<Pos>(Length - At, 0, Count);
      for (Pos Done = 0; Done < Kept;) {
        const Pos N = std::min(Kept - Done, kBlock);
        Bytes.resize(static_cast<std::size_t>(N));
        ReadPadded(Ahead, At + Done, Bytes.data(), N);
        for (Pos i = 0; i < N; ++i) Bytes[static_cast<std::size_t>(i)] ^= Hunk[Done + i];
        Target.WriteAt(At + Done, Bytes.data(), N);
        Difference.Add(At + Done, Hunk + Done, N);
        Done += N;
      }
      R.Skip(Count + (Closed ? 1 : 0));
      At += Count + (Closed ? 1 : 0);
    }
  }
}

}  // namespace

}  // namespace mirvanta

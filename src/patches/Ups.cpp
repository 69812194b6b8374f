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
using bps::Crc;
using bps::EmptyCrc;
using bps::Le32;
using patch_detail::BufferedSink;
using patch_detail::CrcOfReader;
using patch_detail::Put32;
using patch_detail::PutNumber;
using patch_detail::SourceAhead;
using patch_detail::VarintReader;

constexpr std::uint8_t kHeader[] = {'U', 'P', 'S', '1'};
constexpr std::size_t kFooter = 12;
constexpr Pos kBlock = Pos{1} << 20;

// Where source and target may differ: the spans within the shorter length, then the
// longer file's tail, stretches that touch joined.
std::vector<ByteRange> DifferingStretches(const PatchInput& In) {
  const Pos Common = std::min(In.SourceLength, In.TargetLength);
  const Pos Longer = std::max(In.SourceLength, In.TargetLength);
  std::vector<ByteRange> Result;
  Pos LastEnd = 0;
  const auto Add = [&](ByteRange R) {
    if (R.Empty()) return;
    if (!Result.empty() && Result.back().End() == R.Start)
      Result.back().Length += R.Length;
    else
      Result.push_back(R);
  };
  for (const ByteRange& R : In.Spans) {
    if (R.Start < LastEnd || R.Length < 0) throw std::invalid_argument("PatchInput: spans out of order");
    LastEnd = R.End();
    Add(R.ClippedTo({0, Common}));
  }
  Add({Common, Longer - Common});
  return Result;
}

// Reads [At, At + Count) of a file of Length bytes, zeros past its end.
void ReadPadded(const std::function<void(Pos, std::uint8_t*, Pos)>& Read, Pos Length, Pos At,
                std::uint8_t* Out, Pos Count) {
  const Pos Real = std::clamp<Pos>(Length - At, 0, Count);
  if (Real > 0) Read(At, Out, Real);
  std::fill(Out + Real, Out + Count, std::uint8_t{0});
}

// The CRC32 of Count zero bytes, by doubling.
std::uint32_t ZerosCrc(Pos Count) {
  const std::uint8_t Zero = 0;
  std::uint32_t Result = EmptyCrc(), Block = Crc(EmptyCrc(), &Zero, 1);
  for (Pos Length = 1; Count > 0; Count >>= 1, Length <<= 1) {
    if (Count & 1) Result = bps::CrcJoin(Result, Block, Length);
    Block = bps::CrcJoin(Block, Block, Length);
  }
  return Result;
}

// The source's CRC over its first Prefix bytes and whole.
struct SourceCrcs {
  std::uint32_t Prefix = 0, Whole = 0;
};

// Copies the source, then applies the hunks (R just past the sizes) for a result of
// Length bytes, summing the difference they make.
void ApplyHunks(VarintReader& R, const PatchSource& Source, PatchTarget& Target, Pos Length,
                DifferenceCrc& Difference);

}  // namespace

void WriteUps(const PatchInput& In, const ByteSink& Sink) {
  const std::vector<ByteRange> Stretches = DifferingStretches(In);
  BufferedSink Out(Sink, true);
  Out.Put(kHeader, sizeof kHeader);
  PutNumber(Out, static_cast<std::uint64_t>(In.SourceLength));
  PutNumber(Out, static_cast<std::uint64_t>(In.TargetLength));
  std::vector<std::uint8_t> Source, Target;
  Pos Next = 0;  // the position after the last hunk's closing zero
  for (const ByteRange& R : Stretches) {
    bool InHunk = false;
    for (Pos At = R.Start; At < R.End(); At += kBlock) {
      const Pos N = std::min(kBlock, R.End() - At);
      Source.resize(static_cast<std::size_t>(N));
      Target.resize(static_cast<std::size_t>(N));
      ReadPadded(In.ReadSource, In.SourceLength, At, Source.data(), N);
      ReadPadded(In.ReadTarget, In.TargetLength, At, Target.data(), N);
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
      In.SourceCrc32 ? *In.SourceCrc32 : CrcOfReader(In.ReadSource, 0, In.SourceLength);
  const std::uint32_t TargetSum =
      In.TargetCrc32 ? *In.TargetCrc32 : CrcOfReader(In.ReadTarget, 0, In.TargetLength);
  Put32(Out, SourceSum);
  Put32(Out, TargetSum);
  Out.Flush();
  Put32(Out, Out.Crc());
  Out.Flush();
}

namespace patch_detail {

PatchApplied ApplyUpsTo(const PatchSource& Patch, const PatchSource& Source, PatchTarget& Target,
                        const ResultBounds& Bounds, const PatchOptions& Options) {
  const patch_detail::Footer Sealed =
      CheckSealed(Patch, kHeader, sizeof kHeader, sizeof kHeader + 2 + kFooter, texts::kUpsNoHeader,
                  texts::kUpsTooShort, texts::kUpsPatchCrc);
  const std::uint8_t* Footer = Sealed.Bytes;
  const Pos Limit = Patch.Length - static_cast<Pos>(kFooter);

  VarintReader R(Patch, Limit, texts::kUpsMalformed);
  R.Skip(sizeof kHeader);
  const std::uint64_t FromSize = R.Number(), ToSize = R.Number();
  const std::uint32_t FromCrc = Le32(Footer), ToCrc = Le32(Footer + 4);
  const auto Size = static_cast<std::uint64_t>(Source.Length);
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
  const Pos Prefix = std::min(Length, Source.Length);
  auto SourceSum = std::async(std::launch::async, [&Source, Prefix] {
    SourceCrcs Sums;
    Sums.Prefix = CrcOfReader(Source.Read, 0, Prefix);
    Sums.Whole = bps::CrcJoin(Sums.Prefix, CrcOfReader(Source.Read, Prefix, Source.Length), Source.Length - Prefix);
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
  const std::uint32_t Padded = Length > Source.Length
                                   ? bps::CrcJoin(Sums.Whole, ZerosCrc(Length - Source.Length), Length - Source.Length)
                                   : Sums.Prefix;
  if ((Padded ^ Difference.Over(Length)) != (Applied.Reversed ? FromCrc : ToCrc))
    throw EPatchError(texts::kUpsTargetCrc);
  return Applied;
}

}  // namespace patch_detail

namespace {

void ApplyHunks(VarintReader& R, const PatchSource& Source, PatchTarget& Target, Pos Length,
                DifferenceCrc& Difference) {
  const Pos Longer = std::max(Source.Length, Length);
  Target.CopySource(Source, std::min(Source.Length, Length));
  Target.SetLength(Length);

  std::vector<std::uint8_t> Bytes;
  SourceAhead Ahead(Source);
  const std::function<void(Pos, std::uint8_t*, Pos)> read = [&](Pos From, std::uint8_t* Out, Pos N) {
    Ahead.Read(From, Out, N);
  };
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
        ReadPadded(read, Source.Length, At + Done, Bytes.data(), N);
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

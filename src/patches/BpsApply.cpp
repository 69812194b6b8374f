// Applies a BPS patch, checking its three CRCs and every action's bounds. The target
// starts as the source (a file copies it in the kernel, or not at all), so that the
// stretches a patch reads from the source where they stand are only summed; the rest
// is written in order through a buffer.
#include <algorithm>
#include <cstring>
#include <future>

#include "BpsFormat.h"
#include "PatchSupport.h"
#include "patches/PatchTexts.h"

namespace mirvanta {

namespace {
using namespace bps;
using patch_detail::SourceAhead;
using patch_detail::VarintReader;
using patch_detail::WithHex;

constexpr Pos kChunk = Pos{1} << 20;

// The target written front to back; what was written can be read back for TargetCopy.
// Its CRC32 is summed on the way, so the result is never read again to check it.
class Output {
 public:
  explicit Output(PatchTarget& T) : Target(T) { Buffer.reserve(static_cast<std::size_t>(kChunk)); }
  Pos Done() const { return Flushed + static_cast<Pos>(Buffer.size()); }
  void Put(const std::uint8_t* Data, Pos Count) {
    while (Count > 0) {
      const Pos N = std::min(Count, kChunk - static_cast<Pos>(Buffer.size()));
      Buffer.insert(Buffer.end(), Data, Data + N);
      Data += N;
      Count -= N;
      if (static_cast<Pos>(Buffer.size()) == kChunk) Flush();
    }
  }
  // [At, At + Count) lies before Done().
  void Read(Pos At, std::uint8_t* Out, Pos Count) {
    if (At < Flushed) {
      const Pos N = std::min(Count, Flushed - At);
      Target.ReadAt(At, Out, N);
      At += N;
      Out += N;
      Count -= N;
    }
    if (Count > 0) std::memcpy(Out, Buffer.data() + (At - Flushed), static_cast<std::size_t>(Count));
  }
  std::uint32_t Crc() const { return Sum; }
  // The next Count bytes are the source's at the same place, which the target holds
  // already: summed, not written.
  void KeepSource(SourceAhead& Source, Pos Count) {
    Flush();
    Source.Each(Flushed, Count, [&](const std::uint8_t* Bytes, Pos N) {
      Sum = SumCrc32(Sum, Bytes, static_cast<std::size_t>(N));
    });
    Flushed += Count;
  }
  void Flush() {
    if (Buffer.empty()) return;
    Sum = SumCrc32(Sum, Buffer.data(), Buffer.size());
    Target.WriteAt(Flushed, Buffer.data(), static_cast<Pos>(Buffer.size()));
    Flushed += static_cast<Pos>(Buffer.size());
    Buffer.clear();
  }

 private:
  PatchTarget& Target;
  Pos Flushed = 0;
  std::vector<std::uint8_t> Buffer;
  std::uint32_t Sum = 0;
};

void CopyFromSource(const ByteSource& Source, Pos From, Pos Count, Output& Out,
                    std::vector<std::uint8_t>& Scratch) {
  Scratch.resize(static_cast<std::size_t>(std::min(Count, kChunk)));
  for (Pos Done = 0; Done < Count;) {
    const Pos N = std::min(Count - Done, kChunk);
    Source.ReadAt(From + Done, Scratch.data(), N);
    Out.Put(Scratch.data(), N);
    Done += N;
  }
}

// Copies Count bytes from From, which lies Distance bytes before the output's end. When
// the copy overlaps what it writes, the result repeats the Distance bytes from From,
// so it goes out as whole repetitions instead of byte by byte.
void CopyFromTarget(Pos From, Pos Count, Output& Out, std::vector<std::uint8_t>& Scratch) {
  const Pos Distance = Out.Done() - From;
  if (Distance < Count && Distance < kChunk) {
    Scratch.resize(static_cast<std::size_t>(std::min(Count, kChunk / Distance * Distance)));
    Out.Read(From, Scratch.data(), Distance);
    for (std::size_t At = static_cast<std::size_t>(Distance); At < Scratch.size(); ++At)
      Scratch[At] = Scratch[At - static_cast<std::size_t>(Distance)];
    for (Pos Done = 0; Done < Count;) {
      const Pos N = std::min(Count - Done, static_cast<Pos>(Scratch.size()));
      Out.Put(Scratch.data(), N);
      Done += N;
    }
    return;
  }
  // Each piece lies wholly in what was written before it.
  Scratch.resize(static_cast<std::size_t>(std::min(Count, kChunk)));
  for (Pos Done = 0; Done < Count;) {
    const Pos N = std::min(Count - Done, kChunk);
    Out.Read(From + Done, Scratch.data(), N);
    Out.Put(Scratch.data(), N);
    Done += N;
  }
}

// Carries out the actions into Target and checks the result's CRC.
// The result's CRC is checked unless CheckResult is false (the patch was made for
// another source: the result cannot be the one it names).
void Build(VarintReader& R, const ByteSource& Source, PatchTarget& Target, std::uint64_t TargetSize,
           std::uint64_t Size, const std::uint8_t* Footer, bool CheckResult);

}  // namespace

namespace patch_detail {

PatchApplied ApplyBpsTo(const ByteSource& Patch, const ByteSource& Source, PatchTarget& Target,
                        const ResultBounds& Bounds, const PatchOptions& Options) {
  const patch_detail::Footer Sealed =
      CheckSealed(Patch, kHeader, sizeof kHeader, sizeof kHeader + 3 + kFooter, texts::kBpsNoHeader,
                  texts::kBpsTooShort, texts::kBpsPatchCrc);
  const std::uint8_t* Footer = Sealed.Bytes;
  const Pos Limit = Patch.Length() - static_cast<Pos>(kFooter);

  VarintReader R(Patch, Limit, texts::kBpsMalformed);
  R.Skip(sizeof kHeader);
  const std::uint64_t SourceSize = R.Number(), TargetSize = R.Number();
  const std::uint64_t MetadataSize = R.Number();
  PatchApplied Applied;
  // Metadata is kept whole for the patches taken out later; it must fit the patch.
  if (MetadataSize > static_cast<std::uint64_t>(R.Left())) throw EPatchError(texts::kBpsMalformed);
  R.Each(static_cast<Pos>(MetadataSize), [&](const std::uint8_t* Bytes, Pos N) {
    Applied.Metadata.insert(Applied.Metadata.end(), Bytes, Bytes + N);
  });
  const auto Size = static_cast<std::uint64_t>(Source.Length());
  Applied.ForAnotherFile = SourceSize != Size;
  if (Applied.ForAnotherFile && !Options.IgnoreSourceChecksum)
    throw EPatchForAnotherFile(WithHex(
        texts::kBpsSourceLength,
        {Source.Length(), static_cast<Pos>(std::min<std::uint64_t>(SourceSize, INT64_MAX))}));
  CheckTargetLength(TargetSize, Bounds);
  // The source's CRC is summed on another thread while the result is built; a wrong
  // file is told before anything the patch says wrong of itself.
  auto SourceSum = std::async(std::launch::async, [&Source] { return patch_detail::CrcOfSource(Source, 0, Source.Length()); });
  try {
    Build(R, Source, Target, TargetSize, Size, Footer, !Options.IgnoreSourceChecksum);
  } catch (const EPatchError&) {
    if (SourceSum.get() != Le32(Footer) && !Options.IgnoreSourceChecksum)
      throw EPatchForAnotherFile(texts::kBpsSourceCrc);
    if (Applied.ForAnotherFile) throw EPatchError(texts::kBpsNotForThisFile);
    throw;
  }
  Applied.ForAnotherFile = Applied.ForAnotherFile || SourceSum.get() != Le32(Footer);
  if (Applied.ForAnotherFile && !Options.IgnoreSourceChecksum) throw EPatchForAnotherFile(texts::kBpsSourceCrc);
  return Applied;
}

}  // namespace patch_detail

namespace {

void Build(VarintReader& R, const ByteSource& Source, PatchTarget& Target, std::uint64_t TargetSize,
           std::uint64_t Size, const std::uint8_t* Footer, bool CheckResult) {
  const auto InPlace = static_cast<Pos>(std::min(Size, TargetSize));
  Target.CopySource(Source, InPlace);
  SourceAhead Kept(Source);
  Output Out(Target);
  std::vector<std::uint8_t> Scratch;
  std::uint64_t SourceAt = 0, TargetAt = 0;
  // Source bytes that go to where they stand in the source are there already.
  const auto inPlace = [&](std::uint64_t From, std::uint64_t Done, Pos N) {
    return From == Done && static_cast<Pos>(Done) + N <= InPlace;
  };
  while (!R.AtEnd()) {
    const std::uint64_t Data = R.Number();
    const std::uint64_t Length = (Data >> 2) + 1;
    const auto Done = static_cast<std::uint64_t>(Out.Done());
    if (Length > TargetSize - Done) throw EPatchError(texts::kBpsMalformed);
    const auto N = static_cast<Pos>(Length);
    switch (Data & 3) {
      case SourceRead:
        if (Done > Size || Length > Size - Done) throw EPatchError(texts::kBpsMalformed);
        if (inPlace(Done, Done, N))
          Out.KeepSource(Kept, N);
        else
          CopyFromSource(Source, static_cast<Pos>(Done), N, Out, Scratch);
        break;
      case TargetRead:
        if (Length > static_cast<std::uint64_t>(R.Left())) throw EPatchError(texts::kBpsMalformed);
        R.Each(N, [&](const std::uint8_t* Bytes, Pos Count) { Out.Put(Bytes, Count); });
        break;
      case SourceCopy:
        SourceAt += static_cast<std::uint64_t>(R.SignedNumber());
        if (SourceAt > Size || Length > Size - SourceAt) throw EPatchError(texts::kBpsMalformed);
        if (inPlace(SourceAt, Done, N))
          Out.KeepSource(Kept, N);
        else
          CopyFromSource(Source, static_cast<Pos>(SourceAt), N, Out, Scratch);
        SourceAt += Length;
        break;
      case TargetCopy:
        TargetAt += static_cast<std::uint64_t>(R.SignedNumber());
        if (TargetAt >= Done) throw EPatchError(texts::kBpsMalformed);
        CopyFromTarget(static_cast<Pos>(TargetAt), N, Out, Scratch);
        TargetAt += Length;
        break;
    }
  }
  Out.Flush();
  if (static_cast<std::uint64_t>(Out.Done()) != TargetSize) throw EPatchError(texts::kBpsMalformed);
  if (CheckResult && Out.Crc() != Le32(Footer + 4)) throw EPatchError(texts::kBpsTargetCrc);
}

}  // namespace

}  // namespace mirvanta

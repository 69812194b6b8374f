// BPS as its author published it: "BPS1", varint source size, target size and
// metadata size, the metadata, actions ((length - 1) << 2 | kind) up to the last 12
// bytes, then the CRC32 of source, target and the patch before them, little-endian.
// Numbers are varints: 7 bits a byte, low first, the last byte's high bit set, and
// one added to the rest at each further byte so that every number has one spelling.
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <thread>

#include "PatchSupport.h"
#include "patches/PatchTexts.h"

namespace mirvanta {

namespace {
using patch_detail::BufferedSink;
using patch_detail::DataStretches;
using patch_detail::WithHex;

enum Action : std::uint64_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };
constexpr std::uint8_t kHeader[] = {'B', 'P', 'S', '1'};
constexpr std::size_t kFooter = 12;
// Large enough that a read costs little per byte, small enough for two at once.
constexpr Pos kBlock = Pos{4} << 20;

void PutNumber(BufferedSink& Out, std::uint64_t Value) {
  for (;;) {
    const auto Low = static_cast<std::uint8_t>(Value & 0x7F);
    Value >>= 7;
    if (Value == 0) {
      Out.Put(static_cast<std::uint8_t>(0x80 | Low));
      return;
    }
    Out.Put(Low);
    --Value;
  }
}

void PutAction(BufferedSink& Out, Action Kind, Pos Length) {
  PutNumber(Out, static_cast<std::uint64_t>(Length - 1) << 2 | Kind);
}

void Put32(BufferedSink& Out, std::uint32_t Value) {
  const std::uint8_t B[] = {static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8),
                            static_cast<std::uint8_t>(Value >> 16),
                            static_cast<std::uint8_t>(Value >> 24)};
  Out.Put(B, 4);
}

std::uint32_t Crc(std::uint32_t Sum, const std::uint8_t* Data, std::size_t Count) {
  return static_cast<std::uint32_t>(crc32_z(Sum, Data, Count));
}
std::uint32_t EmptyCrc() { return static_cast<std::uint32_t>(crc32(0, nullptr, 0)); }

// The source's CRC32 on a thread of its own; the destructor stops and waits for it.
class SourceCrc {
 public:
  explicit SourceCrc(const PatchInput& In)
      : Worker([this, &In] {
          try {
            std::vector<std::uint8_t> Block(static_cast<std::size_t>(std::min(kBlock, In.SourceLength)));
            for (Pos At = 0; At < In.SourceLength && !Stop; At += kBlock) {
              const Pos N = std::min(kBlock, In.SourceLength - At);
              In.ReadSource(At, Block.data(), N);
              Sum = Crc(Sum, Block.data(), static_cast<std::size_t>(N));
            }
          } catch (...) {
            Failure = std::current_exception();
          }
        }) {}
  ~SourceCrc() {
    Stop = true;
    if (Worker.joinable()) Worker.join();
  }
  std::uint32_t Result() {
    Worker.join();
    if (Failure) std::rethrow_exception(Failure);
    return Sum;
  }

 private:
  std::atomic<bool> Stop{false};
  std::uint32_t Sum = EmptyCrc();
  std::exception_ptr Failure;
  std::thread Worker;  // last: starts once the rest is set up
};

// Reads a patch from the front, never past Limit.
class PatchReader {
 public:
  PatchReader(const std::vector<std::uint8_t>& P, std::size_t Limit) : P(P), Limit(Limit) {}
  bool AtEnd() const { return At >= Limit; }
  std::uint64_t Number() {
    std::uint64_t Value = 0, Shift = 1;
    for (;;) {
      if (AtEnd() || Shift >> 56 != 0) throw EPatchError(texts::kBpsMalformed);
      const std::uint8_t X = P[At++];
      Value += (X & 0x7Full) * Shift;
      if (X & 0x80) return Value;
      Shift <<= 7;
      Value += Shift;
    }
  }
  std::int64_t SignedNumber() {
    const std::uint64_t N = Number();
    const auto Magnitude = static_cast<std::int64_t>(N >> 1);
    return N & 1 ? -Magnitude : Magnitude;
  }
  const std::uint8_t* Bytes(std::uint64_t N) {
    if (N > Limit - At) throw EPatchError(texts::kBpsMalformed);
    const std::uint8_t* D = P.data() + At;
    At += static_cast<std::size_t>(N);
    return D;
  }

 private:
  const std::vector<std::uint8_t>& P;
  std::size_t Limit, At = 0;
};

std::uint32_t Le32(const std::uint8_t* B) {
  return static_cast<std::uint32_t>(B[0]) | static_cast<std::uint32_t>(B[1]) << 8 |
         static_cast<std::uint32_t>(B[2]) << 16 | static_cast<std::uint32_t>(B[3]) << 24;
}
}  // namespace

void WriteBps(const PatchInput& In, const ByteSink& Sink) {
  BufferedSink Out(Sink, true);
  Out.Put(kHeader, sizeof kHeader);
  PutNumber(Out, static_cast<std::uint64_t>(In.SourceLength));
  PutNumber(Out, static_cast<std::uint64_t>(In.TargetLength));
  PutNumber(Out, 0);

  SourceCrc SourceSum(In);
  // One pass over the target gives its CRC and the data of the TargetReads.
  DataStretches Stretches(In);
  Pos NextStart = 0, NextLength = 0;
  bool HaveNext = Stretches.Next(NextStart, NextLength);
  Pos Done = 0;      // the target is covered by actions up to here
  Pos DataEnd = 0;   // the TargetRead being written ends here
  std::uint32_t TargetSum = EmptyCrc();
  std::vector<std::uint8_t> Block(static_cast<std::size_t>(std::min(kBlock, In.TargetLength)));
  for (Pos BlockStart = 0; BlockStart < In.TargetLength; BlockStart += kBlock) {
    const Pos BlockEnd = std::min(BlockStart + kBlock, In.TargetLength);
    In.ReadTarget(BlockStart, Block.data(), BlockEnd - BlockStart);
    TargetSum = Crc(TargetSum, Block.data(), static_cast<std::size_t>(BlockEnd - BlockStart));
    while (Done < BlockEnd) {
      if (Done < DataEnd) {
        const Pos N = std::min(DataEnd, BlockEnd) - Done;
        Out.Put(Block.data() + (Done - BlockStart), static_cast<std::size_t>(N));
        Done += N;
      } else if (HaveNext && NextStart == Done) {
        PutAction(Out, TargetRead, NextLength);
        DataEnd = NextStart + NextLength;
        HaveNext = Stretches.Next(NextStart, NextLength);
      } else {
        const Pos Equal = (HaveNext ? NextStart : In.TargetLength) - Done;
        PutAction(Out, SourceRead, Equal);
        Done += Equal;
      }
    }
  }
  Put32(Out, SourceSum.Result());
  Put32(Out, TargetSum);
  Out.Flush();
  Put32(Out, Out.Crc());
  Out.Flush();
}

std::vector<std::uint8_t> ApplyBps(const std::vector<std::uint8_t>& Source,
                                   const std::vector<std::uint8_t>& Patch) {
  if (Patch.size() < sizeof kHeader + 3 + kFooter ||
      std::memcmp(Patch.data(), kHeader, sizeof kHeader) != 0)
    throw EPatchError(texts::kBpsNoHeader);
  const std::size_t Limit = Patch.size() - kFooter;
  const std::uint8_t* Footer = Patch.data() + Limit;
  if (Crc(EmptyCrc(), Patch.data(), Patch.size() - 4) != Le32(Footer + 8))
    throw EPatchError(texts::kBpsPatchCrc);

  PatchReader R(Patch, Limit);
  R.Bytes(sizeof kHeader);
  const std::uint64_t SourceSize = R.Number(), TargetSize = R.Number();
  R.Bytes(R.Number());  // metadata
  if (SourceSize != Source.size())
    throw EPatchError(WithHex(texts::kBpsSourceLength,
                              {static_cast<Pos>(Source.size()), static_cast<Pos>(SourceSize)}));
  if (Crc(EmptyCrc(), Source.data(), Source.size()) != Le32(Footer))
    throw EPatchError(texts::kBpsSourceCrc);
  std::vector<std::uint8_t> Target(static_cast<std::size_t>(TargetSize));
  std::uint64_t Done = 0, SourceAt = 0, TargetAt = 0;
  while (!R.AtEnd()) {
    const std::uint64_t Data = R.Number();
    const std::uint64_t Length = (Data >> 2) + 1;
    if (Length > TargetSize - Done) throw EPatchError(texts::kBpsMalformed);
    switch (Data & 3) {
      case SourceRead:
        if (Done + Length > Source.size()) throw EPatchError(texts::kBpsMalformed);
        std::memcpy(Target.data() + Done, Source.data() + Done, Length);
        break;
      case TargetRead:
        std::memcpy(Target.data() + Done, R.Bytes(Length), Length);
        break;
      case SourceCopy:
        SourceAt += static_cast<std::uint64_t>(R.SignedNumber());
        if (SourceAt > Source.size() || Length > Source.size() - SourceAt)
          throw EPatchError(texts::kBpsMalformed);
        std::memcpy(Target.data() + Done, Source.data() + SourceAt, Length);
        SourceAt += Length;
        break;
      case TargetCopy:
        TargetAt += static_cast<std::uint64_t>(R.SignedNumber());
        if (TargetAt >= Done) throw EPatchError(texts::kBpsMalformed);
        // Byte by byte: a copy may overlap what it writes (a repeated pattern).
        for (std::uint64_t i = 0; i < Length; ++i) Target[Done + i] = Target[TargetAt++];
        break;
    }
    Done += Length;
  }
  if (Done != TargetSize) throw EPatchError(texts::kBpsMalformed);
  if (Crc(EmptyCrc(), Target.data(), Target.size()) != Le32(Footer + 4))
    throw EPatchError(texts::kBpsTargetCrc);
  return Target;
}

}  // namespace mirvanta

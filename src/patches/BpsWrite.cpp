// Writes a BPS patch: SourceRead for the equal stretches, TargetRead for the rest.
//
// The CRCs cost the most: reading a file whole. The source's is summed on two
// threads (its halves joined with crc32_combine). The target's is derived when the
// spans are few: CRC32 is affine, so for equal lengths
//   crc(T) = crc(S) ^ crc(S ^ T) ^ crc(zeros),
// and S ^ T is zero outside the spans, so only the spans are read.
#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <thread>

#include "BpsFormat.h"
#include "PatchSupport.h"

namespace mirvanta {

namespace {
using namespace bps;
using patch_detail::BufferedSink;
using patch_detail::CrcOfSource;
using patch_detail::DataStretches;
using patch_detail::Put32;
using patch_detail::PutNumber;

// Large enough that a read costs little per byte, small enough for three at once.
constexpr Pos kBlock = Pos{4} << 20;
// Deriving costs a crc32_combine (about 2 µs) per span; reading costs about 1 ns a byte.
constexpr Pos kBytesPerSpanToDerive = 4096;

void PutAction(BufferedSink& Out, Action Kind, Pos Length) {
  PutNumber(Out, static_cast<std::uint64_t>(Length - 1) << 2 | Kind);
}

// The bytes a varint of Value takes.
int NumberSize(std::uint64_t Value) {
  int N = 1;
  for (Value >>= 7; Value != 0; Value = (Value - 1) >> 7) ++N;
  return N;
}

// Writes the target's data as TargetRead actions, and a run of equal bytes as its
// first byte and a TargetCopy of that byte at distance 1, as IPS writes runs as RLE
// records: where the copy costs less than the bytes it stands for. A stretch comes in
// pieces; what it gives depends on its bytes alone, not on where the pieces end.
class TargetData {
 public:
  explicit TargetData(BufferedSink& Out) : Out(Out) {}
  // The stretch's next Count bytes, the target's at At.
  void Put(Pos At, const std::uint8_t* Data, Pos Count) {
    if (Plain.empty() && Extra == 0) PlainAt = At;
    for (Pos i = 0; i < Count;) {
      Pos Run = 1;
      while (i + Run < Count && Data[i + Run] == Data[i]) ++Run;
      if (!Plain.empty() && Data[i] == Plain.back()) {
        Extra += Run;
      } else {
        CloseRun();
        if (static_cast<Pos>(Plain.size()) >= kMaxPlain) PutPlain();
        if (Plain.empty()) PlainAt = At + i;
        Plain.push_back(Data[i]);
        Extra = Run - 1;
      }
      i += Run;
    }
  }
  // The stretch ends here.
  void Finish() {
    CloseRun();
    PutPlain();
  }

 private:
  static constexpr Pos kMaxPlain = Pos{1} << 20;

  // The run at the end of what is held: its bytes after the first go out as a copy
  // when that costs less (the copy's action, its offset and the TargetRead after it).
  void CloseRun() {
    if (Extra == 0) return;
    const Pos First = PlainAt + static_cast<Pos>(Plain.size()) - 1;  // the run's first byte
    const std::int64_t Offset = First - CopyAt;
    const std::uint64_t Signed = static_cast<std::uint64_t>(Offset < 0 ? -Offset : Offset) << 1 | (Offset < 0);
    if (Extra > 3 && Extra > NumberSize(static_cast<std::uint64_t>(Extra - 1) << 2 | TargetCopy) + NumberSize(Signed) + 2) {
      PutPlain();
      PutAction(Out, TargetCopy, Extra);
      PutNumber(Out, Signed);
      CopyAt = First + Extra;
      PlainAt = First + 1 + Extra;
    } else {
      Plain.insert(Plain.end(), static_cast<std::size_t>(Extra), Plain.back());
    }
    Extra = 0;
  }
  void PutPlain() {
    if (Plain.empty()) return;
    PutAction(Out, TargetRead, static_cast<Pos>(Plain.size()));
    Out.Put(Plain.data(), Plain.size());
    PlainAt += static_cast<Pos>(Plain.size());
    Plain.clear();
  }
  BufferedSink& Out;
  std::vector<std::uint8_t> Plain;  // held plain bytes, the target's from PlainAt on
  Pos PlainAt = 0;
  Pos Extra = 0;   // equal bytes after the last held one, not held
  Pos CopyAt = 0;  // where the last TargetCopy ended
};

// Work on a thread of its own; the destructor stops and waits for it.
class Background {
 public:
  template <class F>
  explicit Background(F Work)
      : Worker([this, Work] {
          try {
            Work(Stop);
          } catch (...) {
            Failure = std::current_exception();
          }
        }) {}
  ~Background() {
    Stop = true;
    if (Worker.joinable()) Worker.join();
  }
  void Wait() {
    Worker.join();
    if (Failure) std::rethrow_exception(Failure);
  }

 private:
  std::atomic<bool> Stop{false};
  std::exception_ptr Failure;
  std::thread Worker;  // last: starts once the rest is set up
};

// The source's CRC up to the shorter length and whole, on two threads.
class SourceCrcs {
 public:
  SourceCrcs(const PatchInput& In, Pos Common)
      : Common(Common), Length(In.SourceLength()), Half(Common / 2),
        First([this, &In](const std::atomic<bool>& Stop) { A = CrcOfSource(*In.Source, 0, Half, &Stop); }),
        Second([this, &In](const std::atomic<bool>& Stop) {
          B = CrcOfSource(*In.Source, Half, this->Common, &Stop);
          C = CrcOfSource(*In.Source, this->Common, Length, &Stop);
        }) {}
  // Crc of [0, Common), then of the whole source.
  std::pair<std::uint32_t, std::uint32_t> Result() {
    First.Wait();
    Second.Wait();
    const std::uint32_t Prefix = JoinCrc32(A, B, Common - Half);
    return {Prefix, JoinCrc32(Prefix, C, Length - Common)};
  }

 private:
  Pos Common, Length, Half;
  std::uint32_t A = 0, B = 0, C = 0;
  Background First, Second;  // last: they use the rest
};

// Emits the actions with the target's data read stretch by stretch; feeds the
// difference (common part) and the tail's CRC when the target's CRC is derived.
void PutStretches(const PatchInput& In, BufferedSink& Out, DifferenceCrc* Difference, std::uint32_t& TailCrc) {
  const Pos Common = std::min(In.SourceLength(), In.TargetLength());
  std::vector<std::uint8_t> Target, Source;
  DataStretches Stretches(In);
  TargetData Data(Out);
  Pos Done = 0;
  ByteRange Stretch;
  while (Stretches.Next(Stretch)) {
    if (Stretch.Start > Done) PutAction(Out, SourceRead, Stretch.Start - Done);
    for (Pos At = Stretch.Start; At < Stretch.End();) {
      // Pieces end at the common length, where the difference gives way to the tail.
      const Pos Stop = At < Common ? std::min(Common, Stretch.End()) : Stretch.End();
      const Pos N = std::min(kBlock, Stop - At);
      Target.resize(static_cast<std::size_t>(N));
      In.Target->ReadAt(At, Target.data(), N);
      Data.Put(At, Target.data(), N);
      if (Difference && At < Common) {
        Source.resize(Target.size());
        In.Source->ReadAt(At, Source.data(), N);
        for (std::size_t i = 0; i < Source.size(); ++i) Source[i] ^= Target[i];
        Difference->Add(At, Source.data(), N);
      } else if (Difference) {
        TailCrc = SumCrc32(TailCrc, Target.data(), Target.size());
      }
      At += N;
    }
    Data.Finish();
    Done = Stretch.End();
  }
  if (Done < In.TargetLength()) PutAction(Out, SourceRead, In.TargetLength() - Done);
}

// Emits the actions in one pass over the whole target, which gives its CRC too.
std::uint32_t PutReadingTarget(const PatchInput& In, BufferedSink& Out) {
  DataStretches Stretches(In);
  ByteRange Next;
  bool HaveNext = Stretches.Next(Next);
  const Pos TargetLength = In.TargetLength();
  Pos Done = 0;     // the target is covered by actions up to here
  Pos DataEnd = 0;  // the stretch of data being written ends here
  std::uint32_t Sum = 0;
  TargetData Data(Out);
  std::vector<std::uint8_t> Block(static_cast<std::size_t>(std::min(kBlock, TargetLength)));
  for (Pos BlockStart = 0; BlockStart < TargetLength; BlockStart += kBlock) {
    const Pos BlockEnd = std::min(BlockStart + kBlock, TargetLength);
    In.Target->ReadAt(BlockStart, Block.data(), BlockEnd - BlockStart);
    Sum = SumCrc32(Sum, Block.data(), static_cast<std::size_t>(BlockEnd - BlockStart));
    while (Done < BlockEnd) {
      if (Done < DataEnd) {
        const Pos N = std::min(DataEnd, BlockEnd) - Done;
        Data.Put(Done, Block.data() + (Done - BlockStart), N);
        Done += N;
        if (Done == DataEnd) Data.Finish();
      } else if (HaveNext && Next.Start == Done) {
        DataEnd = Next.End();
        HaveNext = Stretches.Next(Next);
      } else {
        const Pos Equal = (HaveNext ? Next.Start : TargetLength) - Done;
        PutAction(Out, SourceRead, Equal);
        Done += Equal;
      }
    }
  }
  return Sum;
}
}  // namespace

void WriteBps(const PatchInput& In, const ByteSink& Sink) {
  BufferedSink Out(Sink, true);
  Out.Put(kHeader, sizeof kHeader);
  const Pos SourceLength = In.SourceLength(), TargetLength = In.TargetLength();
  PutNumber(Out, static_cast<std::uint64_t>(SourceLength));
  PutNumber(Out, static_cast<std::uint64_t>(TargetLength));
  PutNumber(Out, In.Metadata.size());
  Out.Put(In.Metadata.data(), In.Metadata.size());

  const Pos Common = std::min(SourceLength, TargetLength);
  std::optional<SourceCrcs> Summing;
  if (!In.SourceCrc32) Summing.emplace(In, Common);
  // A given source CRC is the common part's only when the target is not shorter.
  // Deriving reads the spans of both files: once they make up much of the target, the
  // one pass over the target that its data needs anyway costs less.
  Pos SpanBytes = 0;
  for (const auto& Span : In.Spans) SpanBytes += Span.Length;
  const bool Derive = !In.TargetCrc32 && (Summing || SourceLength <= TargetLength) &&
                      static_cast<Pos>(In.Spans.size()) <= TargetLength / kBytesPerSpanToDerive &&
                      SpanBytes <= TargetLength / 4;
  std::uint32_t SourceSum = In.SourceCrc32.value_or(0), TargetSum = In.TargetCrc32.value_or(0);
  if (In.TargetCrc32 || Derive) {
    DifferenceCrc Difference;
    std::uint32_t TailCrc = 0;
    PutStretches(In, Out, Derive ? &Difference : nullptr, TailCrc);
    std::uint32_t SourcePrefix = SourceSum;
    if (Summing) std::tie(SourcePrefix, SourceSum) = Summing->Result();
    if (Derive)
      TargetSum = JoinCrc32(SourcePrefix ^ Difference.Over(Common), TailCrc, TargetLength - Common);
  } else {
    TargetSum = PutReadingTarget(In, Out);
    if (Summing) SourceSum = Summing->Result().second;
  }
  Put32(Out, SourceSum);
  Put32(Out, TargetSum);
  Out.Flush();
  Put32(Out, Out.Crc());
  Out.Flush();
}

}  // namespace mirvanta

// IPS: "PATCH", records (offset 3 bytes, size 2 bytes, big-endian, then the data;
// size 0 means a run: 2 bytes of count and the byte to repeat), "EOF", and an
// optional 3-byte length the result is cut to.
#include <algorithm>
#include <cstring>

#include "PatchSupport.h"
#include "patches/PatchTexts.h"

namespace mirvanta {

namespace {
using patch_detail::BufferedSink;
using patch_detail::DataStretches;
using patch_detail::WithHex;

constexpr Pos kEofOffset = 0x454F46;    // "EOF" read as an offset
constexpr Pos kOffsetLimit = 0x1000000;  // 24 bits
constexpr Pos kMaxRecord = 0xFFFF;
constexpr Pos kMinRun = 8;
constexpr std::uint8_t kHeader[] = {'P', 'A', 'T', 'C', 'H'};
constexpr std::uint8_t kEof[] = {'E', 'O', 'F'};

// Calls Record(Offset, Length) for every record of the patch, in order.
template <class F>
void ForEachRecord(const PatchInput& In, F&& Record) {
  DataStretches Stretches(In);
  Pos Start, Length;
  while (Stretches.Next(Start, Length)) {
    const Pos End = Start + Length;
    for (Pos At = Start; At < End;) {
      // A record there would read as the end marker; starting a byte earlier
      // rewrites the target's own byte, which is harmless.
      const Pos RecordStart = At == kEofOffset ? At - 1 : At;
      const Pos RecordLength = std::min(End - RecordStart, kMaxRecord);
      Record(RecordStart, RecordLength);
      At = RecordStart + RecordLength;
    }
  }
}

void Put24(BufferedSink& Out, Pos Value) {
  const std::uint8_t B[] = {static_cast<std::uint8_t>(Value >> 16),
                            static_cast<std::uint8_t>(Value >> 8), static_cast<std::uint8_t>(Value)};
  Out.Put(B, 3);
}

void PutLiteral(BufferedSink& Out, Pos Offset, const std::uint8_t* Data, Pos Length) {
  Put24(Out, Offset);
  Out.Put(static_cast<std::uint8_t>(Length >> 8));
  Out.Put(static_cast<std::uint8_t>(Length));
  Out.Put(Data, static_cast<std::size_t>(Length));
}

// One record's data (which does not start at the "EOF" offset): runs of kMinRun or more
// equal bytes go out as RLE records, the rest as plain ones.
void PutRecordData(BufferedSink& Out, Pos Offset, const std::uint8_t* Data, Pos Length) {
  Pos Plain = 0;  // the plain bytes not yet written start here
  const auto PutPlain = [&](Pos To) {
    if (To <= Plain) return;
    // Plain bytes that would start at the "EOF" offset start a byte earlier (after a
    // run, never at the record's start): rewriting the target's own byte is harmless.
    if (Offset + Plain == kEofOffset) --Plain;
    PutLiteral(Out, Offset + Plain, Data + Plain, To - Plain);
  };
  for (Pos At = 0; At < Length;) {
    Pos Run = 1;
    while (At + Run < Length && Data[At + Run] == Data[At]) ++Run;
    // A run there would read as the end marker: it stays plain.
    if (Run >= kMinRun && Offset + At != kEofOffset) {
      PutPlain(At);
      Put24(Out, Offset + At);
      const std::uint8_t Rle[] = {0, 0, static_cast<std::uint8_t>(Run >> 8),
                                  static_cast<std::uint8_t>(Run), Data[At]};
      Out.Put(Rle, sizeof Rle);
      Plain = At + Run;
    }
    At += Run;
  }
  PutPlain(Length);
}

class PatchReader {
 public:
  explicit PatchReader(const std::vector<std::uint8_t>& P) : P(P) {}
  bool Has(std::size_t N) const { return P.size() - At >= N; }
  std::size_t Left() const { return P.size() - At; }
  bool Looking(const std::uint8_t* Bytes, std::size_t N) const {
    return Has(N) && std::memcmp(P.data() + At, Bytes, N) == 0;
  }
  Pos Take(int Bytes) {
    if (!Has(static_cast<std::size_t>(Bytes))) throw EPatchError(texts::kIpsCutShort);
    Pos V = 0;
    for (int i = 0; i < Bytes; ++i) V = V << 8 | P[At++];
    return V;
  }
  const std::uint8_t* TakeBytes(Pos N) {
    if (!Has(static_cast<std::size_t>(N))) throw EPatchError(texts::kIpsCutShort);
    const std::uint8_t* D = P.data() + At;
    At += static_cast<std::size_t>(N);
    return D;
  }

 private:
  const std::vector<std::uint8_t>& P;
  std::size_t At = 0;
};
}  // namespace

void WriteIps(const PatchInput& In, const ByteSink& Sink) {
  // Everything the format cannot say is refused before the first byte goes out.
  ForEachRecord(In, [](Pos Offset, Pos) {
    if (Offset >= kOffsetLimit) throw EPatchError(WithHex(texts::kIpsOffsetTooFar, {Offset}));
  });
  const bool Truncate = In.TargetLength < In.SourceLength;
  if (Truncate && In.TargetLength >= kOffsetLimit)
    throw EPatchError(WithHex(texts::kIpsLengthTooLarge, {In.TargetLength}));

  BufferedSink Out(Sink, false);
  Out.Put(kHeader, sizeof kHeader);
  std::vector<std::uint8_t> Data(kMaxRecord);
  ForEachRecord(In, [&](Pos Offset, Pos Length) {
    In.ReadTarget(Offset, Data.data(), Length);
    PutRecordData(Out, Offset, Data.data(), Length);
  });
  Out.Put(kEof, sizeof kEof);
  if (Truncate) Put24(Out, In.TargetLength);
  Out.Flush();
}

namespace patch_detail {

PatchApplied ApplyIpsTo(const std::vector<std::uint8_t>& Patch, const PatchSource& Source,
                        PatchTarget& Target, Pos MaxTargetLength) {
  PatchReader R(Patch);
  if (!R.Looking(kHeader, sizeof kHeader)) throw EPatchError(texts::kIpsNoHeader);
  R.TakeBytes(sizeof kHeader);
  // Records reach 16 MiB + 128 KiB at most; the rest of the result is the source.
  CheckTargetLength(static_cast<std::uint64_t>(Source.Length), MaxTargetLength);
  const auto Fits = [&](Pos End) {
    CheckTargetLength(static_cast<std::uint64_t>(std::max(End, Source.Length)), MaxTargetLength);
  };
  Target.CopySource(Source, Source.Length);
  std::vector<std::uint8_t> Run;
  while (!R.Looking(kEof, sizeof kEof)) {
    const Pos Offset = R.Take(3);
    const Pos Size = R.Take(2);
    if (Size > 0) {
      const std::uint8_t* D = R.TakeBytes(Size);
      Fits(Offset + Size);
      Target.WriteAt(Offset, D, Size);
    } else {
      const Pos Count = R.Take(2);
      const auto Value = static_cast<std::uint8_t>(R.Take(1));
      Fits(Offset + Count);
      Run.assign(static_cast<std::size_t>(Count), Value);
      Target.WriteAt(Offset, Run.data(), Count);
    }
  }
  R.TakeBytes(sizeof kEof);
  if (R.Left() == 3) {
    const Pos Length = R.Take(3);
    Fits(Length);
    Target.SetLength(Length);
  } else if (R.Left() != 0) {
    throw EPatchError(texts::kIpsTrailing);
  }
  return {};
}

}  // namespace patch_detail

}  // namespace mirvanta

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
  ByteRange Stretch;
  while (Stretches.Next(Stretch)) {
    const Pos End = Stretch.End();
    for (Pos At = Stretch.Start; At < End;) {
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

// Big-endian numbers of the patch, read through a window.
class PatchReader : public patch_detail::PatchStream {
 public:
  explicit PatchReader(const ByteSource& P) : PatchStream(P, P.Length(), texts::kIpsCutShort) {}
  bool Looking(const std::uint8_t* Bytes, std::size_t N) {
    const std::uint8_t* Here = Peek(static_cast<Pos>(N));
    return Here && std::memcmp(Here, Bytes, N) == 0;
  }
  Pos Number(int Bytes) {
    const std::uint8_t* B = Take(Bytes);
    Pos V = 0;
    for (int i = 0; i < Bytes; ++i) V = V << 8 | B[i];
    return V;
  }
};
}  // namespace

void WriteIps(const PatchInput& In, const ByteSink& Sink) {
  // Everything the format cannot say is refused before the first byte goes out.
  ForEachRecord(In, [](Pos Offset, Pos) {
    if (Offset >= kOffsetLimit) throw EPatchError(WithHex(texts::kIpsOffsetTooFar, {Offset}));
  });
  const Pos TargetLength = In.TargetLength();
  const bool Truncate = TargetLength < In.SourceLength();
  if (Truncate && TargetLength >= kOffsetLimit)
    throw EPatchError(WithHex(texts::kIpsLengthTooLarge, {TargetLength}));

  BufferedSink Out(Sink, false);
  Out.Put(kHeader, sizeof kHeader);
  std::vector<std::uint8_t> Data(kMaxRecord);
  ForEachRecord(In, [&](Pos Offset, Pos Length) {
    In.Target->ReadAt(Offset, Data.data(), Length);
    PutRecordData(Out, Offset, Data.data(), Length);
  });
  Out.Put(kEof, sizeof kEof);
  if (Truncate) Put24(Out, TargetLength);
  Out.Flush();
}

namespace patch_detail {

PatchApplied ApplyIpsTo(const ByteSource& Patch, const ByteSource& Source, PatchTarget& Target,
                        const ResultBounds& Bounds) {
  PatchReader R(Patch);
  if (!R.Looking(kHeader, sizeof kHeader)) throw EPatchError(texts::kIpsNoHeader);
  R.Skip(sizeof kHeader);
  // Records reach 16 MiB + 128 KiB at most; the rest of the result is the source.
  CheckTargetLength(static_cast<std::uint64_t>(Source.Length()), Bounds);
  const auto Fits = [&](Pos End) {
    CheckTargetLength(static_cast<std::uint64_t>(std::max(End, Source.Length())), Bounds);
  };
  Target.CopySource(Source, Source.Length());
  std::vector<std::uint8_t> Run;
  while (!R.Looking(kEof, sizeof kEof)) {
    const Pos Offset = R.Number(3);
    const Pos Size = R.Number(2);
    if (Size > 0) {
      const std::uint8_t* D = R.Take(Size);
      Fits(Offset + Size);
      Target.WriteAt(Offset, D, Size);
    } else {
      const Pos Count = R.Number(2);
      const auto Value = static_cast<std::uint8_t>(R.Number(1));
      Fits(Offset + Count);
      Run.assign(static_cast<std::size_t>(Count), Value);
      Target.WriteAt(Offset, Run.data(), Count);
    }
  }
  R.Skip(sizeof kEof);
  if (R.Left() == 3) {
    const Pos Length = R.Number(3);
    Fits(Length);
    Target.SetLength(Length);
  } else if (R.Left() != 0) {
    throw EPatchError(texts::kIpsTrailing);
  }
  return {};
}

}  // namespace patch_detail

}  // namespace mirvanta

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
    Put24(Out, Offset);
    Out.Put(static_cast<std::uint8_t>(Length >> 8));
    Out.Put(static_cast<std::uint8_t>(Length));
    In.ReadTarget(Offset, Data.data(), Length);
    Out.Put(Data.data(), static_cast<std::size_t>(Length));
  });
  Out.Put(kEof, sizeof kEof);
  if (Truncate) Put24(Out, In.TargetLength);
  Out.Flush();
}

std::vector<std::uint8_t> ApplyIps(const std::vector<std::uint8_t>& Source,
                                   const std::vector<std::uint8_t>& Patch) {
  PatchReader R(Patch);
  if (!R.Looking(kHeader, sizeof kHeader)) throw EPatchError(texts::kIpsNoHeader);
  R.TakeBytes(sizeof kHeader);
  std::vector<std::uint8_t> Out = Source;
  while (!R.Looking(kEof, sizeof kEof)) {
    const auto Offset = static_cast<std::size_t>(R.Take(3));
    const auto Size = static_cast<std::size_t>(R.Take(2));
    if (Size > 0) {
      const std::uint8_t* D = R.TakeBytes(static_cast<Pos>(Size));
      if (Out.size() < Offset + Size) Out.resize(Offset + Size);
      std::memcpy(Out.data() + Offset, D, Size);
    } else {
      const auto Count = static_cast<std::size_t>(R.Take(2));
      const auto Value = static_cast<std::uint8_t>(R.Take(1));
      if (Out.size() < Offset + Count) Out.resize(Offset + Count);
      std::fill_n(Out.begin() + static_cast<std::ptrdiff_t>(Offset), Count, Value);
    }
  }
  R.TakeBytes(sizeof kEof);
  if (R.Left() == 3)
    Out.resize(static_cast<std::size_t>(R.Take(3)));
  else if (R.Left() != 0)
    throw EPatchError(texts::kIpsTrailing);
  return Out;
}

}  // namespace mirvanta

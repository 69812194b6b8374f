// Applies a BPS patch in memory, checking its three CRCs and every action's bounds.
#include <cstring>

#include "BpsFormat.h"
#include "PatchSupport.h"
#include "patches/PatchTexts.h"

namespace mirvanta {

namespace {
using namespace bps;
using patch_detail::WithHex;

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

}  // namespace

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

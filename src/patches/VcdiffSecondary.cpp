// xdelta3's secondary compressors: LZMA through liblzma, one xz stream for each kind
// of section running through every window, and DJW, a static Huffman coder of its own
// (codes in up to eight groups chosen a sector at a time, their lengths coded by
// move-to-front and runs of ones and twos, bits taken from each byte's low end).
#include <lzma.h>

#include <algorithm>
#include <array>

#include "PatchSupport.h"
#include "VcdiffFormat.h"
#include "patches/PatchTexts.h"

namespace mirvanta::vcdiff {

namespace {

const Phrase kBroken = texts::kVcdiffSecondaryBroken;

class LzmaDecoder final : public SecondaryDecoder {
 public:
  LzmaDecoder() {
    // xdelta3's presets reach a dictionary of 64 MiB; a stream asking for more is refused.
    if (lzma_stream_decoder(&Stream, kMemoryLimit, LZMA_TELL_NO_CHECK) != LZMA_OK) throw EPatchError(kBroken);
  }
  ~LzmaDecoder() override { lzma_end(&Stream); }
  LzmaDecoder(const LzmaDecoder&) = delete;
  LzmaDecoder& operator=(const LzmaDecoder&) = delete;

  void Decode(const std::uint8_t* In, std::size_t Count, std::vector<std::uint8_t>& Out) override {
    Stream.next_in = In;
    Stream.avail_in = Count;
    Stream.next_out = Out.data();
    Stream.avail_out = Out.size();
    // The section is a flushed piece of the stream: exactly its bytes come out of it.
    // liblzma says LZMA_BUF_ERROR when it can go no further, so this ends.
    while (Stream.avail_out > 0) {
      const lzma_ret R = lzma_code(&Stream, LZMA_RUN);
      if (R != LZMA_OK && R != LZMA_NO_CHECK) throw EPatchError(kBroken);
    }
    if (Stream.avail_in > 0) {
      const lzma_ret R = lzma_code(&Stream, LZMA_RUN);
      if ((R != LZMA_OK && R != LZMA_NO_CHECK) || Stream.avail_in > 0) throw EPatchError(kBroken);
    }
  }

 private:
  static constexpr std::uint64_t kMemoryLimit = std::uint64_t{96} << 20;
  lzma_stream Stream = LZMA_STREAM_INIT;
};

class DjwDecoder final : public SecondaryDecoder {
 public:
  void Decode(const std::uint8_t* In, std::size_t Count, std::vector<std::uint8_t>& Out) override {
    DecodeDjw(In, Count, Out.data(), Out.size());
  }
};

constexpr unsigned kMaxCodeLength = 20, kLengthCodes = kMaxCodeLength + 2;
constexpr unsigned kMaxGroups = 8, kAlphabet = 256;
constexpr unsigned kMaxLengthOfLength = 15, kMaxSelectorLength = 7;

// Bits from the low end of each byte; a number's bits come high first.
class Bits {
 public:
  Bits(const std::uint8_t* In, std::size_t Count) : At(In), End(In + Count) {}
  unsigned Bit() {
    if (Mask == 0x100) {
      if (At == End) throw EPatchError(kBroken);
      Byte = *At++;
      Mask = 1;
    }
    const unsigned B = (Byte & Mask) ? 1 : 0;
    Mask <<= 1;
    return B;
  }
  unsigned Number(unsigned Count) {
    unsigned V = 0;
    while (Count-- > 0) V = (V << 1) | Bit();
    return V;
  }

 private:
  const std::uint8_t* At;
  const std::uint8_t* End;
  unsigned Byte = 0, Mask = 0x100;
};

// A canonical prefix code read bit by bit: codes of one length are consecutive,
// shorter lengths first, symbols of one length in their order.
class PrefixCode {
 public:
  PrefixCode(const std::uint8_t* Lengths, unsigned Symbols, unsigned MaxLength) {
    std::array<unsigned, kLengthCodes + 1> Count{};
    for (unsigned S = 0; S < Symbols; ++S) Count[Lengths[S]]++;
    Min = 1;
    while (Min <= MaxLength && Count[Min] == 0) ++Min;
    Max = MaxLength;
    while (Max > 0 && Count[Max] == 0) --Max;
    std::array<unsigned, kLengthCodes + 1> First{};
    unsigned Code = 0, Index = 0;
    for (unsigned L = Min; L <= Max; ++L) {
      First[L] = Index;
      Base[L] = static_cast<std::int64_t>(Code) - Index;
      Limit[L] = static_cast<std::int64_t>(Code + Count[L]) - 1;
      Code = (Code + Count[L]) << 1;
      Index += Count[L];
    }
    Used = Index;
    for (unsigned S = 0; S < Symbols; ++S)
      if (Lengths[S] != 0) Order[First[Lengths[S]]++] = static_cast<std::uint8_t>(S);
  }
  unsigned Symbol(Bits& In) const {
    std::int64_t Code = 0;
    for (unsigned L = 1; L <= Max; ++L) {
      Code = (Code << 1) | In.Bit();
      if (L >= Min && Code <= Limit[L]) {
        const std::int64_t Offset = Code - Base[L];
        if (Offset < 0 || Offset >= static_cast<std::int64_t>(Used)) break;
        return Order[static_cast<std::size_t>(Offset)];
      }
    }
    throw EPatchError(kBroken);
  }

 private:
  unsigned Min = 0, Max = 0, Used = 0;
  std::array<std::int64_t, kLengthCodes + 1> Base{}, Limit{};
  std::array<std::uint8_t, kAlphabet> Order{};
};

// Values written as move-to-front positions, where symbols 0 and 1 spell a run of the
// front value in bijective base 2. After the first Skip values, a value whose
// counterpart Skip before is zero is zero without being coded.
void DecodeMoveToFront(Bits& In, const PrefixCode& Code, std::uint8_t* Front, std::size_t FrontCount,
                       std::uint8_t* Values, std::size_t Count, std::size_t Skip) {
  std::uint64_t Repeat = 0;
  unsigned Shift = 0;
  std::size_t Pending = 0;
  for (std::size_t N = 0; N < Count;) {
    if (Skip != 0 && N >= Skip && Values[N - Skip] == 0) {
      Values[N++] = 0;
      continue;
    }
    if (Repeat != 0) {
      Values[N++] = Front[0];
      --Repeat;
      continue;
    }
    if (Pending != 0) {
      if (Pending >= FrontCount) throw EPatchError(kBroken);
      const std::uint8_t V = Front[Pending];
      std::copy_backward(Front, Front + Pending, Front + Pending + 1);
      Front[0] = V;
      Values[N++] = V;
      Pending = 0;
      continue;
    }
    const unsigned S = Code.Symbol(In);
    if (S <= 1) {
      if (Shift > 40) throw EPatchError(kBroken);
      Repeat = std::uint64_t{S + 1} << Shift;
      ++Shift;
      if (Repeat > Count - N) throw EPatchError(kBroken);
    } else {
      Pending = S - 1;
      Shift = 0;
    }
  }
  if (Repeat != 0) throw EPatchError(kBroken);
}

}  // namespace

void DecodeDjw(const std::uint8_t* In, std::size_t Count, std::uint8_t* Out, std::size_t OutCount) {
  if (OutCount == 0) throw EPatchError(kBroken);
  Bits B(In, Count);
  const unsigned Groups = B.Number(3) + 1;
  const std::size_t SectorSize = Groups > 1 ? (B.Number(5) + 1) * std::size_t{5} : OutCount;
  const std::size_t Sectors = 1 + (OutCount - 1) / SectorSize;

  // The code of the code lengths: the first lengths always given, then up to 15 more.
  std::array<std::uint8_t, kLengthCodes> LengthLengths{};
  const unsigned Given = B.Number(4) + 7;
  for (unsigned I = 0; I < Given; ++I) LengthLengths[I] = static_cast<std::uint8_t>(B.Number(4));
  const PrefixCode LengthCode(LengthLengths.data(), kLengthCodes, kMaxLengthOfLength);
  // The order the lengths start in: the likeliest first.
  std::array<std::uint8_t, kLengthCodes - 1> Front = {0, 4, 5, 6, 7, 8, 9, 10, 3, 11, 2,
                                                      12, 13, 1, 14, 15, 16, 17, 18, 19, 20};
  std::vector<std::uint8_t> Lengths(std::size_t{kAlphabet} * Groups);
  DecodeMoveToFront(B, LengthCode, Front.data(), Front.size(), Lengths.data(), Lengths.size(), kAlphabet);
  std::vector<PrefixCode> Codes;
  Codes.reserve(Groups);
  for (unsigned G = 0; G < Groups; ++G)
    Codes.emplace_back(Lengths.data() + std::size_t{kAlphabet} * G, kAlphabet, kMaxCodeLength);

  std::vector<std::uint8_t> Chosen(Sectors, 0);
  if (Groups > 1) {
    std::array<std::uint8_t, kMaxGroups + 1> SelectorLengths{}, SelectorFront{};
    for (unsigned G = 0; G <= Groups; ++G) {
      SelectorLengths[G] = static_cast<std::uint8_t>(B.Number(3));
      SelectorFront[G] = static_cast<std::uint8_t>(G);
    }
    const PrefixCode SelectorCode(SelectorLengths.data(), Groups + 1, kMaxSelectorLength);
    DecodeMoveToFront(B, SelectorCode, SelectorFront.data(), Groups + 1, Chosen.data(), Sectors, 0);
  }
  std::size_t Done = 0;
  for (std::size_t S = 0; S < Sectors; ++S) {
    if (Chosen[S] >= Groups) throw EPatchError(kBroken);
    const PrefixCode& Code = Codes[Chosen[S]];
    const std::size_t N = std::min(SectorSize, OutCount - Done);
    for (std::size_t I = 0; I < N; ++I) Out[Done++] = static_cast<std::uint8_t>(Code.Symbol(B));
  }
}

std::unique_ptr<SecondaryDecoder> MakeSecondaryDecoder(std::uint8_t Id) {
  switch (Id) {
    case kLzma: return std::make_unique<LzmaDecoder>();
    case kDjw: return std::make_unique<DjwDecoder>();
    case kFgk: throw EPatchError(texts::kVcdiffFgk);
    default: break;
  }
  throw EPatchError(patch_detail::WithHex(texts::kVcdiffUnknownSecondary, {Id}));
}

}  // namespace mirvanta::vcdiff

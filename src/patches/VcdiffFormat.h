#pragma once
// VCDIFF (RFC 3284) as xdelta3 writes it: the header's and windows' indicator bits,
// the default code table, the address caches, the sections' numbers, the per-window
// Adler32, and the secondary decoders of xdelta3's compressed sections.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PatchSupport.h"
#include "patches/Patches.h"
#include "platform/ByteSource.h"

namespace mirvanta::vcdiff {

inline constexpr std::uint8_t kMagic[4] = {0xD6, 0xC3, 0xC4, 0x00};

// Header indicator.
inline constexpr std::uint8_t kSecondary = 0x01, kCodeTable = 0x02, kAppHeader = 0x04;
// Window indicator.
inline constexpr std::uint8_t kSource = 0x01, kTarget = 0x02, kAdler32 = 0x04;
// Delta indicator: which sections are compressed.
inline constexpr std::uint8_t kDataComp = 0x01, kInstComp = 0x02, kAddrComp = 0x04;
// xdelta3's secondary compressors.
inline constexpr std::uint8_t kDjw = 1, kLzma = 2, kFgk = 16;

// xdelta3 writes windows of at most 16 MiB; other encoders stay far below this.
inline constexpr Pos kMaxWindow = Pos{64} << 20;

enum Op : std::uint8_t { Noop = 0, Add = 1, Run = 2, Copy = 3 };

struct Instruction {
  Op Type = Noop;
  std::uint8_t Size = 0, Mode = 0;
};

// The default code table: two instructions for each code.
using CodeTable = std::array<std::array<Instruction, 2>, 256>;
const CodeTable& DefaultCodeTable();

// Near (4) and same (3 × 256) caches of copy addresses, emptied at each window.
class AddressCache {
 public:
  static constexpr int kNear = 4, kSame = 3;
  void Reset();
  // Mode 0 is self, 1 here, then near and same.
  static constexpr int kModes = 2 + kNear + kSame;
  // Remembers an address once decoded.
  void Update(std::uint64_t Address);
  std::uint64_t Near(int I) const { return NearAt[static_cast<std::size_t>(I)]; }
  std::uint64_t Same(int I, std::uint8_t Byte) const { return SameAt[static_cast<std::size_t>(I) * 256 + Byte]; }

 private:
  std::array<std::uint64_t, kNear> NearAt{};
  std::array<std::uint64_t, kSame * 256> SameAt{};
  int Next = 0;
};

// A VCDIFF number: 7 bits a byte, high first, the high bit set on all but the last,
// its bytes from Next(); one of more than 63 bits throws EPatchError(Malformed).
template <class F>
std::uint64_t ReadNumber(F&& Next, const std::string& Malformed) {
  std::uint64_t Value = 0;
  for (;;) {
    const std::uint8_t B = Next();
    if (Value >> 56) throw EPatchError(Malformed);
    Value = (Value << 7) | (B & 0x7F);
    if (!(B & 0x80)) return Value;
  }
}

// A section held in memory, read front to back; anything read past its end, or a
// number longer than 63 bits, throws EPatchError(Malformed).
class Section {
 public:
  Section(const std::uint8_t* Data, std::size_t Count, std::string Malformed)
      : At(Data), End(Data + Count), Malformed(std::move(Malformed)) {}
  bool AtEnd() const { return At == End; }
  std::size_t Left() const { return static_cast<std::size_t>(End - At); }
  std::uint8_t Byte();
  std::uint64_t Number() {
    return ReadNumber([this] { return Byte(); }, Malformed);
  }
  const std::uint8_t* Take(std::size_t Count);

 private:
  const std::uint8_t* At;
  const std::uint8_t* End;
  std::string Malformed;
};

// Adler32 as zlib sums it (start from 1).
std::uint32_t Adler32(std::uint32_t Sum, const std::uint8_t* Data, std::size_t Count);

// One of xdelta3's secondary decoders for one kind of section (data, instructions or
// addresses); LZMA keeps its state from window to window, as xdelta3's encoder does.
class SecondaryDecoder {
 public:
  virtual ~SecondaryDecoder() = default;
  // Decodes In into exactly Out.size() bytes, or throws EPatchError.
  virtual void Decode(const std::uint8_t* In, std::size_t Count, std::vector<std::uint8_t>& Out) = 0;
};
// The decoder of compressor Id; throws EPatchError for FGK or an unknown id.
std::unique_ptr<SecondaryDecoder> MakeSecondaryDecoder(std::uint8_t Id);

// xdelta3's DJW: Huffman codes in groups, their lengths coded by move-to-front and runs.
void DecodeDjw(const std::uint8_t* In, std::size_t Count, std::uint8_t* Out, std::size_t OutCount);

// Applies Patch to Source into Target (empty when called), as ApplyPatchTo does.
PatchApplied Apply(const ByteSource& Patch, const ByteSource& Source, PatchTarget& Target,
                   const patch_detail::ResultBounds& Bounds, const PatchOptions& Options);

}  // namespace mirvanta::vcdiff

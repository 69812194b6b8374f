#include "VcdiffFormat.h"

#include <zlib.h>

#include "patches/PatchTexts.h"

namespace mirvanta::vcdiff {

namespace {
CodeTable BuildDefault() {
  CodeTable T{};
  std::size_t I = 0;
  T[I++][0] = {Run, 0, 0};
  for (int Size = 0; Size <= 17; ++Size) T[I++][0] = {Add, static_cast<std::uint8_t>(Size), 0};
  for (int Mode = 0; Mode < AddressCache::kModes; ++Mode) {
    T[I++][0] = {Copy, 0, static_cast<std::uint8_t>(Mode)};
    for (int Size = 4; Size <= 18; ++Size)
      T[I++][0] = {Copy, static_cast<std::uint8_t>(Size), static_cast<std::uint8_t>(Mode)};
  }
  // An add of 1 to 4 bytes and a copy: of 4 to 6 in the first six modes, of 4 after.
  for (int Mode = 0; Mode < AddressCache::kModes; ++Mode) {
    const int LastCopy = Mode < 6 ? 6 : 4;
    for (int AddSize = 1; AddSize <= 4; ++AddSize)
      for (int CopySize = 4; CopySize <= LastCopy; ++CopySize) {
        T[I][0] = {Add, static_cast<std::uint8_t>(AddSize), 0};
        T[I++][1] = {Copy, static_cast<std::uint8_t>(CopySize), static_cast<std::uint8_t>(Mode)};
      }
  }
  // A copy of 4 and an add of 1.
  for (int Mode = 0; Mode < AddressCache::kModes; ++Mode) {
    T[I][0] = {Copy, 4, static_cast<std::uint8_t>(Mode)};
    T[I++][1] = {Add, 1, 0};
  }
  return T;
}
}  // namespace

const CodeTable& DefaultCodeTable() {
  static const CodeTable Table = BuildDefault();
  return Table;
}

void AddressCache::Reset() {
  NearAt.fill(0);
  SameAt.fill(0);
  Next = 0;
}

void AddressCache::Update(std::uint64_t Address) {
  NearAt[static_cast<std::size_t>(Next)] = Address;
  Next = (Next + 1) % kNear;
  SameAt[Address % (kSame * 256)] = Address;
}

std::uint8_t Section::Byte() {
  if (At == End) throw EPatchError(Malformed);
  return *At++;
}

const std::uint8_t* Section::Take(std::size_t Count) {
  if (Count > Left()) throw EPatchError(Malformed);
  const std::uint8_t* Bytes = At;
  At += Count;
  return Bytes;
}

std::uint32_t Adler32(std::uint32_t Sum, const std::uint8_t* Data, std::size_t Count) {
  // zlib's takes at most 4 GiB at a time; a window is far shorter.
  return static_cast<std::uint32_t>(adler32_z(Sum, Data, Count));
}

}  // namespace mirvanta::vcdiff

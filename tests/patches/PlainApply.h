#pragma once
// Appliers written apart from the library, straight from the formats' descriptions and
// one byte at a time, so that a patch the writers make is checked by other code than
// the readers that share their helpers. They check the checksums the formats carry
// (zlib's crc32) and fail the test on anything malformed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace mirvanta::test::plain {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t Crc(const std::uint8_t* Data, std::size_t N) {
  return static_cast<std::uint32_t>(crc32(0, Data, static_cast<uInt>(N)));
}
inline std::uint32_t Le32(const Bytes& P, std::size_t At) {
  return P.at(At) | P.at(At + 1) << 8 | P.at(At + 2) << 16 | static_cast<std::uint32_t>(P.at(At + 3)) << 24;
}

// 7 bits a byte, low first, the last byte's high bit set, one added at each further byte.
inline std::uint64_t Varint(const Bytes& P, std::size_t& At) {
  std::uint64_t Value = 0, Shift = 1;
  for (;;) {
    const std::uint8_t X = P.at(At++);
    Value += (X & 0x7F) * Shift;
    if (X & 0x80) return Value;
    Shift <<= 7;
    Value += Shift;
  }
}

// BPS: sizes, metadata, actions up to the 12-byte footer; Metadata gets what it carries.
inline Bytes Bps(const Bytes& Source, const Bytes& P, Bytes* Metadata = nullptr) {
  if (P.size() < 16 || Bytes(P.begin(), P.begin() + 4) != Bytes{'B', 'P', 'S', '1'})
    throw std::runtime_error("no BPS1");
  if (Crc(P.data(), P.size() - 4) != Le32(P, P.size() - 4)) throw std::runtime_error("patch CRC");
  std::size_t At = 4;
  const std::uint64_t SourceSize = Varint(P, At), TargetSize = Varint(P, At), MetaSize = Varint(P, At);
  if (Metadata) Metadata->assign(P.begin() + static_cast<std::ptrdiff_t>(At), P.begin() + static_cast<std::ptrdiff_t>(At + MetaSize));
  At += MetaSize;
  if (SourceSize != Source.size() || Crc(Source.data(), Source.size()) != Le32(P, P.size() - 12))
    throw std::runtime_error("another source");
  Bytes T;
  std::int64_t SourceAt = 0, TargetAt = 0;
  const auto Signed = [&] {
    const std::uint64_t N = Varint(P, At);
    return (N & 1 ? -1 : 1) * static_cast<std::int64_t>(N >> 1);
  };
  while (At < P.size() - 12) {
    const std::uint64_t Data = Varint(P, At), Length = (Data >> 2) + 1;
    switch (Data & 3) {
      case 0:
        for (std::uint64_t i = 0; i < Length; ++i) T.push_back(Source.at(T.size()));
        break;
      case 1:
        for (std::uint64_t i = 0; i < Length; ++i) T.push_back(P.at(At++));
        break;
      case 2:
        SourceAt += Signed();
        for (std::uint64_t i = 0; i < Length; ++i) T.push_back(Source.at(static_cast<std::size_t>(SourceAt++)));
        break;
      case 3:
        TargetAt += Signed();
        for (std::uint64_t i = 0; i < Length; ++i) T.push_back(T.at(static_cast<std::size_t>(TargetAt++)));
        break;
    }
  }
  if (T.size() != TargetSize || Crc(T.data(), T.size()) != Le32(P, P.size() - 8))
    throw std::runtime_error("target size or CRC");
  return T;
}

// IPS: records (3-byte offset, 2-byte size, data; size 0: 2-byte count and a byte),
// "EOF", an optional 3-byte length to cut to.
inline Bytes Ips(const Bytes& Source, const Bytes& P) {
  if (P.size() < 8 || Bytes(P.begin(), P.begin() + 5) != Bytes{'P', 'A', 'T', 'C', 'H'})
    throw std::runtime_error("no PATCH");
  Bytes T = Source;
  std::size_t At = 5;
  const auto Be = [&](int N) {
    std::size_t V = 0;
    for (int i = 0; i < N; ++i) V = V << 8 | P.at(At++);
    return V;
  };
  const auto Put = [&](std::size_t Offset, std::uint8_t B) {
    if (Offset >= T.size()) T.resize(Offset + 1, 0);
    T[Offset] = B;
  };
  while (!(P.at(At) == 'E' && P.at(At + 1) == 'O' && P.at(At + 2) == 'F')) {
    const std::size_t Offset = Be(3), Size = Be(2);
    if (Size > 0) {
      for (std::size_t i = 0; i < Size; ++i) Put(Offset + i, P.at(At++));
    } else {
      const std::size_t Count = Be(2);
      const std::uint8_t B = P.at(At++);
      for (std::size_t i = 0; i < Count; ++i) Put(Offset + i, B);
    }
  }
  At += 3;
  if (P.size() - At == 3) T.resize(Be(3));
  return T;
}

// UPS: sizes, hunks (a skip, then source XOR target up to a zero byte) over the longer
// length, zeros past a file's end; forwards only.
inline Bytes Ups(const Bytes& Source, const Bytes& P) {
  if (P.size() < 18 || Bytes(P.begin(), P.begin() + 4) != Bytes{'U', 'P', 'S', '1'})
    throw std::runtime_error("no UPS1");
  std::size_t At = 4;
  const std::uint64_t SourceSize = Varint(P, At), TargetSize = Varint(P, At);
  if (SourceSize != Source.size() || Crc(Source.data(), Source.size()) != Le32(P, P.size() - 12))
    throw std::runtime_error("another source");
  Bytes T = Source;
  T.resize(std::max<std::size_t>(Source.size(), TargetSize), 0);
  std::size_t Pos = 0;
  while (At < P.size() - 12) {
    Pos += Varint(P, At);
    for (std::uint8_t X; (X = P.at(At++)) != 0; ++Pos) T.at(Pos) ^= X;
    ++Pos;
  }
  T.resize(TargetSize);
  if (Crc(T.data(), T.size()) != Le32(P, P.size() - 8)) throw std::runtime_error("target CRC");
  return T;
}

}  // namespace mirvanta::test::plain

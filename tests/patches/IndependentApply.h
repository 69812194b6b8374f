/*
 * Each applier takes the source bytes and a patch, parses the patch with its own code, and returns
 * the rebuilt target, throwing std::runtime_error at the first check that fails. The BPS and UPS
 * appliers share the Number varint reader, and they use Crc and Le32 to compare the stored
 * little-endian CRC32s at the patch's end. ApplyIndependently picks the applier by PatchFormat, so
 * a test can pass any writer's output through it.
 */
#pragma once
// Appliers written from the formats' published descriptions, sharing nothing with the
// program's readers, so that a patch the program writes is checked by other code.
// A malformed patch fails the test that applies it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "Xdelta3.h"
#include "patches/Patches.h"

namespace mirvanta::test {

namespace independent {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t Crc(const Bytes& B, std::size_t Count) {
  return static_cast<std::uint32_t>(::crc32(0, B.data(), static_cast<uInt>(Count)));
}

inline std::uint32_t Le32(const Bytes& B, std::size_t At) {
  return B.at(At) | B.at(At + 1) << 8 | B.at(At + 2) << 16 | static_cast<std::uint32_t>(B.at(At + 3)) << 24;
}

// The number coding of BPS and UPS: seven bits a byte, the last one flagged, each
// further byte adding one step more.
inline std::uint64_t Number(const Bytes& P, std::size_t& At) {
  // Shift starts at 1 and grows after every unflagged byte, so longer encodings never repeat
  // shorter ones. For example, 48 80 gives 0x48, then 0x48 + 128 = 200, and the flagged 0x80 adds
  // nothing and returns 200.
  std::uint64_t Data = 0, Shift = 1;
  for (;;) {
    const std::uint8_t X = P.at(At++);
    Data += (X & 0x7F) * Shift;
    if (X & 0x80) return Data;
    Shift <<= 7;
    Data += Shift;
  }
}

inline Bytes Ips(const Bytes& Source, const Bytes& P) {
  // Eight bytes is the least a patch can be: "PATCH" plus "EOF".
  if (P.size() < 8 || std::string(P.begin(), P.begin() + 5) != "PATCH") throw std::runtime_error("IPS magic");
  Bytes T = Source;
  std::size_t At = 5;
  const auto Put = [&](std::size_t Offset, std::size_t Count, const std::uint8_t* Data, int Fill) {
    // A record past the current end grows the target, and any gap is filled with zero bytes.
    if (T.size() < Offset + Count) T.resize(Offset + Count, 0);
    for (std::size_t i = 0; i < Count; ++i) T[Offset + i] = Data ? Data[i] : static_cast<std::uint8_t>(Fill);
  };
  for (;;) {
    // The marker is tested before a record is read, so a record at offset 0x454F46 would be read
    // as the end.
    if (P.at(At) == 'E' && P.at(At + 1) == 'O' && P.at(At + 2) == 'F') {
      At += 3;
      break;
    }
    const std::size_t Offset = P.at(At) << 16 | P.at(At + 1) << 8 | P.at(At + 2);
    const std::size_t Size = P.at(At + 3) << 8 | P.at(At + 4);
    At += 5;
    // A zero size marks an RLE record: a two-byte count, then the byte to repeat.
    if (Size > 0) {
      if (At + Size > P.size()) throw std::runtime_error("IPS record past the end");
      Put(Offset, Size, P.data() + At, 0);
      At += Size;
    } else {
      const std::size_t Run = P.at(At) << 8 | P.at(At + 1);
      Put(Offset, Run, nullptr, P.at(At + 2));
      At += 3;
    }
  }
  // After the marker, exactly three more bytes give a truncation length; anything other than that
  // or nothing is refused.
  if (At + 3 == P.size()) T.resize(P[At] << 16 | P[At + 1] << 8 | P[At + 2]);
  else if (At != P.size()) throw std::runtime_error("IPS trailing bytes");
  return T;
}

// Metadata, when given, gets what the patch carries beside its actions.
inline Bytes Bps(const Bytes& Source, const Bytes& P, Bytes* Metadata = nullptr) {
  // Sixteen is the four-byte magic plus the three trailing CRC32s.
  if (P.size() < 16 || std::string(P.begin(), P.begin() + 4) != "BPS1") throw std::runtime_error("BPS magic");
  // The patch CRC covers every byte except its own last four.
  if (Crc(P, P.size() - 4) != Le32(P, P.size() - 4)) throw std::runtime_error("BPS patch CRC");
  std::size_t At = 4;
  const std::uint64_t SourceSize = Number(P, At), TargetSize = Number(P, At), Meta = Number(P, At);
  // The metadata must end before the twelve checksum bytes.
  if (Meta > P.size() - 12 - At) throw std::runtime_error("BPS metadata past the end");
  if (Metadata) Metadata->assign(P.begin() + static_cast<std::ptrdiff_t>(At), P.begin() + static_cast<std::ptrdiff_t>(At + Meta));
  At += Meta;
  if (SourceSize != Source.size() || Crc(Source, Source.size()) != Le32(P, P.size() - 12))
    throw std::runtime_error("BPS source");
  Bytes T(TargetSize);
  std::size_t Out = 0, SourceRel = 0, TargetRel = 0;
  while (At < P.size() - 12) {
    const std::uint64_t Data = Number(P, At);
    // The low two bits give the action kind and the rest give length minus one. For example, 0x98
    // decodes to 24: kind 0 (SourceRead), length 24 / 4 + 1 = 7.
    const std::size_t Length = (Data >> 2) + 1;
    if (Out + Length > T.size()) throw std::runtime_error("BPS past the target");
    switch (Data & 3) {
      case 0:  // SourceRead
        // SourceRead takes source bytes at the same offset as the output.
        for (std::size_t i = 0; i < Length; ++i, ++Out) T[Out] = Source.at(Out);
        break;
      case 1:  // TargetRead
        for (std::size_t i = 0; i < Length; ++i, ++Out) T[Out] = P.at(At++);
        break;
      case 2: {  // SourceCopy
        const std::uint64_t O = Number(P, At);
        // The low bit is the sign and the rest is the distance from where the last copy ended. For
        // example, 0x8D decodes to 13, which means 6 back.
        SourceRel += (O & 1 ? -1 : 1) * static_cast<std::int64_t>(O >> 1);
        for (std::size_t i = 0; i < Length; ++i, ++Out) T[Out] = Source.at(SourceRel++);
        break;
      }
      default: {  // TargetCopy
        const std::uint64_t O = Number(P, At);
        TargetRel += (O & 1 ? -1 : 1) * static_cast<std::int64_t>(O >> 1);
        for (std::size_t i = 0; i < Length; ++i, ++Out) {
          // The copy may overlap the bytes it is writing, but it may only read bytes already
          // written. Copying from 0 with Out at 3 repeats "ABC".
          if (TargetRel >= Out) throw std::runtime_error("BPS TargetCopy ahead");
          T[Out] = T[TargetRel++];
        }
        break;
      }
    }
  }
  // The actions must fill the declared size exactly before the target CRC, at eight from the end,
  // is compared.
  if (Out != T.size() || Crc(T, T.size()) != Le32(P, P.size() - 8)) throw std::runtime_error("BPS target");
  return T;
}

inline Bytes Ups(const Bytes& Source, const Bytes& P) {
  if (P.size() < 16 || std::string(P.begin(), P.begin() + 4) != "UPS1") throw std::runtime_error("UPS magic");
  if (Crc(P, P.size() - 4) != Le32(P, P.size() - 4)) throw std::runtime_error("UPS patch CRC");
  std::size_t At = 4;
  const std::uint64_t SourceSize = Number(P, At), TargetSize = Number(P, At);
  if (SourceSize != Source.size() || Crc(Source, Source.size()) != Le32(P, P.size() - 12))
    throw std::runtime_error("UPS source");
  // The target starts as the source cut or zero-padded to the target length.
  Bytes T = Source;
  T.resize(TargetSize, 0);
  std::size_t Out = 0;
  while (At < P.size() - 12) {
    // Each hunk is a skip count, then XOR bytes up to and including a zero byte. Bytes beyond the
    // target length are counted but dropped.
    Out += Number(P, At);
    for (;;) {
      const std::uint8_t X = P.at(At++);
      if (Out < T.size()) T[Out] ^= X;
      ++Out;
      if (X == 0) break;
    }
  }
  if (Crc(T, T.size()) != Le32(P, P.size() - 8)) throw std::runtime_error("UPS target");
  return T;
}

// PPF 1.0, 2.0 and 3.0: records after the header (its length by version and, in
// PPF3, the block check flag), up to a trailing FILE_ID.DIZ; the block check is not
// looked at.
inline Bytes Ppf(const Bytes& Source, const Bytes& P) {
  if (P.size() < 56 || std::string(P.begin(), P.begin() + 3) != "PPF") throw std::runtime_error("PPF magic");
  const int Version = P[3] - '0';
  // The header is 56 bytes in PPF1 and 1084 in PPF2. In PPF3 it is 60, or 1084 when byte 57 is
  // set.
  std::size_t At = Version == 1 ? 56 : Version == 2 ? 1084 : P.at(57) ? 1084 : 60;
  const std::size_t OffsetBytes = Version == 3 ? 8 : 4;
  // With the undo flag set, each record's data is followed by as many undo bytes, which are
  // skipped.
  const bool Undo = Version == 3 && P.at(58);
  std::size_t End = P.size();
  // Only the last 22 bytes are searched for the end marker. When it is found, the records stop at
  // the last begin marker.
  const std::string Tail(P.end() - std::min<std::size_t>(P.size(), 22), P.end());
  const std::size_t Mark = Tail.find("@END_FILE_ID.DIZ");
  if (Version > 1 && Mark != std::string::npos) {
    const std::string Whole(P.begin(), P.end());
    End = Whole.rfind("@BEGIN_FILE_ID.DIZ");
    if (End == std::string::npos) throw std::runtime_error("PPF DIZ");
  }
  Bytes T = Source;
  while (At < End) {
    std::uint64_t Offset = 0;
    // The offset is little-endian: 4 bytes, or 8 in PPF3.
    for (std::size_t i = 0; i < OffsetBytes; ++i) Offset |= static_cast<std::uint64_t>(P.at(At + i)) << (8 * i);
    const std::size_t Length = P.at(At + OffsetBytes);
    At += OffsetBytes + 1;
    if (At + Length * (Undo ? 2 : 1) > End) throw std::runtime_error("PPF record past the end");
    if (T.size() < Offset + Length) T.resize(Offset + Length, 0);
    std::copy_n(P.begin() + static_cast<std::ptrdiff_t>(At), Length, T.begin() + static_cast<std::ptrdiff_t>(Offset));
    At += Length * (Undo ? 2 : 1);
  }
  return T;
}

// VCDIFF through Debian's xdelta3 -d, the format's reference.
inline Bytes Xdelta3(const Bytes& Source, const Bytes& P) {
  bool Ok = false;
  Bytes Result = Xdelta3Apply(Source, P, Ok);
  // Ok is false when xdelta3 rejected the patch, and Result is then not used.
  if (!Ok) throw std::runtime_error("xdelta3 -d refused the patch");
  return Result;
}

}  // namespace independent

// Format's patch applied to Source by the appliers above.
inline std::vector<std::uint8_t> ApplyIndependently(PatchFormat Format, const std::vector<std::uint8_t>& Source,
                                                    const std::vector<std::uint8_t>& Patch) {
  switch (Format) {
    case PatchFormat::Ips: return independent::Ips(Source, Patch);
    case PatchFormat::Bps: return independent::Bps(Source, Patch);
    case PatchFormat::Ups: return independent::Ups(Source, Patch);
    case PatchFormat::Vcdiff: return independent::Xdelta3(Source, Patch);
    case PatchFormat::Ppf: return independent::Ppf(Source, Patch);
  }
  // This is reached only for a value outside the listed formats.
  throw std::logic_error("format");
}

}  // namespace mirvanta::test

#pragma once
// Patch inputs over bytes in memory, and the patch a writer makes of them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "patches/Patches.h"

namespace mirvanta::test {

using Bytes = std::vector<std::uint8_t>;

// Data read where it is; it must outlive the source.
inline std::shared_ptr<const ByteSource> SourceOver(const Bytes& Data) { return std::make_shared<SpanSource>(Data); }

// Length bytes that Read gives (or fails to): reads counted, made up or refused.
class FakeSource final : public ByteSource {
 public:
  using Reader = std::function<void(Pos At, std::uint8_t* Out, Pos Count)>;
  FakeSource(Pos Length, Reader Read) : Size(Length), Read(std::move(Read)) {}
  Pos Length() const override { return Size; }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override {
    CheckReadSpan(*this, At, Count);
    Read(At, Out, Count);
  }

 private:
  Pos Size;
  Reader Read;
};

// A source of Length bytes whose every read fails with What.
template <class E>
std::shared_ptr<const ByteSource> FailingSource(Pos Length, E What) {
  return std::make_shared<FakeSource>(Length, [What](Pos, std::uint8_t*, Pos) { throw What; });
}

// The spans where Source and Target differ, by a plain byte compare.
inline std::vector<ByteRange> DifferingSpans(const Bytes& Source, const Bytes& Target) {
  std::vector<ByteRange> Spans;
  const std::size_t Common = std::min(Source.size(), Target.size());
  for (std::size_t i = 0; i < Common;) {
    if (Source[i] == Target[i]) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < Common && Source[j] != Target[j]) ++j;
    Spans.push_back({static_cast<Pos>(i), static_cast<Pos>(j - i)});
    i = j;
  }
  return Spans;
}

// Source and Target must outlive the input.
inline PatchInput InputOf(const Bytes& Source, const Bytes& Target) {
  PatchInput In;
  In.Source = SourceOver(Source);
  In.Target = SourceOver(Target);
  In.Spans = DifferingSpans(Source, Target);
  return In;
}

inline Bytes Written(PatchFormat Format, const PatchInput& In) {
  Bytes Patch;
  WritePatch(Format, In, [&](const std::uint8_t* Data, std::size_t Count) {
    Patch.insert(Patch.end(), Data, Data + Count);
  });
  return Patch;
}

// The patch in Format that makes To of From, written from one span over both files.
inline Bytes PatchOf(PatchFormat Format, const Bytes& From, const Bytes& To) {
  PatchInput In = InputOf(From, To);
  In.Spans = {{0, static_cast<Pos>(std::max(From.size(), To.size()))}};
  return Written(Format, In);
}

// Length bytes of a seeded generator.
inline Bytes RandomBytes(std::size_t Length, unsigned Seed) {
  std::mt19937 R(Seed);
  Bytes B(Length);
  for (auto& X : B) X = static_cast<std::uint8_t>(R());
  return B;
}

inline Bytes Text(const char* S) { return Bytes(S, S + std::strlen(S)); }

inline Bytes Le32(std::uint32_t V) {
  return {static_cast<std::uint8_t>(V), static_cast<std::uint8_t>(V >> 8),
          static_cast<std::uint8_t>(V >> 16), static_cast<std::uint8_t>(V >> 24)};
}

inline std::uint32_t Crc(const Bytes& B) {
  return static_cast<std::uint32_t>(crc32(0, B.data(), static_cast<uInt>(B.size())));
}

// A BPS / UPS number: 7 bits a byte, low first, the last byte's high bit set, one
// taken off the rest at each further byte.
inline Bytes Varint(std::uint64_t V) {
  Bytes Out;
  for (;;) {
    const auto Low = static_cast<std::uint8_t>(V & 0x7F);
    V >>= 7;
    if (V == 0) {
      Out.push_back(static_cast<std::uint8_t>(0x80 | Low));
      return Out;
    }
    Out.push_back(Low);
    --V;
  }
}

inline Bytes Cat(std::initializer_list<Bytes> Parts) {
  Bytes R;
  for (const Bytes& P : Parts) R.insert(R.end(), P.begin(), P.end());
  return R;
}

}  // namespace mirvanta::test

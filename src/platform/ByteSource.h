#pragma once
// Bytes by position: the one way every room reads a file, a patch, a patched result
// or bytes in memory.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Types.h"

namespace mirvanta {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual Pos Length() const = 0;
  // Reads exactly Count bytes at At into Out; [At, At + Count) lies within Length(),
  // else ERangeError. Failures throw EInOutError. Safe to call from several threads
  // at once.
  virtual void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const = 0;
};

// Throws ERangeError unless [At, At + Count) lies within Source.
void CheckReadSpan(const ByteSource& Source, Pos At, Pos Count);

// Bytes held in memory (tests, small patched results).
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::vector<std::uint8_t> Bytes) : Data(std::move(Bytes)) {}
  Pos Length() const override { return static_cast<Pos>(Data.size()); }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override;
  const std::vector<std::uint8_t>& Bytes() const { return Data; }

 private:
  std::vector<std::uint8_t> Data;
};

}  // namespace mirvanta

#pragma once
// Bytes by position: the one way every room reads a file, a patch, a patched result
// or bytes in memory.
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/Types.h"

namespace mirvanta {

class ByteFile;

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

// Bytes held elsewhere, read where they are: a patch in memory is not copied. They
// must outlive the source and not change while it is read.
class SpanSource final : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> Bytes) : Data(Bytes) {}
  Pos Length() const override { return static_cast<Pos>(Data.size()); }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override;

 private:
  std::span<const std::uint8_t> Data;
};

// The first Length bytes of an open file, read by position (never through its cursor).
// A file cut shorter meanwhile fails with EInOutError, never reads as other bytes. The
// file must stay open while the source is read.
class FileSource final : public ByteSource {
 public:
  FileSource(const ByteFile& File, Pos Length) : File(File), Size(Length) {}
  Pos Length() const override { return Size; }
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override;

 private:
  const ByteFile& File;
  Pos Size;
};

// Count bytes of Whole from From on as a source of their own: a file past a copier's
// header, or cut to a length of its own. Throws ERangeError unless they lie within Whole.
class SliceSource final : public ByteSource {
 public:
  SliceSource(std::shared_ptr<const ByteSource> Whole, Pos From, Pos Count);
  Pos Length() const override { return Count; }
  void ReadAt(Pos At, std::uint8_t* Out, Pos N) const override;

 private:
  std::shared_ptr<const ByteSource> Whole;
  Pos From, Count;
};

}  // namespace mirvanta

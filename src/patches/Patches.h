#pragma once
// IPS, BPS and UPS patches: writers that stream from two readers into a byte sink, and
// readers that apply a patch to a source read by position, building the result in a
// target that grows as it is written. No Qt.
#include <cstddef>
#include <cstdint>
#include <climits>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ByteRange.h"
#include "platform/Types.h"

namespace mirvanta {

// What a writer needs to know of the two files: their lengths, a way to read each,
// and where they may differ.
struct PatchInput {
  Pos SourceLength = 0, TargetLength = 0;
  // Reads exactly Count bytes at At (within the file's length) into Out, or throws.
  // WriteBps calls both from several threads at once: read by position (pread), never
  // through a file cursor the calls share.
  std::function<void(Pos At, std::uint8_t* Out, Pos Count)> ReadSource, ReadTarget;
  // Sorted, disjoint stretches where the files may differ;
  // over min(SourceLength, TargetLength) they are equal outside them. Parts at or past
  // that minimum are ignored: a longer target's tail is always written as data.
  std::vector<ByteRange> Spans;
  // The files' CRC32 when the caller has them already (say, summed while scanning).
  // With both, WriteBps reads only the target's spans and tail (ReadSource may be
  // empty); with the source's alone, the spans of both files, not the files whole.
  std::optional<std::uint32_t> SourceCrc32, TargetCrc32;
};

// Continues a CRC32 (as BPS sums it; start from 0) over Count bytes.
std::uint32_t Crc32(std::uint32_t Crc, const std::uint8_t* Data, std::size_t Count);

// Receives the patch in order, in pieces.
using ByteSink = std::function<void(const std::uint8_t* Data, std::size_t Count)>;

// A patch the format cannot express (IPS past 16 MiB) or one that is malformed or
// made for another file. what() is a Russian sentence for the user, without a full stop.
class EPatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The patch is made for another file than the one it is applied to (a length or a
// CRC32 that does not match).
class EPatchForAnotherFile : public EPatchError {
 public:
  using EPatchError::EPatchError;
};

// The result the patch declares is longer than an honest patch of its length makes
// (HonestResultLength); the user may want it all the same.
class EResultTooLarge : public EPatchError {
 public:
  EResultTooLarge(const std::string& Text, Pos Declared, Pos Honest)
      : EPatchError(Text), Declared(Declared), Honest(Honest) {}
  Pos Declared, Honest;
};

enum class PatchFormat { Ips, Bps, Ups };

// The format a file name's extension asks for (".ips", ".bps", ".ups", any case);
// nothing for any other name.
std::optional<PatchFormat> PatchFormatOfName(const std::string& FileName);
// The format whose magic ("PATCH", "BPS1", "UPS1") starts Head; nothing otherwise.
std::optional<PatchFormat> PatchFormatOfContent(const std::uint8_t* Head, std::size_t Count);
// "ips" / "bps" / "ups", without the dot.
const char* PatchExtension(PatchFormat Format);
// "IPS" / "BPS" / "UPS".
const char* PatchFormatName(PatchFormat Format);

// IPS: "PATCH", records of at most 65535 bytes (none starts at 0x454F46, which would
// read as "EOF"), "EOF", then the target's length when it is shorter than the source.
// Reads the target's bytes in the spans and past the source's end. Throws EPatchError
// before writing anything when a record would start at 16 MiB or later, or the
// truncation length does not fit 24 bits.
void WriteIps(const PatchInput& Input, const ByteSink& Sink);

// BPS: "BPS1", sizes, no metadata, SourceRead for equal stretches and TargetRead for
// the spans and the tail, then the CRC32 of source, target and patch. Reads the
// source whole for its CRC (on two threads) unless it is given; the target's CRC is
// derived from the source's and the spans when the spans are few (at most one per
// 4 KiB), else the target is read whole too, unless its CRC is given.
void WriteBps(const PatchInput& Input, const ByteSink& Sink);

// UPS: "UPS1", sizes, hunks (a skip, then source XOR target up to a zero byte) over the
// longer of the two lengths, then the CRC32 of source, target and patch. Reads the
// spans of both files and the longer file's tail; the CRCs as WriteBps does.
void WriteUps(const PatchInput& Input, const ByteSink& Sink);

void WritePatch(PatchFormat Format, const PatchInput& Input, const ByteSink& Sink);

// A file read by position: the file a patch is applied to (the BPS and UPS readers sum
// its CRC on a thread of their own meanwhile), or the patch itself, which the readers
// read front to back in windows and never hold whole.
struct PatchSource {
  Pos Length = 0;
  std::function<void(Pos At, std::uint8_t* Out, Pos Count)> Read;
};

// Where an applied patch's result is built; it starts empty and grows as written.
class PatchTarget {
 public:
  virtual ~PatchTarget() = default;
  virtual Pos Length() const = 0;
  // Cuts the target or extends it with zero bytes.
  virtual void SetLength(Pos NewLength) = 0;
  // Writes past the end extend the target (with zeros before At when needed).
  virtual void WriteAt(Pos At, const std::uint8_t* Data, Pos Count) = 0;
  virtual void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const = 0;
  // Makes the target the source's first Count bytes; a file may do it in the kernel.
  virtual void CopySource(const PatchSource& Source, Pos Count);
};

class MemoryTarget final : public PatchTarget {
 public:
  Pos Length() const override { return static_cast<Pos>(Data.size()); }
  void SetLength(Pos NewLength) override;
  void WriteAt(Pos At, const std::uint8_t* Bytes, Pos Count) override;
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count) const override;
  std::vector<std::uint8_t> Data;
};

struct PatchApplied {
  // A UPS patch made from the target to the source, applied backwards.
  bool Reversed = false;
};

// The longest result a patch of PatchLength bytes honestly makes of a source: the
// source, a thousand bytes for each of the patch's, and 16 MiB.
Pos HonestResultLength(Pos SourceLength, Pos PatchLength);
inline constexpr Pos kNoLengthLimit = INT64_MAX;

// Applies Patch to Source into Target (emptied first). Throws EPatchError when the
// patch is malformed, fails its own CRC or its result's, or would make a result
// longer than MaxTargetLength (checked before anything of that size is written);
// EResultTooLarge, likewise early, when the result would be longer than
// HonestResultLength, unless AllowLargeResult; EPatchForAnotherFile when BPS or UPS
// sizes or CRC32s say it was made for another source. IPS accepts RLE records and a
// truncation length after "EOF".
PatchApplied ApplyPatchTo(PatchFormat Format, const PatchSource& Patch, const PatchSource& Source,
                          PatchTarget& Target, Pos MaxTargetLength, bool AllowLargeResult = false);
// The same with the patch in memory.
PatchApplied ApplyPatchTo(PatchFormat Format, const std::vector<std::uint8_t>& Patch,
                          const PatchSource& Source, PatchTarget& Target, Pos MaxTargetLength,
                          bool AllowLargeResult = false);

// The same in memory, for results of at most MaxTargetLength bytes.
inline constexpr Pos kMemoryTargetLimit = Pos{1} << 30;
std::vector<std::uint8_t> ApplyPatch(PatchFormat Format, const std::vector<std::uint8_t>& Source,
                                     const std::vector<std::uint8_t>& Patch,
                                     Pos MaxTargetLength = kMemoryTargetLimit,
                                     bool AllowLargeResult = false);
std::vector<std::uint8_t> ApplyIps(const std::vector<std::uint8_t>& Source,
                                   const std::vector<std::uint8_t>& Patch);
std::vector<std::uint8_t> ApplyBps(const std::vector<std::uint8_t>& Source,
                                   const std::vector<std::uint8_t>& Patch);
std::vector<std::uint8_t> ApplyUps(const std::vector<std::uint8_t>& Source,
                                   const std::vector<std::uint8_t>& Patch);

}  // namespace mirvanta

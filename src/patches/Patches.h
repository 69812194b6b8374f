#pragma once
// IPS, BPS, UPS, xdelta (VCDIFF) and PPF patches: writers that stream from two byte
// sources into a byte sink, and readers that apply a patch (a byte source) to a byte
// source, building the result in a target that grows as it is written. No Qt.
#include <cstddef>
#include <cstdint>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ByteRange.h"
#include "platform/ByteSource.h"
#include "platform/Types.h"

namespace mirvanta {

// What a writer needs to know of the two files: the files themselves, and where they
// may differ.
struct PatchInput {
  // Both are set. WriteBps reads them from several threads at once, as every
  // ByteSource allows.
  std::shared_ptr<const ByteSource> Source, Target;
  Pos SourceLength() const { return Source->Length(); }
  Pos TargetLength() const { return Target->Length(); }
  // Sorted, disjoint stretches where the files may differ;
  // over min(SourceLength, TargetLength) they are equal outside them. Parts at or past
  // that minimum are ignored: a longer target's tail is always written as data.
  std::vector<ByteRange> Spans;
  // The files' CRC32 when the caller has them already (say, summed while scanning).
  // With both, WriteBps reads only the target's spans and tail (the source not at
  // all); with the source's alone, the spans of both files, not the files whole.
  std::optional<std::uint32_t> SourceCrc32, TargetCrc32;
  // What a BPS carries beside its actions (a patch brought in kept it); the other
  // formats have no room for it.
  std::vector<std::uint8_t> Metadata;
};

// A copier's header: 512 bytes some dumps carry before the image, which patches made
// for the bare image do not expect. A file whose length is 512 more than a multiple
// of 1,024 looks headered.
inline constexpr Pos kCopierHeader = 512;
inline bool LooksHeadered(Pos Length) { return Length >= kCopierHeader && Length % 1024 == kCopierHeader; }

// The same input for both files without their first Header bytes (which must be
// equal): a patch for the bare image, applied past the header.
PatchInput PastHeader(PatchInput Input, Pos Header);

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

// Vcdiff: RFC 3284, as xdelta3 writes and reads it. Ppf: PlayStation Patch Format
// 1.0, 2.0 and 3.0.
enum class PatchFormat { Ips, Bps, Ups, Vcdiff, Ppf };

// What a BPS or UPS patch says of the files it was made between: their lengths and
// CRC32s (UPS applies either way).
struct PatchEnds {
  Pos SourceLength = 0, TargetLength = 0;
  std::uint32_t SourceCrc = 0, TargetCrc = 0;
};

// The format a file name's extension asks for (".ips", ".bps", ".ups", ".xdelta",
// ".vcdiff", ".ppf", any case); nothing for any other name.
std::optional<PatchFormat> PatchFormatOfName(const std::string& FileName);
// The format whose magic ("PATCH", "BPS1", "UPS1", "PPF10", "PPF20", "PPF30") starts
// Head; nothing otherwise.
std::optional<PatchFormat> PatchFormatOfContent(const std::uint8_t* Head, std::size_t Count);
// "ips" / "bps" / "ups" / "xdelta" / "ppf", without the dot.
const char* PatchExtension(PatchFormat Format);
// "IPS" / "BPS" / "UPS" / "VCDIFF" / "PPF".
const char* PatchFormatName(PatchFormat Format);

// IPS: "PATCH", records of at most 65535 bytes (none starts at 0x454F46, which would
// read as "EOF"), "EOF", then the target's length when it is shorter than the source.
// Reads the target's bytes in the spans and past the source's end. Throws EPatchError
// before writing anything when a record would start at 16 MiB or later, or the
// truncation length does not fit 24 bits.
void WriteIps(const PatchInput& Input, const ByteSink& Sink);

// BPS: "BPS1", sizes, the input's metadata, SourceRead for equal stretches and TargetRead for
// the spans and the tail (a run of equal bytes as one of them and a TargetCopy of it
// at distance 1), then the CRC32 of source, target and patch. Reads the
// source whole for its CRC (on two threads) unless it is given; the target's CRC is
// derived from the source's and the spans when the spans are few (at most one per
// 4 KiB), else the target is read whole too, unless its CRC is given.
void WriteBps(const PatchInput& Input, const ByteSink& Sink);

// UPS: "UPS1", sizes, hunks (a skip, then source XOR target up to a zero byte) over the
// longer of the two lengths, then the CRC32 of source, target and patch. Reads the
// spans of both files and the longer file's tail; the CRCs as WriteBps does.
void WriteUps(const PatchInput& Input, const ByteSink& Sink);

// VCDIFF (RFC 3284) as xdelta3 -d reads it: the default code table, one window per
// 8 MiB of the target with the source's stretch at the same position (VCD_SOURCE)
// and the window's Adler32 (xdelta3's VCD_ADLER32); equal stretches are COPYs of the
// same position, the spans and the tail ADDs, runs of equal bytes RUNs. The sections
// go through LZMA (xdelta3's secondary compression) when the patch carries enough
// data for that to pay. Reads the target whole, a window at a time; never the source.
void WriteVcdiff(const PatchInput& Input, const ByteSink& Sink);

// PPF 3.0: "PPF30", a description, no block check, records of at most 255 bytes with
// 64-bit offsets and the source's bytes as undo data (zeros past its end). Throws
// EPatchError before writing anything when the target is shorter than the source
// (PPF cannot cut a file).
void WritePpf(const PatchInput& Input, const ByteSink& Sink);

void WritePatch(PatchFormat Format, const PatchInput& Input, const ByteSink& Sink);

// Where an applied patch's result is built; it starts empty and grows as written, and
// reads as a ByteSource (not while it is written).
class PatchTarget : public ByteSource {
 public:
  // Cuts the target or extends it with zero bytes.
  virtual void SetLength(Pos NewLength) = 0;
  // Writes past the end extend the target (with zeros before At when needed).
  virtual void WriteAt(Pos At, const std::uint8_t* Data, Pos Count) = 0;
  // Makes the target the source's first Count bytes; a file may do it in the kernel.
  virtual void CopySource(const ByteSource& Source, Pos Count);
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
  // The patch was made for another source, and applied all the same when asked to.
  bool ForAnotherFile = false;
  // A BPS patch's metadata (as it stands, often XML), empty when it has none.
  std::vector<std::uint8_t> Metadata;
  // What the patch says of itself for the user (an xdelta patch's file names, a PPF's
  // description and FILE_ID.DIZ): UTF-8, lines ended by "\n", control characters left
  // out; empty when it says nothing.
  std::string Description;
};

struct PatchOptions {
  // Applies a BPS or UPS patch whose source length or CRC32 names another file (its
  // result's CRC32 is not checked then); its own CRC32 must still hold.
  bool IgnoreSourceChecksum = false;
  // Builds a result longer than HonestResultLength (still within MaxTargetLength).
  bool AllowLargeResult = false;
};

// What a BPS or UPS patch says of its ends; nothing for the other formats or a patch
// too short to say. Reads only the patch's head and tail.
std::optional<PatchEnds> PatchEndsOf(PatchFormat Format, const ByteSource& Patch);
std::optional<PatchEnds> PatchEndsOf(PatchFormat Format, const std::vector<std::uint8_t>& Patch);

// The longest result a patch of PatchLength bytes honestly makes of a source: the
// source, a thousand bytes for each of the patch's, and 16 MiB.
Pos HonestResultLength(Pos SourceLength, Pos PatchLength);
inline constexpr Pos kNoLengthLimit = INT64_MAX;

// Applies Patch to Source into Target (emptied first). The patch is read front to back
// in windows, never whole; a BPS or UPS reader sums Source's CRC on a thread of its
// own meanwhile. Throws EPatchError when the patch is malformed, fails its own CRC or
// its result's, or would make a result longer than MaxTargetLength (checked before
// anything of that size is written); EResultTooLarge, likewise early, when the result
// would be longer than HonestResultLength, unless Options allow it;
// EPatchForAnotherFile when BPS or UPS sizes or CRC32s, a PPF's size or block check,
// or an xdelta window's Adler32 say it was made for another source (unless Options
// ignore it). IPS accepts RLE records and a truncation length after "EOF". A PPF 3.0
// with undo data whose every record file 1 already holds is applied backwards (its
// undo data written), as a UPS is.
PatchApplied ApplyPatchTo(PatchFormat Format, const ByteSource& Patch, const ByteSource& Source,
                          PatchTarget& Target, Pos MaxTargetLength, const PatchOptions& Options = {});
// The same with the patch in memory (read where it is, not copied).
PatchApplied ApplyPatchTo(PatchFormat Format, const std::vector<std::uint8_t>& Patch,
                          const ByteSource& Source, PatchTarget& Target, Pos MaxTargetLength,
                          const PatchOptions& Options = {});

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

#pragma once
// IPS and BPS patches: writers that stream from two readers into a byte sink, and
// readers that apply a patch in memory. No Qt.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
  // Sorted, disjoint [first, first + second) stretches where the files may differ;
  // over min(SourceLength, TargetLength) they are equal outside them. Parts at or past
  // that minimum are ignored: a longer target's tail is always written as data.
  std::vector<std::pair<Pos, Pos>> Spans;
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

enum class PatchFormat { Ips, Bps };

// The format a file name's extension asks for (".ips", ".bps", any case); nothing for
// any other name.
std::optional<PatchFormat> PatchFormatOfName(const std::string& FileName);
// "ips" / "bps", without the dot.
const char* PatchExtension(PatchFormat Format);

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

void WritePatch(PatchFormat Format, const PatchInput& Input, const ByteSink& Sink);

// Apply a patch to Source and return the target. Throw EPatchError when the patch is
// malformed or (BPS) does not match Source or its own checksums. IPS accepts RLE
// records and a truncation length after "EOF".
std::vector<std::uint8_t> ApplyIps(const std::vector<std::uint8_t>& Source,
                                   const std::vector<std::uint8_t>& Patch);
std::vector<std::uint8_t> ApplyBps(const std::vector<std::uint8_t>& Source,
                                   const std::vector<std::uint8_t>& Patch);
std::vector<std::uint8_t> ApplyPatch(PatchFormat Format, const std::vector<std::uint8_t>& Source,
                                     const std::vector<std::uint8_t>& Patch);

}  // namespace mirvanta

#pragma once
// Pieces of the VCDIFF writer: its numbers, and xdelta3's LZMA secondary compression
// of a window's sections.
#include <cstdint>
#include <memory>
#include <vector>

#include "patches/Patches.h"

namespace mirvanta::vcdiff {

// RFC 3284's integers: base 128, most significant group first, every byte but the
// last flagged.
void PutSize(std::vector<std::uint8_t>& Out, std::uint64_t Value);

// One LZMA2 stream for each kind of section, carried across the windows and flushed
// at each (so xdelta3 reads it: an xz stream without a check, never finished).
class Secondary {
 public:
  // Whether the patch carries enough to pay for the streams' headers and flushes.
  static bool WorthIt(const PatchInput& In);
  explicit Secondary(bool On);
  ~Secondary();
  Secondary(const Secondary&) = delete;
  Secondary& operator=(const Secondary&) = delete;
  bool On() const { return Streams[0] != nullptr; }
  // Compresses each section long enough to, setting its bit of the delta indicator.
  void Pack(std::vector<std::uint8_t>& Data, std::vector<std::uint8_t>& Inst, std::vector<std::uint8_t>& Addr,
            std::uint8_t& Delta);

 private:
  struct Stream;
  std::unique_ptr<Stream> Streams[3];
};

}  // namespace mirvanta::vcdiff

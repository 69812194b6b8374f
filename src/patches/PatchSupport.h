#pragma once
// Pieces the two writers share; not part of the library's interface.
#include <cstdint>
#include <string>
#include <vector>

#include "patches/Patches.h"

namespace mirvanta::patch_detail {

// Walks the stretches a writer must write as target data, in order: the spans cut
// to min(SourceLength, TargetLength), then a longer target's tail; stretches that
// touch are joined. Throws std::invalid_argument for spans out of order.
class DataStretches {
 public:
  explicit DataStretches(const PatchInput& Input);
  // The next stretch; false when there is none left.
  bool Next(Pos& Start, Pos& Length);

 private:
  bool NextRaw(Pos& Start, Pos& Length);
  const PatchInput& In;
  Pos Common;
  std::size_t Index = 0;
  bool TailGiven = false;
  Pos LastEnd = 0;
  bool HavePending = false;
  Pos PendingStart = 0, PendingLength = 0;
};

// Gathers small writes into large pieces for the sink, keeping the CRC32 of
// everything passed on when asked to.
class BufferedSink {
 public:
  BufferedSink(const ByteSink& Sink, bool KeepCrc);
  void Put(const std::uint8_t* Data, std::size_t Count);
  void Put(std::uint8_t Byte) { Put(&Byte, 1); }
  void Flush();
  // The CRC32 of all bytes put so far (after a Flush).
  std::uint32_t Crc() const { return Sum; }

 private:
  const ByteSink& Out;
  bool KeepCrc;
  std::uint32_t Sum;
  std::vector<std::uint8_t> Buffer;
};

// Text with each "%s" replaced by the next number in upper-case hex.
std::string WithHex(const char* Text, std::initializer_list<Pos> Numbers);

}  // namespace mirvanta::patch_detail

#pragma once
// Pieces the two writers share; not part of the library's interface.
#include <atomic>
#include <cstdint>
#include <functional>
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

// Reads a BPS or UPS patch from the front, never past Limit: its varints (7 bits a
// byte, low first, the last byte's high bit set, one added at each further byte) and
// its bytes. Anything cut short or overlong throws EPatchError(Malformed).
class VarintReader {
 public:
  VarintReader(const std::vector<std::uint8_t>& P, std::size_t Limit, const char* Malformed)
      : P(P), Limit(Limit), Malformed(Malformed) {}
  bool AtEnd() const { return At >= Limit; }
  std::size_t Offset() const { return At; }
  std::uint64_t Number();
  std::int64_t SignedNumber();
  const std::uint8_t* Bytes(std::uint64_t N);

 private:
  const std::vector<std::uint8_t>& P;
  std::size_t Limit, At = 0;
  const char* Malformed;
};

// Reads a source mostly front to back through a buffer of a megabyte: a patch's many
// small stretches then cost a read a megabyte, not one each.
class SourceAhead {
 public:
  explicit SourceAhead(const PatchSource& S) : Source(S) {}
  // Source bytes [At, At + Count), within its length.
  void Read(Pos At, std::uint8_t* Out, Pos Count);
  // Calls Take(Bytes, N) over [At, At + Count) piece by piece, without copying.
  template <class F>
  void Each(Pos At, Pos Count, F&& Take) {
    while (Count > 0) {
      const Pos N = Hold(At, Count);
      Take(Ahead.data() + (At - AheadAt), N);
      At += N;
      Count -= N;
    }
  }

 private:
  // Makes At held; how many bytes from At on are.
  Pos Hold(Pos At, Pos Count);
  const PatchSource& Source;
  std::vector<std::uint8_t> Ahead;
  Pos AheadAt = 0;
};

// A varint as VarintReader reads it.
void PutNumber(BufferedSink& Out, std::uint64_t Value);
void Put32(BufferedSink& Out, std::uint32_t Value);

// The CRC32 of [From, To) of a file read in blocks; gives up between blocks once *Stop.
std::uint32_t CrcOfReader(const std::function<void(Pos, std::uint8_t*, Pos)>& Read, Pos From, Pos To,
                          const std::atomic<bool>* Stop = nullptr);

// Appliers behind ApplyPatchTo; Target is empty when they are called.
PatchApplied ApplyIpsTo(const std::vector<std::uint8_t>& Patch, const PatchSource& Source,
                        PatchTarget& Target, Pos MaxTargetLength);
PatchApplied ApplyBpsTo(const std::vector<std::uint8_t>& Patch, const PatchSource& Source,
                        PatchTarget& Target, Pos MaxTargetLength, const PatchOptions& Options);
PatchApplied ApplyUpsTo(const std::vector<std::uint8_t>& Patch, const PatchSource& Source,
                        PatchTarget& Target, Pos MaxTargetLength, const PatchOptions& Options);
// Refuses a result longer than Max before any of it is written.
void CheckTargetLength(std::uint64_t Length, Pos Max);

// Text with each "%s" replaced by the next number in upper-case hex.
std::string WithHex(const char* Text, std::initializer_list<Pos> Numbers);

}  // namespace mirvanta::patch_detail

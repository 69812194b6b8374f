#pragma once
// Pieces the two writers share; not part of the library's interface.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "patches/Patches.h"
#include "platform/ByteSource.h"
#include "platform/Language.h"

namespace mirvanta::patch_detail {

// Walks the stretches a writer must write as data, in order: the spans cut to
// min(SourceLength, TargetLength), then a longer target's tail (with BothTails, the
// longer file's, whichever it is); stretches that touch are joined. Throws
// std::invalid_argument for spans out of order.
class DataStretches {
 public:
  explicit DataStretches(const PatchInput& Input, bool BothTails = false);
  // The next stretch; false when there is none left.
  bool Next(ByteRange& Stretch);

 private:
  bool NextRaw(ByteRange& Stretch);
  const std::vector<ByteRange>& Spans;
  Pos Common, TailEnd;
  std::size_t Index = 0;
  bool TailGiven = false;
  Pos LastEnd = 0;
  bool HavePending = false;
  ByteRange Pending;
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

// Reads a patch front to back, never past Limit, through a window of a megabyte: a
// patch of any length costs that much memory. What it hands out stays valid until the
// next call. Anything cut short throws EPatchError(Short).
class PatchStream {
 public:
  PatchStream(const ByteSource& P, Pos Limit, Phrase Short) : P(P), Limit(Limit), Short(Short) {}
  bool AtEnd() const { return At >= Limit; }
  Pos Offset() const { return At; }
  Pos Left() const { return Limit - At; }
  // The next Count bytes (at most the window) without moving on; nullptr when fewer are left.
  const std::uint8_t* Peek(Pos Count);
  // The same, moving on past them; throws when fewer are left.
  const std::uint8_t* Take(Pos Count);
  // What is held from here on, a byte at least (throws at the end); Count says how much.
  const std::uint8_t* Some(Pos& Count);
  void Skip(Pos Count);
  // Calls Use(Bytes, N) over the next Count bytes piece by piece, moving on past them.
  template <class F>
  void Each(Pos Count, F&& Use) {
    if (Count > Left()) throw EPatchError(Short);
    while (Count > 0) {
      Pos N = 0;
      const std::uint8_t* Bytes = Some(N);
      N = std::min(N, Count);
      Use(Bytes, N);
      At += N;
      Count -= N;
    }
  }

 private:
  bool Hold(Pos Count);
  const ByteSource& P;
  Pos Limit;
  Phrase Short;
  std::vector<std::uint8_t> Window;
  Pos WindowAt = 0, At = 0;
};

// A BPS or UPS patch read from the front: its varints (7 bits a byte, low first, the
// last byte's high bit set, one added at each further byte) and its bytes. Anything
// cut short or overlong throws EPatchError(Malformed).
class VarintReader : public PatchStream {
 public:
  VarintReader(const ByteSource& P, Pos Limit, Phrase Malformed)
      : PatchStream(P, Limit, Malformed), Malformed(Malformed) {}
  std::uint64_t Number();
  std::int64_t SignedNumber();
  // Skips N bytes, which must be there.
  void SkipBytes(std::uint64_t N);

 private:
  Phrase Malformed;
};

// The last 12 bytes of a BPS or UPS patch: the CRC32s of source, target and the patch
// before its own. First checks that the patch starts with Magic and holds at least
// MinLength bytes (else EPatchError(NoHeader) when the magic is not there, TooShort
// when it starts right), then its own CRC (else BadCrc).
struct Footer {
  std::uint8_t Bytes[12];
};
Footer CheckSealed(const ByteSource& Patch, const std::uint8_t* Magic, std::size_t MagicLength, Pos MinLength,
                   Phrase NoHeader, Phrase TooShort, Phrase BadCrc);

// Reads a source mostly front to back through a buffer of a megabyte: a patch's many
// small stretches then cost a read a megabyte, not one each.
class SourceAhead {
 public:
  explicit SourceAhead(const ByteSource& S) : Source(S) {}
  Pos Length() const { return Source.Length(); }
  // Source bytes [At, At + Count), within its length.
  void ReadAt(Pos At, std::uint8_t* Out, Pos Count);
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
  const ByteSource& Source;
  std::vector<std::uint8_t> Ahead;
  Pos AheadAt = 0;
};

// A varint as VarintReader reads it.
void PutNumber(BufferedSink& Out, std::uint64_t Value);
void Put32(BufferedSink& Out, std::uint32_t Value);

// The CRC32 of [From, To) of a source read in blocks; gives up between blocks once *Stop.
std::uint32_t CrcOfSource(const ByteSource& Source, Pos From, Pos To, const std::atomic<bool>* Stop = nullptr);

// How long a result may be: longer than Max is refused outright, longer than Honest
// (when it is not past Max) with EResultTooLarge.
struct ResultBounds {
  Pos Max = 0, Honest = 0;
};

// Appliers behind ApplyPatchTo; Target is empty when they are called.
PatchApplied ApplyIpsTo(const ByteSource& Patch, const ByteSource& Source, PatchTarget& Target,
                        const ResultBounds& Bounds);
PatchApplied ApplyBpsTo(const ByteSource& Patch, const ByteSource& Source, PatchTarget& Target,
                        const ResultBounds& Bounds, const PatchOptions& Options);
PatchApplied ApplyUpsTo(const ByteSource& Patch, const ByteSource& Source, PatchTarget& Target,
                        const ResultBounds& Bounds, const PatchOptions& Options);
PatchApplied ApplyPpfTo(const ByteSource& Patch, const ByteSource& Source, PatchTarget& Target,
                        const ResultBounds& Bounds, const PatchOptions& Options);
// Refuses a result longer than the bounds allow before any of it is written.
void CheckTargetLength(std::uint64_t Length, const ResultBounds& Bounds);

// Text with each "%s" replaced by the next number in upper-case hex.
std::string WithHex(const Phrase& Message, std::initializer_list<Pos> Numbers);

}  // namespace mirvanta::patch_detail

/*
 * Holds the shared machinery of the format writers and readers. DataStretches turns the input's
 * changed spans, plus the tail past the shorter file, into merged stretches. BufferedSink batches
 * output into 1 MiB blocks and can keep a running CRC-32 of what it sends. PatchStream reads a
 * patch through a sliding window, and VarintReader decodes the numbers that PutNumber writes.
 * Further helpers check sealed patches and result lengths and fill numbers into messages.
 */
#include "PatchSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "BpsFormat.h"
#include "platform/Checksum.h"
#include "patches/PatchTexts.h"
#include "platform/NumberText.h"

namespace mirvanta::patch_detail {

namespace {
constexpr std::size_t kSinkBlock = std::size_t{1} << 20;
constexpr Pos kReadBlock = Pos{4} << 20;
constexpr Pos kPatchWindow = Pos{1} << 20;
}

// Common is the length both files share. TailEnd is the target length, or the longer file's length
// when BothTails is set.
DataStretches::DataStretches(const PatchInput& Input, bool BothTails)
    : Spans(Input.Spans), Common(std::min(Input.SourceLength(), Input.TargetLength())),
      TailEnd(BothTails ? std::max(Input.SourceLength(), Input.TargetLength()) : Input.TargetLength()) {}

// Spans must ascend without overlap and have no negative length, or invalid_argument is thrown.
// Each span is clipped to [0, Common) and empty ones are skipped. After the spans, the tail
// [Common, TailEnd) is given once.
bool DataStretches::NextRaw(ByteRange& Stretch) {
  while (Index < Spans.size()) {
    const ByteRange Span = Spans[Index++];
    if (Span.Start < LastEnd || Span.Length < 0) throw std::invalid_argument("PatchInput: spans out of order");
    LastEnd = Span.End();
    Stretch = Span.ClippedTo({0, Common});
    if (!Stretch.Empty()) return true;
  }
  if (!TailGiven && TailEnd > Common) {
    TailGiven = true;
    Stretch = {Common, TailEnd - Common};
    return true;
  }
  return false;
}

// One raw stretch is held in Pending as lookahead, so touching stretches merge: {0,4} and {4,6}
// give {0,10}.
bool DataStretches::Next(ByteRange& Stretch) {
  if (!HavePending && !(HavePending = NextRaw(Pending))) return false;
  Stretch = Pending;
  while ((HavePending = NextRaw(Pending)) && Pending.Start == Stretch.End()) Stretch.Length += Pending.Length;
  return true;
}

BufferedSink::BufferedSink(const ByteSink& Sink, bool KeepCrc)
    : Out(Sink), KeepCrc(KeepCrc), Sum(0) {
  Buffer.reserve(kSinkBlock);
}

// The flush comes first, so a block of 1 MiB or more sent directly still follows the buffered
// bytes. The CRC is updated in the same order the bytes go out.
void BufferedSink::Put(const std::uint8_t* Data, std::size_t Count) {
  if (Buffer.size() + Count > kSinkBlock) Flush();
  if (Count >= kSinkBlock) {
    if (KeepCrc) Sum = SumCrc32(Sum, Data, Count);
    Out(Data, Count);
    return;
  }
  Buffer.insert(Buffer.end(), Data, Data + Count);
}

void BufferedSink::Flush() {
  if (Buffer.empty()) return;
  if (KeepCrc) Sum = SumCrc32(Sum, Buffer.data(), Buffer.size());
  Out(Buffer.data(), Buffer.size());
  Buffer.clear();
}

// Returns false when fewer than Count bytes remain. Otherwise the window is reloaded from At
// unless it already covers [At, At+Count). A reload reads max(1 MiB, Count) bytes, capped at what
// is left. After a reload, a pointer from an earlier Peek or Take may show other bytes.
bool PatchStream::Hold(Pos Count) {
  if (Count > Left()) return false;
  if (At >= WindowAt && At + Count <= WindowAt + static_cast<Pos>(Window.size())) return true;
  Window.resize(static_cast<std::size_t>(std::min(std::max(kPatchWindow, Count), Left())));
  P.ReadAt(At, Window.data(), static_cast<Pos>(Window.size()));
  WindowAt = At;
  return true;
}

const std::uint8_t* PatchStream::Peek(Pos Count) {
  return Hold(Count) ? Window.data() + (At - WindowAt) : nullptr;
}

const std::uint8_t* PatchStream::Take(Pos Count) {
  const std::uint8_t* Bytes = Peek(Count);
  if (!Bytes) throw EPatchError(Short);
  At += Count;
  return Bytes;
}

// Hands out every byte buffered from At onward, at least one, without advancing.
const std::uint8_t* PatchStream::Some(Pos& Count) {
  if (!Hold(1)) throw EPatchError(Short);
  Count = WindowAt + static_cast<Pos>(Window.size()) - At;
  return Window.data() + (At - WindowAt);
}

void PatchStream::Skip(Pos Count) {
  if (Count < 0 || Count > Left()) throw EPatchError(Short);
  At += Count;
}

// Each byte adds 7 bits, and a set high bit ends the number. After each byte that does not end it,
// Shift is added, so every value has one encoding. Bytes 0x00 0x81 give 0, then 128, then 128 +
// 1*128 = 256. The Shift guard allows at most 8 bytes.
std::uint64_t VarintReader::Number() {
  std::uint64_t Value = 0, Shift = 1;
  for (;;) {
    if (AtEnd() || Shift >> 56 != 0) throw EPatchError(Malformed);
    const std::uint8_t X = *Take(1);
    Value += (X & 0x7Full) * Shift;
    if (X & 0x80) return Value;
    Shift <<= 7;
    Value += Shift;
  }
}

// The low bit is the sign and the rest is the magnitude: 5 gives -2, and 4 gives 2.
std::int64_t VarintReader::SignedNumber() {
  const std::uint64_t N = Number();
  const auto Magnitude = static_cast<std::int64_t>(N >> 1);
  return N & 1 ? -Magnitude : Magnitude;
}

void VarintReader::SkipBytes(std::uint64_t N) {
  if (N > static_cast<std::uint64_t>(Left())) throw EPatchError(Malformed);
  Skip(static_cast<Pos>(N));
}

// Only as many magic bytes as the file holds are compared, so a file holding just the magic's
// start passes this check and then fails as too short. The patch's own CRC is read from byte 8 of
// the footer and checked against every byte but the last four.
Footer CheckSealed(const ByteSource& Patch, const std::uint8_t* Magic, std::size_t MagicLength, Pos MinLength,
                   Phrase NoHeader, Phrase TooShort, Phrase BadCrc) {
  const Pos HeadLength = std::min(Patch.Length(), static_cast<Pos>(MagicLength));
  std::vector<std::uint8_t> Head(MagicLength);
  Patch.ReadAt(0, Head.data(), HeadLength);
  // An empty file or another magic is no patch of this kind; the magic's start alone is one cut short.
  if (HeadLength == 0 || std::memcmp(Head.data(), Magic, static_cast<std::size_t>(HeadLength)) != 0)
    throw EPatchError(NoHeader);
  if (Patch.Length() < MinLength) throw EPatchError(TooShort);
  Footer Tail;
  Patch.ReadAt(Patch.Length() - static_cast<Pos>(sizeof Tail.Bytes), Tail.Bytes, sizeof Tail.Bytes);
  if (CrcOfSource(Patch, 0, Patch.Length() - 4) != bps::Le32(Tail.Bytes + 8)) throw EPatchError(BadCrc);
  return Tail;
}

// A 1 MiB block from At is reloaded when At falls outside the held one. The return value is how
// much of Count lies in the block from At on.
Pos SourceAhead::Hold(Pos At, Pos Count) {
  if (At < AheadAt || At >= AheadAt + static_cast<Pos>(Ahead.size())) {
    Ahead.resize(static_cast<std::size_t>(std::min<Pos>(Pos{1} << 20, Source.Length() - At)));
    Source.ReadAt(At, Ahead.data(), static_cast<Pos>(Ahead.size()));
    AheadAt = At;
  }
  return std::min(Count, AheadAt + static_cast<Pos>(Ahead.size()) - At);
}

void SourceAhead::ReadAt(Pos At, std::uint8_t* Out, Pos Count) {
  Each(At, Count, [&](const std::uint8_t* Bytes, Pos N) {
    std::memcpy(Out, Bytes, static_cast<std::size_t>(N));
    Out += N;
  });
}

// This is the inverse of VarintReader::Number: one is taken off after each byte that does not end
// the number, so 256 is written as 0x00 0x81.
void PutNumber(BufferedSink& Out, std::uint64_t Value) {
  for (;;) {
    const auto Low = static_cast<std::uint8_t>(Value & 0x7F);
    Value >>= 7;
    if (Value == 0) {
      Out.Put(static_cast<std::uint8_t>(0x80 | Low));
      return;
    }
    Out.Put(Low);
    --Value;
  }
}

// Writes the value little-endian, low byte first.
void Put32(BufferedSink& Out, std::uint32_t Value) {
  const std::uint8_t B[] = {static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8),
                            static_cast<std::uint8_t>(Value >> 16),
                            static_cast<std::uint8_t>(Value >> 24)};
  Out.Put(B, 4);
}

// The CRC covers [From, To) in 4 MiB blocks. Stop is checked between blocks, and a stop returns
// the partial sum. An empty range gives 0.
std::uint32_t CrcOfSource(const ByteSource& Source, Pos From, Pos To, const std::atomic<bool>* Stop) {
  std::vector<std::uint8_t> Block(static_cast<std::size_t>(std::clamp<Pos>(To - From, 0, kReadBlock)));
  std::uint32_t Sum = 0;
  for (Pos At = From; At < To && !(Stop && *Stop); At += kReadBlock) {
    const Pos N = std::min(kReadBlock, To - At);
    Source.ReadAt(At, Block.data(), N);
    Sum = SumCrc32(Sum, Block.data(), static_cast<std::size_t>(N));
  }
  return Sum;
}

// Max is checked first, so passing the hard limit is always an EPatchError. Passing only the
// honest bound throws EResultTooLarge, which carries both numbers. Shown caps the length so it
// prints as a Pos.
void CheckTargetLength(std::uint64_t Length, const ResultBounds& Bounds) {
  const auto Shown = static_cast<Pos>(std::min<std::uint64_t>(Length, INT64_MAX));
  if (Length > static_cast<std::uint64_t>(Bounds.Max))
    throw EPatchError(WithHex(texts::kPatchTooLarge, {Shown}));
  if (Length > static_cast<std::uint64_t>(Bounds.Honest))
    throw EResultTooLarge(WithHex(texts::kResultNotHonest, {Shown, Bounds.Honest}), Shown, Bounds.Honest);
}

// Each "%s" in turn is replaced by the next number in hex. Numbers beyond the placeholders are
// ignored, and placeholders beyond the numbers stay as they are.
std::string WithHex(const Phrase& Message, std::initializer_list<Pos> Numbers) {
  std::string Result = Message;
  std::size_t At = 0;
  for (Pos N : Numbers) {
    At = Result.find("%s", At);
    if (At == std::string::npos) break;
    const std::string Hex = IntToHex(N);
    Result.replace(At, 2, Hex);
    At += Hex.size();
  }
  return Result;
}

}  // namespace mirvanta::patch_detail

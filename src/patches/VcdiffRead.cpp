// Applies a VCDIFF patch (RFC 3284, with xdelta3's application header, per-window
// Adler32 and secondary compression). The target starts as the source; a window is
// built in memory, checked, and only its bytes that are not file 1's own at the same
// place are written to the target.
#include <algorithm>
#include <cstring>

#include "PatchSupport.h"
#include "VcdiffFormat.h"
#include "patches/PatchTexts.h"

namespace mirvanta::vcdiff {

namespace {
using patch_detail::WithHex;

// Ahead loads file blocks of at most this size (1 MiB), each starting at the position that missed
// the block held before.
constexpr Pos kBlock = Pos{1} << 20;
// Only this many bytes of the application header are kept for the description; the rest is skipped
// unread.
constexpr std::size_t kShownHeader = 4096;

// A file read mostly front to back through a block; past its end (file 1 of a patch
// opened although made for a longer file) it reads as zeros.
class Ahead {
 public:
  // The block starts empty, so the first Byte or Read loads one; S is held by reference and must
  // outlive the reader.
  explicit Ahead(const ByteSource& S) : S(S) {}
  // A hit in the held block costs no call to S; a miss goes through Read, which reloads the block
  // at At or gives zero past S's end.
  std::uint8_t Byte(Pos At) {
    if (At >= BlockAt && At < BlockAt + static_cast<Pos>(Block.size())) return Block[static_cast<std::size_t>(At - BlockAt)];
    std::uint8_t B = 0;
    Read(At, &B, 1);
    return B;
  }
  // Copies piece by piece, reloading the block at At whenever At lies outside it. Example: S of 3
  // MiB, 1 MiB read at 2.5 MiB: the block loads 0.5 MiB, that much is copied, then At reaches the
  // end and the other 0.5 MiB is zeros.
  void Read(Pos At, std::uint8_t* Out, Pos Count) {
    while (Count > 0) {
      // Tested before any reload, so a block is never loaded with a length of zero or less.
      if (At >= S.Length()) {
        std::memset(Out, 0, static_cast<std::size_t>(Count));
        return;
      }
      if (At < BlockAt || At >= BlockAt + static_cast<Pos>(Block.size())) {
        // The block never runs past S's end, which keeps N below positive while At is inside S.
        Block.resize(static_cast<std::size_t>(std::min(kBlock, S.Length() - At)));
        S.ReadAt(At, Block.data(), static_cast<Pos>(Block.size()));
        BlockAt = At;
      }
      const Pos N = std::min(Count, BlockAt + static_cast<Pos>(Block.size()) - At);
      std::memcpy(Out, Block.data() + (At - BlockAt), static_cast<std::size_t>(N));
      Out += N;
      At += N;
      Count -= N;
    }
  }

 private:
  const ByteSource& S;
  std::vector<std::uint8_t> Block;
  Pos BlockAt = 0;
};

// The patch read front to back; a read past its end says Short.
class PatchReader {
 public:
  // The patch is read through an Ahead too, so its bytes come in blocks of 1 MiB.
  explicit PatchReader(const ByteSource& P) : P(P), Bytes(P) {}
  Pos Left() const { return P.Length() - At; }
  bool AtEnd() const { return Left() == 0; }
  Pos Offset() const { return At; }
  // Every later short read throws this text; ReadWindow sets it per window so an early end names
  // the window.
  void SetShort(std::string Text) { Short = std::move(Text); }
  std::uint8_t Byte() {
    // Checked here because Ahead would hand out zeros past the patch's end.
    if (At >= P.Length()) throw EPatchError(Short);
    return Bytes.Byte(At++);
  }
  std::uint64_t Number() {
    return ReadNumber([this] { return Byte(); }, Short);
  }
  void Read(std::uint8_t* Out, Pos Count) {
    if (Count > Left()) throw EPatchError(Short);
    Bytes.Read(At, Out, Count);
    At += Count;
  }
  void Skip(std::uint64_t Count) {
    // Compared as unsigned 64 bits so a huge count from the patch cannot wrap when cast to Pos.
    if (Count > static_cast<std::uint64_t>(Left())) throw EPatchError(Short);
    At += static_cast<Pos>(Count);
  }

 private:
  const ByteSource& P;
  Ahead Bytes;
  Pos At = 0;
  std::string Short = texts::kVcdiffTooShort;
};

// The names xdelta3 puts in its application header ("target//source/"), for the
// information text; other bytes as they are, control characters left out. A patch
// xdelta3 made between files it unpacked first ("t.gz/G/s.gz/G") makes the unpacked
// target of the unpacked source, which is not this pair: refused.
std::string ShownHeader(const std::vector<std::uint8_t>& Bytes) {
  // Bytes below 0x20 and 0x7F are dropped before the text is split.
  std::string Text;
  for (std::uint8_t B : Bytes)
    if (B >= 0x20 && B != 0x7F) Text += static_cast<char>(B);
  // Starts with one empty part, so text without '/' stays a single part. Example:
  // "target//source/" gives "target", "", "source", "".
  std::vector<std::string> Parts(1);
  for (char C : Text) {
    if (C == '/')
      Parts.emplace_back();
    else
      Parts.back().push_back(C);
  }
  // Four parts with a non-empty second or fourth mean xdelta3 unpacked the files, as in
  // "t.gz/G/s.gz/G".
  if (Parts.size() == 4 && (!Parts[1].empty() || !Parts[3].empty())) throw EPatchError(texts::kVcdiffUnpacked);
  if (Parts.size() == 4 && !Parts[0].empty() && !Parts[2].empty())
    return texts::kVcdiffNamesSource + Parts[2] + texts::kVcdiffNamesTarget + Parts[0] + "'";
  // An empty header leaves the description empty.
  return Text.empty() ? Text : texts::kVcdiffHeaderText + Text + "'";
}

// The window being decoded, reused from window to window.
struct Window {
  std::uint8_t Indicator = 0;
  // Both stay zero when the window copies from neither file 1 nor the target.
  std::uint64_t SegmentLength = 0, SegmentAt = 0;
  Pos Start = 0;  // in the target
  std::vector<std::uint8_t> Bytes;
  // Stretches of Bytes that are file 1's own at the same place: start and end.
  std::vector<std::pair<Pos, Pos>> InPlace;
};

struct Sections {
  std::vector<std::uint8_t> Data, Inst, Addr;
};

class Applier {
 public:
  Applier(const ByteSource& Patch, const ByteSource& Source, PatchTarget& Target,
          const patch_detail::ResultBounds& Bounds, const PatchOptions& Options)
      : In(Patch), Source(Source), File1(Source), Target(Target), Bounds(Bounds), Options(Options) {}

  // The target first becomes a full copy of file 1; windows are then written over it and the
  // length set last, which cuts it or extends it to the sum of the windows.
  PatchApplied Run() {
    ReadHeader();
    Target.CopySource(Source, Source.Length());
    Pos Made = 0;
    while (!In.AtEnd()) {
      // Windows are counted from 1 for the texts.
      ++Number;
      W.Start = Made;
      ReadWindow();
      Made += static_cast<Pos>(W.Bytes.size());
    }
    Target.SetLength(Made);
    return std::move(Applied);
  }

 private:
  std::string WindowText(const Phrase& Text) const { return WithHex(Text, {Number}); }
  [[noreturn]] void Malformed() const { throw EPatchError(WindowText(texts::kVcdiffWindowMalformed)); }

  void ReadHeader() {
    std::uint8_t Magic[4];
    // Fewer than four bytes: a prefix of the magic means a patch cut short, anything else (an
    // empty patch too) no VCDIFF header.
    if (In.Left() < 4) {
      const auto Have = static_cast<std::size_t>(In.Left());
      In.Read(Magic, In.Left());
      throw EPatchError(Have > 0 && std::memcmp(Magic, kMagic, Have) == 0 ? texts::kVcdiffTooShort
                                                                          : texts::kVcdiffNoHeader);
    }
    In.Read(Magic, 4);
    // Only three bytes are compared, so another version byte gets its own message below.
    if (std::memcmp(Magic, kMagic, 3) != 0) throw EPatchError(texts::kVcdiffNoHeader);
    if (Magic[3] != 0) throw EPatchError(WithHex(texts::kVcdiffVersion, {Magic[3]}));
    const std::uint8_t Indicator = In.Byte();
    if (Indicator & ~(kSecondary | kCodeTable | kAppHeader)) throw EPatchError(texts::kVcdiffMalformed);
    if (Indicator & kSecondary) {
      const std::uint8_t Id = In.Byte();
      // Each kind of section gets its own decoder of the same compressor, so any state is kept per
      // kind.
      for (auto& D : Decoders) D = MakeSecondaryDecoder(Id);
    }
    if (Indicator & kCodeTable) throw EPatchError(texts::kVcdiffCodeTable);
    if (Indicator & kAppHeader) {
      const std::uint64_t Length = In.Number();
      // Checked before anything is allocated for the header.
      if (Length > static_cast<std::uint64_t>(In.Left())) throw EPatchError(texts::kVcdiffTooShort);
      std::vector<std::uint8_t> Header(static_cast<std::size_t>(std::min<std::uint64_t>(Length, kShownHeader)));
      In.Read(Header.data(), static_cast<Pos>(Header.size()));
      In.Skip(Length - Header.size());
      Applied.Description = ShownHeader(Header);
    }
  }

  void ReadWindow();
  void ReadSection(std::vector<std::uint8_t>& Into, std::uint64_t Length, int Kind, bool Compressed,
                   std::uint64_t Most);
  void Decode(const Sections& S);
  void CopyInto(std::uint64_t Address, Pos At, Pos Count);
  void CheckAndWrite(bool HasSum, std::uint32_t Sum);

  PatchReader In;
  const ByteSource& Source;
  Ahead File1;
  PatchTarget& Target;
  const patch_detail::ResultBounds& Bounds;
  const PatchOptions& Options;
  // Indexed by the Kind that ReadSection gets: 0 data, 1 instructions, 2 addresses.
  std::unique_ptr<SecondaryDecoder> Decoders[3];
  PatchApplied Applied;
  Pos Number = 0;
  Window W;
  AddressCache Cache;
};

void Applier::ReadWindow() {
  In.SetShort(WindowText(texts::kVcdiffWindowMalformed));
  W.Indicator = In.Byte();
  // Copying from both file 1 and the target in one window is refused.
  if ((W.Indicator & ~(kSource | kTarget | kAdler32)) || (W.Indicator & kSource && W.Indicator & kTarget))
    Malformed();
  W.SegmentLength = W.SegmentAt = 0;
  if (W.Indicator & (kSource | kTarget)) {
    W.SegmentLength = In.Number();
    W.SegmentAt = In.Number();
  }
  const std::uint64_t DeltaLength = In.Number();
  if (DeltaLength > static_cast<std::uint64_t>(In.Left())) Malformed();
  const Pos DeltaStart = In.Offset();
  const std::uint64_t Length = In.Number();
  // The window's length is bounded before its bytes are allocated.
  if (Length > static_cast<std::uint64_t>(kMaxWindow))
    throw EPatchError(WithHex(texts::kVcdiffWindowTooLarge,
                              {Number, static_cast<Pos>(std::min<std::uint64_t>(Length, INT64_MAX)), kMaxWindow}));
  // Bounds the running total of the result, not just this window.
  patch_detail::CheckTargetLength(static_cast<std::uint64_t>(W.Start) + Length, Bounds);
  const std::uint8_t Compressed = In.Byte();
  if (Compressed & ~(kDataComp | kInstComp | kAddrComp)) Malformed();
  // Compressed sections need a secondary id in the header, which sets all three decoders together.
  if (Compressed && !Decoders[0]) throw EPatchError(WindowText(texts::kVcdiffNoSecondary));
  const std::uint64_t DataLength = In.Number(), InstLength = In.Number(), AddrLength = In.Number();
  std::uint32_t Sum = 0;
  if (W.Indicator & kAdler32)
    for (int I = 0; I < 4; ++I) Sum = (Sum << 8) | In.Byte();
  // The section lengths must fill exactly what the delta encoding has left after its head.
  // Example: delta 100, head 6, data 50, instructions 30: addresses must be 14. The tests run in
  // an order that keeps every subtraction from wrapping.
  const auto Head = static_cast<std::uint64_t>(In.Offset() - DeltaStart);
  if (Head > DeltaLength || DataLength > DeltaLength - Head || InstLength > DeltaLength - Head - DataLength ||
      AddrLength != DeltaLength - Head - DataLength - InstLength)
    Malformed();

  // Where the copies read: file 1 (which may be too short for a patch made for
  // another file) or the target made so far.
  if (W.SegmentAt > static_cast<std::uint64_t>(INT64_MAX) ||
      W.SegmentLength > static_cast<std::uint64_t>(INT64_MAX) - W.SegmentAt)
    Malformed();
  const std::uint64_t SegmentEnd = W.SegmentAt + W.SegmentLength;
  // A target segment must lie wholly in the windows already made.
  if (W.Indicator & kTarget && SegmentEnd > static_cast<std::uint64_t>(W.Start)) Malformed();
  // A segment past file 1's end means a patch for a longer file; when that is ignored, Ahead reads
  // the missing part as zeros.
  if (W.Indicator & kSource && SegmentEnd > static_cast<std::uint64_t>(Source.Length())) {
    if (!Options.IgnoreSourceChecksum)
      throw EPatchForAnotherFile(WithHex(texts::kVcdiffSourceShort,
                                         {Number, static_cast<Pos>(SegmentEnd), Source.Length()}));
    Applied.ForAnotherFile = true;
  }

  // Decompressed instruction and address sections may hold at most 3 × Length + 64 bytes, data at
  // most Length; a window of 1,000 bytes allows 3,064.
  const std::uint64_t Spare = 3 * Length + 64;
  Sections S;
  ReadSection(S.Data, DataLength, 0, Compressed & kDataComp, Length);
  ReadSection(S.Inst, InstLength, 1, Compressed & kInstComp, Spare);
  ReadSection(S.Addr, AddrLength, 2, Compressed & kAddrComp, Spare);
  // Zeroed to the window's length; Decode must fill every byte.
  W.Bytes.assign(static_cast<std::size_t>(Length), 0);
  W.InPlace.clear();
  Decode(S);
  CheckAndWrite(W.Indicator & kAdler32, Sum);
}

// Reads Length raw bytes; a compressed section starts with its unpacked size, which must be from 1
// to Most, and the rest goes to the decoder of Kind, whose output replaces Into.
void Applier::ReadSection(std::vector<std::uint8_t>& Into, std::uint64_t Length, int Kind, bool Compressed,
                          std::uint64_t Most) {
  Into.resize(static_cast<std::size_t>(Length));
  In.Read(Into.data(), static_cast<Pos>(Length));
  if (!Compressed) return;
  Section Packed(Into.data(), Into.size(), WindowText(texts::kVcdiffWindowMalformed));
  const std::uint64_t Size = Packed.Number();
  if (Size == 0 || Size > Most) Malformed();
  std::vector<std::uint8_t> Out(static_cast<std::size_t>(Size));
  const std::size_t Left = Packed.Left();
  Decoders[Kind]->Decode(Packed.Take(Left), Left, Out);
  Into = std::move(Out);
}

// Each instruction byte picks a pair of the default table, and a size of 0 there means the size
// follows in the instruction section. Copy addresses count the segment first, then the window so
// far, so Here is the first address not yet made.
void Applier::Decode(const Sections& S) {
  const std::string Text = WindowText(texts::kVcdiffWindowMalformed);
  Section Data(S.Data.data(), S.Data.size(), Text);
  Section Inst(S.Inst.data(), S.Inst.size(), Text);
  Section Addr(S.Addr.data(), S.Addr.size(), Text);
  const CodeTable& Table = DefaultCodeTable();
  const auto Length = static_cast<Pos>(W.Bytes.size());
  Cache.Reset();
  Pos At = 0;
  while (!Inst.AtEnd()) {
    const auto& Pair = Table[Inst.Byte()];
    for (const Instruction& I : Pair) {
      if (I.Type == Noop) continue;
      const std::uint64_t Size = I.Size ? I.Size : Inst.Number();
      // Each instruction must fit the room left in the window.
      if (Size > static_cast<std::uint64_t>(Length - At)) Malformed();
      const auto N = static_cast<Pos>(Size);
      std::uint8_t* Out = W.Bytes.data() + At;
      if (I.Type == Add) {
        std::memcpy(Out, Data.Take(static_cast<std::size_t>(N)), static_cast<std::size_t>(N));
      } else if (I.Type == Op::Run) {
        std::memset(Out, Data.Byte(), static_cast<std::size_t>(N));
      } else {
        const std::uint64_t Here = W.SegmentLength + static_cast<std::uint64_t>(At);
        std::uint64_t Address = 0;
        if (I.Mode == 0) {
          Address = Addr.Number();
        } else if (I.Mode == 1) {
          const std::uint64_t Back = Addr.Number();
          if (Back > Here) Malformed();
          Address = Here - Back;
        } else if (I.Mode < 2 + AddressCache::kNear) {
          Address = Cache.Near(I.Mode - 2) + Addr.Number();
        } else {
          // Same caches follow the near ones: mode 7 with byte b reads SameAt[256 + b].
          Address = Cache.Same(I.Mode - 2 - AddressCache::kNear, Addr.Byte());
        }
        if (Address >= Here) Malformed();
        // Every copy's address is remembered, whatever its mode.
        Cache.Update(Address);
        CopyInto(Address, At, N);
      }
      At += N;
    }
  }
  // The window must be full and the data and address sections used up.
  if (At != Length || !Data.AtEnd() || !Addr.AtEnd()) Malformed();
}

// A copy reads its part inside the segment first, from the target or file 1, then the rest from
// the window's own bytes.
void Applier::CopyInto(std::uint64_t Address, Pos At, Pos Count) {
  std::uint8_t* Out = W.Bytes.data() + At;
  if (Address < W.SegmentLength) {
    const auto FromSegment = static_cast<Pos>(std::min<std::uint64_t>(W.SegmentLength - Address, Count));
    const auto From = static_cast<Pos>(W.SegmentAt + Address);
    if (W.Indicator & kTarget) {
      Target.ReadAt(From, Out, FromSegment);
    } else {
      File1.Read(From, Out, FromSegment);
      // Bytes that land where they stand in file 1 are in the target already.
      const Pos To = W.Start + At;
      // Only bytes within file 1's real length count as in place; the zeros Ahead gives past it
      // are not in the target. Example: From = To = 100, 50 bytes, file 1 of 130: 30 bytes in
      // place.
      const Pos Kept = std::min(FromSegment, Source.Length() - std::min(From, Source.Length()));
      if (From == To && Kept > 0) {
        // A stretch right after the last one extends it.
        if (!W.InPlace.empty() && W.InPlace.back().second == At)
          W.InPlace.back().second = At + Kept;
        else
          W.InPlace.emplace_back(At, At + Kept);
      }
    }
    Out += FromSegment;
    At += FromSegment;
    Count -= FromSegment;
    // The rest of the copy reads the window from its first byte.
    Address = W.SegmentLength;
  }
  if (Count == 0) return;
  // From the window itself, which may run into what this copy writes.
  const std::uint8_t* From = W.Bytes.data() + (Address - W.SegmentLength);
  // The address is below Here, so From is before Out; when the two overlap, bytes go one at a time
  // so the copy repeats what it has just written, e.g. From one byte back repeats that byte Count
  // times.
  if (From + Count <= Out)
    std::memcpy(Out, From, static_cast<std::size_t>(Count));
  else
    for (Pos I = 0; I < Count; ++I) Out[I] = From[I];
}

void Applier::CheckAndWrite(bool HasSum, std::uint32_t Sum) {
  // A wrong Adler32 is blamed on file 1 when the window read from it or file 1 already proved
  // short; otherwise the patch itself is wrong.
  if (HasSum && Adler32(1, W.Bytes.data(), W.Bytes.size()) != Sum) {
    // Bytes from file 1 that differ from the ones the patch was made with.
    const bool FromFile1 = W.Indicator & kSource || Applied.ForAnotherFile;
    if (!FromFile1) throw EPatchError(WindowText(texts::kVcdiffTargetAdler));
    if (!Options.IgnoreSourceChecksum) throw EPatchForAnotherFile(WindowText(texts::kVcdiffSourceAdler));
    Applied.ForAnotherFile = true;
  }
  Pos At = 0;
  // Writes the window's bytes from At up to End, if any.
  const auto Put = [&](Pos End) {
    if (End > At) Target.WriteAt(W.Start + At, W.Bytes.data() + At, End - At);
  };
  // Stretches are in rising order, so only the gaps between them are written. Example: 100 bytes
  // with stretch (10, 40) writes 0–9 and 40–99.
  for (const auto& [Start, End] : W.InPlace) {
    Put(Start);
    At = End;
  }
  Put(static_cast<Pos>(W.Bytes.size()));
}

}  // namespace

PatchApplied Apply(const ByteSource& Patch, const ByteSource& Source, PatchTarget& Target,
                   const patch_detail::ResultBounds& Bounds, const PatchOptions& Options) {
  return Applier(Patch, Source, Target, Bounds, Options).Run();
}

}  // namespace mirvanta::vcdiff

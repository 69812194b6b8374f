/*
 * Maps patch formats to and from file extensions, leading magic bytes and display names, and sends
 * writing and applying to each format's own code. Before applying, two bounds are derived: the
 * caller's hard maximum, and an honest length grown from the source and patch sizes, which the
 * format code checks as the result grows. The file also holds the in-memory target, the stripping
 * of a fixed header from a patch input, and a reader of the lengths and checksums that BPS and UPS
 * patches store. That reader works without applying the patch.
 */
#include <cctype>
#include <cstring>

#include "BpsFormat.h"
#include "PatchSupport.h"
#include "VcdiffFormat.h"
#include "patches/PatchTexts.h"
#include "platform/RangeError.h"

namespace mirvanta {

namespace {
constexpr std::size_t kCopyBlock = std::size_t{1} << 20;
}  // namespace

// Only the text after the last dot counts, and only when no slash follows it, so "dir.v2/patch"
// gives nothing. Case is ignored: "GAME.IPS" gives Ips.
std::optional<PatchFormat> PatchFormatOfName(const std::string& FileName) {
  const std::size_t Dot = FileName.rfind('.');
  if (Dot == std::string::npos || FileName.find('/', Dot) != std::string::npos) return std::nullopt;
  std::string Ext = FileName.substr(Dot + 1);
  for (char& C : Ext) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  if (Ext == "ips") return PatchFormat::Ips;
  if (Ext == "bps") return PatchFormat::Bps;
  if (Ext == "ups") return PatchFormat::Ups;
  if (Ext == "xdelta" || Ext == "vcdiff" || Ext == "delta") return PatchFormat::Vcdiff;
  if (Ext == "ppf") return PatchFormat::Ppf;
  return std::nullopt;
}

// Head must hold at least a magic's whole length, so a head shorter than every magic gives
// nothing.
std::optional<PatchFormat> PatchFormatOfContent(const std::uint8_t* Head, std::size_t Count) {
  const auto Starts = [&](const char* Magic) {
    const std::size_t N = std::strlen(Magic);
    return Count >= N && std::memcmp(Head, Magic, N) == 0;
  };
  if (Starts("PATCH")) return PatchFormat::Ips;
  if (Starts("BPS1")) return PatchFormat::Bps;
  if (Starts("UPS1")) return PatchFormat::Ups;
  if (Count >= sizeof vcdiff::kMagic && std::memcmp(Head, vcdiff::kMagic, sizeof vcdiff::kMagic) == 0)
    return PatchFormat::Vcdiff;
  if (Starts("PPF10") || Starts("PPF20") || Starts("PPF30")) return PatchFormat::Ppf;
  return std::nullopt;
}

const char* PatchExtension(PatchFormat Format) {
  switch (Format) {
    case PatchFormat::Ips: return "ips";
    case PatchFormat::Bps: return "bps";
    case PatchFormat::Ups: return "ups";
    case PatchFormat::Vcdiff: return "xdelta";
    case PatchFormat::Ppf: return "ppf";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

const char* PatchFormatName(PatchFormat Format) {
  switch (Format) {
    case PatchFormat::Ips: return "IPS";
    case PatchFormat::Bps: return "BPS";
    case PatchFormat::Ups: return "UPS";
    case PatchFormat::Vcdiff: return "xdelta";
    case PatchFormat::Ppf: return "PPF";
  }
  return "";
}

void WritePatch(PatchFormat Format, const PatchInput& Input, const ByteSink& Sink) {
  switch (Format) {
    case PatchFormat::Ips: return WriteIps(Input, Sink);
    case PatchFormat::Bps: return WriteBps(Input, Sink);
    case PatchFormat::Ups: return WriteUps(Input, Sink);
    case PatchFormat::Vcdiff: return WriteVcdiff(Input, Sink);
    case PatchFormat::Ppf: return WritePpf(Input, Sink);
  }
}

// The length is set to 0 first, so older content cannot outlast the copy. Bytes move in blocks of
// at most 1 MiB. The buffer is sized min(Count, block), so a small source allocates little.
void PatchTarget::CopySource(const ByteSource& Source, Pos Count) {
  SetLength(0);
  std::vector<std::uint8_t> Block(static_cast<std::size_t>(std::min<Pos>(Count, kCopyBlock)));
  for (Pos At = 0; At < Count;) {
    const Pos N = std::min<Pos>(Count - At, kCopyBlock);
    Source.ReadAt(At, Block.data(), N);
    WriteAt(At, Block.data(), N);
    At += N;
  }
}

void MemoryTarget::SetLength(Pos NewLength) { Data.resize(static_cast<std::size_t>(NewLength)); }

// A write past the end grows the buffer first. Any gap between the old end and At is zero-filled
// by resize.
void MemoryTarget::WriteAt(Pos At, const std::uint8_t* Bytes, Pos Count) {
  if (At < 0 || Count < 0) throw ERangeError();
  if (At + Count > Length()) Data.resize(static_cast<std::size_t>(At + Count));
  if (Count > 0) std::memcpy(Data.data() + At, Bytes, static_cast<std::size_t>(Count));
}

void MemoryTarget::ReadAt(Pos At, std::uint8_t* Out, Pos Count) const {
  CheckReadSpan(*this, At, Count);
  if (Count > 0) std::memcpy(Out, Data.data() + At, static_cast<std::size_t>(Count));
}

// Example: source 1000, patch 10 gives 10 * 1000 + 16 MiB, which is 16787216, plus 1000, which is
// 16788216. The first check keeps the multiplication from overflowing.
Pos HonestResultLength(Pos SourceLength, Pos PatchLength) {
  constexpr Pos kSpare = Pos{16} << 20, kPerByte = 1000;
  // Saturating: a patch or source near the top of Pos allows anything.
  if (PatchLength > (kNoLengthLimit - kSpare) / kPerByte) return kNoLengthLimit;
  const Pos Made = PatchLength * kPerByte + kSpare;
  return SourceLength > kNoLengthLimit - Made ? kNoLengthLimit : SourceLength + Made;
}

PatchApplied ApplyPatchTo(PatchFormat Format, const ByteSource& Patch, const ByteSource& Source,
                          PatchTarget& Target, Pos MaxTargetLength, const PatchOptions& Options) {
  // Max is the caller's hard limit. Honest stands in only when AllowLargeResult is off; with it
  // on, only Max applies.
  const patch_detail::ResultBounds Bounds{
      MaxTargetLength,
      Options.AllowLargeResult ? kNoLengthLimit : HonestResultLength(Source.Length(), Patch.Length())};
  // The target is emptied here, whatever the format.
  Target.SetLength(0);
  switch (Format) {
    case PatchFormat::Ips: return patch_detail::ApplyIpsTo(Patch, Source, Target, Bounds);
    case PatchFormat::Bps: return patch_detail::ApplyBpsTo(Patch, Source, Target, Bounds, Options);
    case PatchFormat::Ups: return patch_detail::ApplyUpsTo(Patch, Source, Target, Bounds, Options);
    case PatchFormat::Vcdiff: return vcdiff::Apply(Patch, Source, Target, Bounds, Options);
    case PatchFormat::Ppf: return patch_detail::ApplyPpfTo(Patch, Source, Target, Bounds, Options);
  }
  return {};
}

PatchApplied ApplyPatchTo(PatchFormat Format, const std::vector<std::uint8_t>& Patch,
                          const ByteSource& Source, PatchTarget& Target, Pos MaxTargetLength,
                          const PatchOptions& Options) {
  return ApplyPatchTo(Format, SpanSource(Patch), Source, Target, MaxTargetLength, Options);
}

std::optional<PatchEnds> PatchEndsOf(PatchFormat Format, const ByteSource& Patch) {
  // BPS and UPS share a 4-byte magic, then the source and target lengths as numbers, and a 12-byte
  // footer of little-endian CRCs. At 18 bytes the file can hold the magic, two one-byte numbers
  // and the footer.
  if ((Format != PatchFormat::Bps && Format != PatchFormat::Ups) || Patch.Length() < 4 + 2 + 12)
    return std::nullopt;
  try {
    // Capping the reader at Length - 12 keeps the numbers from being read out of the footer. Any
    // read error returns nullopt.
    patch_detail::VarintReader R(Patch, Patch.Length() - 12, "");
    R.Skip(4);
    PatchEnds Ends;
    // Values above INT64_MAX are capped so they fit Pos.
    Ends.SourceLength = static_cast<Pos>(std::min<std::uint64_t>(R.Number(), INT64_MAX));
    Ends.TargetLength = static_cast<Pos>(std::min<std::uint64_t>(R.Number(), INT64_MAX));
    std::uint8_t Crcs[8];
    Patch.ReadAt(Patch.Length() - 12, Crcs, sizeof Crcs);
    Ends.SourceCrc = bps::Le32(Crcs);
    Ends.TargetCrc = bps::Le32(Crcs + 4);
    return Ends;
  } catch (const EPatchError&) {
    return std::nullopt;
  }
}

std::optional<PatchEnds> PatchEndsOf(PatchFormat Format, const std::vector<std::uint8_t>& Patch) {
  return PatchEndsOf(Format, SpanSource(Patch));
}

// Header bytes are dropped from both source and target through slices. A Header longer than a file
// leaves an empty slice. Spans are clipped and shifted: with Header 512, span {500, 100} clips to
// {512, 88} and becomes {0, 88}.
PatchInput PastHeader(PatchInput In, Pos Header) {
  if (Header <= 0) return In;
  const auto Past = [Header](std::shared_ptr<const ByteSource> Whole) {
    const Pos From = std::min(Header, Whole->Length());
    const Pos Count = Whole->Length() - From;
    return std::make_shared<SliceSource>(std::move(Whole), From, Count);
  };
  In.Source = Past(std::move(In.Source));
  In.Target = Past(std::move(In.Target));
  std::vector<ByteRange> Spans;
  for (const ByteRange& R : In.Spans) {
    // The length INT64_MAX - Header keeps the clip range's end from overflowing.
    const ByteRange Past = R.ClippedTo({Header, INT64_MAX - Header});
    if (!Past.Empty()) Spans.push_back({Past.Start - Header, Past.Length});
  }
  In.Spans = std::move(Spans);
  // Sums of the whole files are not the bare images'.
  In.SourceCrc32.reset();
  In.TargetCrc32.reset();
  return In;
}

// Applies the patch into memory and moves the result out of the target.
std::vector<std::uint8_t> ApplyPatch(PatchFormat Format, const std::vector<std::uint8_t>& Source,
                                     const std::vector<std::uint8_t>& Patch, Pos MaxTargetLength,
                                     bool AllowLargeResult) {
  MemoryTarget To;
  PatchOptions Options;
  Options.AllowLargeResult = AllowLargeResult;
  ApplyPatchTo(Format, SpanSource(Patch), SpanSource(Source), To, MaxTargetLength, Options);
  return std::move(To.Data);
}

std::vector<std::uint8_t> ApplyIps(const std::vector<std::uint8_t>& Source,
                                   const std::vector<std::uint8_t>& Patch) {
  return ApplyPatch(PatchFormat::Ips, Source, Patch);
}
std::vector<std::uint8_t> ApplyBps(const std::vector<std::uint8_t>& Source,
                                   const std::vector<std::uint8_t>& Patch) {
  return ApplyPatch(PatchFormat::Bps, Source, Patch);
}
std::vector<std::uint8_t> ApplyUps(const std::vector<std::uint8_t>& Source,
                                   const std::vector<std::uint8_t>& Patch) {
  return ApplyPatch(PatchFormat::Ups, Source, Patch);
}

}  // namespace mirvanta

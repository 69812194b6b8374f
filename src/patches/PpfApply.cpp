// PPF 1.0, 2.0 and 3.0 applied: the source, then each record's bytes written at its
// offset (past the source's end they extend it); or, for a PPF3 whose every record
// the source already holds, each record's undo data.
#include <algorithm>
#include <cstring>

#include "PatchSupport.h"
#include "PpfFormat.h"
#include "patches/PatchTexts.h"

namespace mirvanta {

namespace {
using patch_detail::PatchStream;
using patch_detail::WithHex;

constexpr Pos kLongestDiz = Pos{64} << 10;

struct Layout {
  int Version = 0;
  int OffsetBytes = 4;
  bool Undo = false;
  bool Block = false;
  Pos BlockAt = ppf::kBlockAtBin;
  Pos RecordsAt = 0, RecordsEnd = 0;
  std::uint8_t Head[ppf::kHeader2];
};

bool Matches(const ByteSource& P, Pos At, const char* Text, Pos Length) {
  if (At < 0 || At + Length > P.Length()) return false;
  std::uint8_t B[32];
  P.ReadAt(At, B, Length);
  return std::memcmp(B, Text, static_cast<std::size_t>(Length)) == 0;
}

// Where the records end and the FILE_ID.DIZ text starts ([DizAt, DizEnd)), if any.
void FindDiz(const ByteSource& P, Layout& L, Pos& DizAt, Pos& DizEnd) {
  const Pos Length = P.Length();
  L.RecordsEnd = Length;
  DizAt = DizEnd = 0;
  // PPF2 keeps the text's length in 4 bytes, PPF3 in 2; makers have mixed them up.
  const int Widths[] = {L.Version == 2 ? 4 : 2, L.Version == 2 ? 2 : 4};
  for (const int Width : Widths) {
    const Pos EndAt = Length - Width - ppf::kDizEndLength;
    if (!Matches(P, EndAt, ppf::kDizEnd, ppf::kDizEndLength)) continue;
    std::uint8_t W[4];
    P.ReadAt(Length - Width, W, Width);
    const auto Said = static_cast<Pos>(ppf::Le(W, Width));
    Pos Begin = EndAt - Said - ppf::kDizBeginLength;
    if (!Matches(P, Begin, ppf::kDizBegin, ppf::kDizBeginLength)) {
      // A length that lies: look for the start within reach.
      Begin = -1;
      for (Pos At = EndAt - ppf::kDizBeginLength; At >= std::max(L.RecordsAt, EndAt - kLongestDiz); --At)
        if (Matches(P, At, ppf::kDizBegin, ppf::kDizBeginLength)) {
          Begin = At;
          break;
        }
      if (Begin < 0) throw EPatchError(texts::kPpfBadDiz);
    }
    if (Begin < L.RecordsAt) throw EPatchError(texts::kPpfBadDiz);
    L.RecordsEnd = Begin;
    DizAt = Begin + ppf::kDizBeginLength;
    DizEnd = EndAt;
    return;
  }
}

Layout ReadLayout(const ByteSource& P) {
  Layout L;
  if (P.Length() < ppf::kMagicLength || !Matches(P, 0, "PPF", 3)) {
    if (P.Length() >= 3 && Matches(P, 0, "PPF", 3)) throw EPatchError(texts::kPpfTooShort);
    throw EPatchError(texts::kPpfNoHeader);
  }
  std::uint8_t Magic[ppf::kMagicLength];
  P.ReadAt(0, Magic, ppf::kMagicLength);
  if (Magic[3] >= '1' && Magic[3] <= '3' && Magic[4] == '0') L.Version = Magic[3] - '0';
  if (L.Version == 0) throw EPatchError(texts::kPpfNoHeader);
  const Pos Head = L.Version == 1 ? ppf::kHeader1 : L.Version == 2 ? ppf::kHeader2 : ppf::kHeader3;
  if (P.Length() < Head) throw EPatchError(texts::kPpfTooShort);
  P.ReadAt(0, L.Head, Head);
  L.RecordsAt = Head;
  L.RecordsEnd = P.Length();
  if (L.Version == 2) L.Block = true;
  if (L.Version == 3) {
    const std::uint8_t Image = L.Head[56], Block = L.Head[57], Undo = L.Head[58];
    if (Image > 1 || Block > 1 || Undo > 1) throw EPatchError(texts::kPpfBadHeader);
    L.OffsetBytes = 8;
    L.Undo = Undo == 1;
    L.Block = Block == 1;
    L.BlockAt = Image == 1 ? ppf::kBlockAtGi : ppf::kBlockAtBin;
    if (L.Block) {
      if (P.Length() < ppf::kHeader2) throw EPatchError(texts::kPpfTooShort);
      P.ReadAt(ppf::kHeader3, L.Head + ppf::kHeader3, ppf::kBlockLength);
      L.RecordsAt = ppf::kHeader2;
    }
  }
  return L;
}

// Calls Record(Offset, Length, Data, Undo) for every record; Undo is nullptr without
// undo data. Offsets are unsigned and may be anything the patch says.
template <class F>
void ForEachRecord(const ByteSource& Patch, const Layout& L, F&& Record) {
  PatchStream R(Patch, L.RecordsEnd, texts::kPpfCutShort);
  R.Skip(L.RecordsAt);
  while (!R.AtEnd()) {
    const std::uint8_t* H = R.Take(L.OffsetBytes + 1);
    const std::uint64_t Offset = ppf::Le(H, L.OffsetBytes);
    const Pos Length = H[L.OffsetBytes];
    const std::uint8_t* D = R.Take(Length * (L.Undo ? 2 : 1));
    Record(Offset, Length, D, L.Undo ? D + Length : nullptr);
  }
}

// Only printable text and line ends: a patch's words never steer the panel they
// are shown in. Bytes of another code page than UTF-8 show as '?'.
std::string ShownText(const std::vector<std::uint8_t>& Raw) {
  const auto Utf8 = [&] {
    for (std::size_t i = 0; i < Raw.size();) {
      const std::uint8_t C = Raw[i];
      const int More = C < 0x80 ? 0 : (C & 0xE0) == 0xC0 ? 1 : (C & 0xF0) == 0xE0 ? 2 : (C & 0xF8) == 0xF0 ? 3 : -1;
      if (More < 0 || (More == 1 && C < 0xC2) || i + More >= Raw.size()) return false;
      for (int k = 1; k <= More; ++k)
        if ((Raw[i + k] & 0xC0) != 0x80) return false;
      i += static_cast<std::size_t>(More) + 1;
    }
    return true;
  }();
  std::string T;
  for (std::size_t i = 0; i < Raw.size(); ++i) {
    const std::uint8_t C = Raw[i];
    if (C == '\r') {
      if (i + 1 < Raw.size() && Raw[i + 1] == '\n') continue;
      T += '\n';
    } else if (C == '\n') {
      T += '\n';
    } else if (C == '\t') {
      T += ' ';
    } else if (C >= 0x80) {
      T += Utf8 ? static_cast<char>(C) : '?';
    } else if (C >= 0x20 && C != 0x7F) {
      T += static_cast<char>(C);
    }
  }
  // Blank ends (descriptions are padded) are no part of it.
  const std::size_t First = T.find_first_not_of(" \n");
  if (First == std::string::npos) return {};
  return T.substr(First, T.find_last_not_of(" \n") - First + 1);
}

std::string DescriptionOf(const ByteSource& Patch, const Layout& L, Pos DizAt, Pos DizEnd) {
  const std::uint8_t* D = L.Head + ppf::kDescriptionAt;
  const auto* Nul = static_cast<const std::uint8_t*>(std::memchr(D, 0, ppf::kDescriptionLength));
  std::string T = ShownText({D, Nul ? Nul : D + ppf::kDescriptionLength});
  if (DizEnd > DizAt) {
    std::vector<std::uint8_t> Diz(static_cast<std::size_t>(std::min(DizEnd - DizAt, kLongestDiz)));
    Patch.ReadAt(DizAt, Diz.data(), static_cast<Pos>(Diz.size()));
    const std::string Text = ShownText(Diz);
    if (!Text.empty()) T += (T.empty() ? "" : "\n") + Text;
  }
  return T;
}

// Whether Source holds every record's bytes already, and its undo data would change it.
bool HeldAlready(const ByteSource& Patch, const Layout& L, const ByteSource& Source) {
  if (!L.Undo) return false;
  bool Held = true, Changes = false;
  std::uint8_t Here[ppf::kMaxRecord];
  ForEachRecord(Patch, L, [&](std::uint64_t Offset, Pos Length, const std::uint8_t* Data, const std::uint8_t* Undo) {
    if (!Held || Length == 0) return;
    if (Length > Source.Length() || Offset > static_cast<std::uint64_t>(Source.Length() - Length)) {
      Held = false;
      return;
    }
    Source.ReadAt(static_cast<Pos>(Offset), Here, Length);
    Held = std::memcmp(Here, Data, static_cast<std::size_t>(Length)) == 0;
    Changes = Changes || std::memcmp(Data, Undo, static_cast<std::size_t>(Length)) != 0;
  });
  return Held && Changes;
}

// The size and the block check against file 1; what is wrong, or nothing.
std::string AnotherFile(const Layout& L, const ByteSource& Source) {
  if (L.Version == 2) {
    const auto Said = static_cast<Pos>(ppf::Le(L.Head + 56, 4));
    if (Said != Source.Length()) return WithHex(texts::kPpfSourceLength, {Source.Length(), Said});
  }
  if (!L.Block) return {};
  std::uint8_t Here[ppf::kBlockLength];
  const Pos At = L.BlockAt;
  if (Source.Length() < At + ppf::kBlockLength) return WithHex(texts::kPpfBlockCheck, {At});
  Source.ReadAt(At, Here, ppf::kBlockLength);
  if (std::memcmp(Here, L.Head + 60, ppf::kBlockLength) != 0) return WithHex(texts::kPpfBlockCheck, {At});
  return {};
}
}  // namespace

namespace patch_detail {

PatchApplied ApplyPpfTo(const ByteSource& Patch, const ByteSource& Source, PatchTarget& Target,
                        const ResultBounds& Bounds, const PatchOptions& Options) {
  Layout L = ReadLayout(Patch);
  Pos DizAt = 0, DizEnd = 0;
  if (L.Version > 1) FindDiz(Patch, L, DizAt, DizEnd);
  PatchApplied Applied;
  Applied.Description = DescriptionOf(Patch, L, DizAt, DizEnd);

  // Every record is read and bounded before anything is written.
  std::uint64_t End = static_cast<std::uint64_t>(Source.Length());
  ForEachRecord(Patch, L, [&](std::uint64_t Offset, Pos Length, const std::uint8_t*, const std::uint8_t*) {
    const std::uint64_t Last = Offset > UINT64_MAX - ppf::kMaxRecord ? UINT64_MAX : Offset + Length;
    if (Length > 0) End = std::max(End, Last);
  });
  CheckTargetLength(End, Bounds);

  Applied.Reversed = HeldAlready(Patch, L, Source);
  // A file the patch was applied to has its own block back only through the undo data.
  if (!Applied.Reversed) {
    const std::string Why = AnotherFile(L, Source);
    if (!Why.empty()) {
      if (!Options.IgnoreSourceChecksum) throw EPatchForAnotherFile(Why);
      Applied.ForAnotherFile = true;
    }
  }
  Target.CopySource(Source, Source.Length());
  ForEachRecord(Patch, L, [&](std::uint64_t Offset, Pos Length, const std::uint8_t* Data, const std::uint8_t* Undo) {
    if (Length > 0) Target.WriteAt(static_cast<Pos>(Offset), Applied.Reversed ? Undo : Data, Length);
  });
  return Applied;
}

}  // namespace patch_detail

}  // namespace mirvanta

// PPF 3.0 written: the spans and a longer target's tail as records of at most 255
// bytes, each with the source's bytes it replaces as undo data.
#include <algorithm>
#include <cstring>

#include "PatchSupport.h"
#include "PpfFormat.h"
#include "patches/PatchTexts.h"

namespace mirvanta {

namespace {
using patch_detail::BufferedSink;

constexpr Pos kPiece = Pos{64} << 10;
// Zeros past the source's end come with the extension: a run this long is left out
// (never the target's last byte, which makes the length).
constexpr Pos kZerosLeftOut = 16;
constexpr char kDescription[] = "Mirvanta";

void PutLe(BufferedSink& Out, std::uint64_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i) Out.Put(static_cast<std::uint8_t>(Value >> (8 * i)));
}
}  // namespace

void WritePpf(const PatchInput& In, const ByteSink& Sink) {
  if (In.TargetLength() < In.SourceLength())
    throw EPatchError(patch_detail::WithHex(texts::kPpfCannotCut, {In.TargetLength()}));
  BufferedSink Out(Sink, false);
  std::uint8_t Head[ppf::kHeader3] = {'P', 'P', 'F', '3', '0', 2};
  std::memset(Head + ppf::kDescriptionAt, ' ', ppf::kDescriptionLength);
  std::memcpy(Head + ppf::kDescriptionAt, kDescription, sizeof kDescription - 1);
  Head[56] = 0;  // a BIN image
  Head[57] = 0;  // no block check
  Head[58] = 1;  // undo data
  Out.Put(Head, sizeof Head);

  std::vector<std::uint8_t> Target(kPiece), Source(kPiece);
  const auto Record = [&](Pos At, const std::uint8_t* Data, const std::uint8_t* Undo, Pos Length) {
    PutLe(Out, static_cast<std::uint64_t>(At), 8);
    Out.Put(static_cast<std::uint8_t>(Length));
    Out.Put(Data, static_cast<std::size_t>(Length));
    Out.Put(Undo, static_cast<std::size_t>(Length));
  };
  patch_detail::DataStretches Stretches(In);
  ByteRange Stretch;
  while (Stretches.Next(Stretch)) {
    for (Pos Piece = Stretch.Start, End = Stretch.End(); Piece < End;) {
      const Pos N = std::min(kPiece, End - Piece);
      In.Target->ReadAt(Piece, Target.data(), N);
      const Pos FromSource = std::clamp<Pos>(In.SourceLength() - Piece, 0, N);
      if (FromSource > 0) In.Source->ReadAt(Piece, Source.data(), FromSource);
      std::fill(Source.begin() + FromSource, Source.begin() + N, 0);
      for (Pos i = 0; i < N;) {
        if (Piece + i >= In.SourceLength()) {
          Pos Zeros = i;
          while (Zeros < N && Target[Zeros] == 0) ++Zeros;
          const Pos Skip = Piece + Zeros == In.TargetLength() ? Zeros - 1 : Zeros;
          if (Zeros - i >= kZerosLeftOut && Skip > i) {
            i = Skip;
            continue;
          }
        }
        const Pos Count = std::min(ppf::kMaxRecord, N - i);
        Record(Piece + i, Target.data() + i, Source.data() + i, Count);
        i += Count;
      }
      Piece += N;
    }
  }
  Out.Flush();
}

}  // namespace mirvanta

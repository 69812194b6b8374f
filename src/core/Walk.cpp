#include "core/Walk.h"

#include <algorithm>
#include <bit>

#include "core/EqualMasks.h"

namespace mirvanta {

namespace {

#if defined(MIRVANTA_HAS_SSE2_MASKS) && !defined(MIRVANTA_PORTABLE_WALK)
using masks::sse2::EqualMask16;
using masks::sse2::EqualMask64;
#else
using masks::plain::EqualMask16;
using masks::plain::EqualMask64;
#endif

}  // namespace

Pos FindDifferent(const std::uint8_t* A, const std::uint8_t* B, Pos I, Pos End) {
  // Most stretches are short: look at the first bytes one 16-byte word at a time.
  if (I + 16 <= End) {
    const unsigned m = ~EqualMask16(A + I, B + I) & 0xFFFFu;
    if (m) return I + std::countr_zero(m);
    I += 16;
  }
  for (; I + 64 <= End; I += 64) {
    const std::uint64_t m = ~EqualMask64(A + I, B + I);
    if (m) return I + std::countr_zero(m);
  }
  for (; I + 16 <= End; I += 16) {
    const unsigned m = ~EqualMask16(A + I, B + I) & 0xFFFFu;
    if (m) return I + std::countr_zero(m);
  }
  while (I < End && A[I] == B[I]) ++I;
  return I;
}

Pos FindEqual(const std::uint8_t* A, const std::uint8_t* B, Pos I, Pos End) {
  if (I + 16 <= End) {
    const unsigned m = EqualMask16(A + I, B + I);
    if (m) return I + std::countr_zero(m);
    I += 16;
  }
  for (; I + 64 <= End; I += 64) {
    const std::uint64_t m = EqualMask64(A + I, B + I);
    if (m) return I + std::countr_zero(m);
  }
  for (; I + 16 <= End; I += 16) {
    const unsigned m = EqualMask16(A + I, B + I);
    if (m) return I + std::countr_zero(m);
  }
  while (I < End && A[I] != B[I]) ++I;
  return I;
}

namespace {

// The marks of the whole 64-byte blocks.
void MarkBlocks(const std::uint8_t* A, const std::uint8_t* B, Pos Whole, std::uint64_t* Differs,
                std::uint64_t* AllDiffer) {
  for (Pos j = 0; j < Whole; ++j) {
    const std::uint64_t equal = EqualMask64(A + 64 * j, B + 64 * j);
    const std::uint64_t bit = std::uint64_t{1} << (j & 63);
    if (equal != ~std::uint64_t{0}) Differs[j >> 6] |= bit;
    if (AllDiffer && equal == 0) AllDiffer[j >> 6] |= bit;
  }
}

#if defined(MIRVANTA_HAS_AVX512_MASKS) && !defined(MIRVANTA_PORTABLE_WALK)
// A block in one compare where the processor has AVX-512: the marks are most of the
// work left to the scan besides reading the files.
__attribute__((target("avx512bw"))) void MarkBlocks512(const std::uint8_t* A, const std::uint8_t* B, Pos Whole,
                                                       std::uint64_t* Differs, std::uint64_t* AllDiffer) {
  for (Pos j = 0; j < Whole; ++j) {
    const std::uint64_t equal = masks::avx512::EqualMask64(A + 64 * j, B + 64 * j);
    const std::uint64_t bit = std::uint64_t{1} << (j & 63);
    if (equal != ~std::uint64_t{0}) Differs[j >> 6] |= bit;
    if (AllDiffer && equal == 0) AllDiffer[j >> 6] |= bit;
  }
}

const bool kHasAvx512 = masks::avx512::HasAvx512();
#else
const bool kHasAvx512 = false;
void MarkBlocks512(const std::uint8_t* A, const std::uint8_t* B, Pos Whole, std::uint64_t* Differs,
                   std::uint64_t* AllDiffer) {
  MarkBlocks(A, B, Whole, Differs, AllDiffer);
}
#endif

}  // namespace

void MarkDifferences(const std::uint8_t* A, const std::uint8_t* B, Pos Length, std::uint64_t* Differs,
                     std::uint64_t* AllDiffer) {
  const Pos whole = Length / 64;
  std::fill(Differs, Differs + DifferWords(Length), std::uint64_t{0});
  if (AllDiffer) std::fill(AllDiffer, AllDiffer + DifferWords(Length), std::uint64_t{0});
  if (kHasAvx512)
    MarkBlocks512(A, B, whole, Differs, AllDiffer);
  else
    MarkBlocks(A, B, whole, Differs, AllDiffer);
  if (FindDifferent(A, B, 64 * whole, Length) < Length) Differs[whole >> 6] |= std::uint64_t{1} << (whole & 63);
}

namespace {

// Find (FindDifferent or FindEqual) over file positions (A, B indexed by them) that
// reads only the blocks whose bit in Marks is Wanted, passing over the others unread:
// blocks Differs leaves clear hold no differing byte, blocks AllDiffer marks no equal
// one. Its blocks start at file position Base.
template <bool Wanted, Pos (*Find)(const std::uint8_t*, const std::uint8_t*, Pos, Pos)>
Pos FindMarked(const std::uint8_t* A, const std::uint8_t* B, const std::uint64_t* Marks, Pos Base,
               Pos I, Pos End) {
  while (I < End) {
    Pos block = (I - Base) >> 6;
    const std::uint64_t word = Wanted ? Marks[block >> 6] : ~Marks[block >> 6];
    const std::uint64_t rest = word >> (block & 63);  // blocks to read
    if (rest == 0) {  // none in the rest of this word
      I = Base + ((((block >> 6) + 1) << 6) << 6);
      continue;
    }
    block += std::countr_zero(rest);
    I = std::max(I, Base + (block << 6));
    const Pos blockEnd = std::min(End, Base + ((block + 1) << 6));
    if (I >= blockEnd) break;
    const Pos found = Find(A, B, I, blockEnd);
    if (found < blockEnd) return found;
    I = blockEnd;
  }
  return End;
}

Pos FindDifferentMarked(const std::uint8_t* A, const std::uint8_t* B, const std::uint64_t* Differs,
                        Pos Base, Pos I, Pos End) {
  return FindMarked<true, FindDifferent>(A, B, Differs, Base, I, End);
}

Pos FindEqualMarked(const std::uint8_t* A, const std::uint8_t* B, const std::uint64_t* AllDiffer,
                    Pos Base, Pos I, Pos End) {
  return FindMarked<false, FindEqual>(A, B, AllDiffer, Base, I, End);
}

// The most ranges N bytes can hold: each is at least one byte, followed by at
// least L + 1 equal bytes unless it ends the file.
Pos MostRanges(Pos N, Pos L) { return N <= 0 ? 0 : (N + L + 1) / (L + 2); }

}  // namespace

DifferenceWalker::DifferenceWalker(Pos FileLength, Pos ChanceMatchLimit,
                                   std::vector<std::uint8_t>& TheStore, std::vector<TRange>& Ranges,
                                   KeptBytes TheKeep, Pos TheMostKept)
    : N(FileLength),
      L(ChanceMatchLimit),
      Store(TheStore),
      Keep(TheKeep),
      MostKept(TheMostKept),
      Found(Ranges, MostRanges(N, L)) {
  Store.clear();
}

void DifferenceWalker::Open(const std::uint8_t* A, const std::uint8_t* B, Pos Base, Pos At) {
  TRange& r = Found.Append();
  r.Start = At;
  r.StoreOffset = StoreSize;
  const Pos first = std::max<Pos>(0, At - 2), last = std::min<Pos>(N, At + 16);
  for (Pos p = first; p < last; ++p) {
    r.Head1[p - (At - 2)] = A[p - Base];
    r.Head2[p - (At - 2)] = B[p - Base];
  }
  InRange = true;
  Start = At;
  SavedTo = At;
  StoreStart = r.StoreOffset;
}

void DifferenceWalker::Save(const std::uint8_t* A, const std::uint8_t* B, Pos Base, Pos From, Pos To) {
  if (To <= From) return;
  SavedTo = To;
  StoreSize += To - From;
  if (Keep == KeptBytes::None) return;
  if (StoreSize > MostKept) {
    Keep = KeptBytes::None;
    Store.resize(static_cast<std::size_t>(StoreStart));  // only whole ranges stay
    return;
  }
  const std::size_t need = Store.size() + static_cast<std::size_t>(To - From);
  // Normally the store was reserved for the whole file and never moves.
  if (need > Store.capacity()) Store.reserve(std::max(need, Store.capacity() * 2));
  const std::uint8_t* from = Keep == KeptBytes::File1 ? A : B;
  Store.insert(Store.end(), from + (From - Base), from + (To - Base));
}

void DifferenceWalker::Close() {
  // Bytes saved past the last differing byte (a tolerated run that crossed a
  // window's end) are dropped again.
  StoreSize = StoreStart + (DiffEnd - Start);
  if (Keep != KeptBytes::None) Store.resize(static_cast<std::size_t>(StoreSize));
  Found.Back().Length = DiffEnd - Start;
  InRange = false;
}

void DifferenceWalker::Walk(const std::uint8_t* A, const std::uint8_t* B, Pos Base, Pos From,
                            Pos To, const std::uint64_t* Differs, const std::uint64_t* AllDiffer) {
  const std::uint8_t* a = A - Base;  // indexed by file position
  const std::uint8_t* b = B - Base;
  const auto findDifferent = [&](Pos I, Pos End) {
    return Differs ? FindDifferentMarked(a, b, Differs, Base, I, End) : FindDifferent(a, b, I, End);
  };
  const auto findEqual = [&](Pos I, Pos End) {
    return AllDiffer ? FindEqualMarked(a, b, AllDiffer, Base, I, End) : FindEqual(a, b, I, End);
  };
  Pos p = From;
  while (p < To) {
    if (!InRange) {
      const Pos d = findDifferent(p, To);
      if (d == To) break;
      Open(A, B, Base, d);
      DiffEnd = p = findEqual(d, To);
      continue;
    }
    // Inside a range: a differing byte within L + 1 equal bytes continues it.
    const Pos limit = DiffEnd + L + 1;
    const Pos d = findDifferent(p, std::min(limit, To));
    if (d < std::min(limit, To)) {
      DiffEnd = p = findEqual(d, To);
    } else if (limit <= To) {
      Save(A, B, Base, SavedTo, DiffEnd);
      Close();
      p = limit;
    } else {
      p = To;
    }
  }
  if (InRange) Save(A, B, Base, SavedTo, To);
  if (Sink) HandOver(Found.Size() - (InRange ? 1 : 0));
}

void DifferenceWalker::HandOver(std::size_t Completed) {
  Found.ForEachRun(HandedOver, Completed, Sink);
  HandedOver = Completed;
}

void DifferenceWalker::Finish() {
  if (InRange) Close();
  if (Sink) HandOver(Found.Size());
  Found.Finish();
}

}  // namespace mirvanta

// The bytes view's widgets, the other half: src/windows/BytesView*, BytesWindow*, BytesFindRun*.
#include "bytesview/ByteFind.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bytesview/BytesViewTexts.h"
#include "bytesview/HexDigit.h"

namespace mirvanta {

BytePattern ParseHexPattern(const std::string& Text, std::string& Error) {
  BytePattern P;
  Error.clear();
  for (std::size_t i = 0; i < Text.size();) {
    if (std::isspace(static_cast<unsigned char>(Text[i]))) {
      ++i;
      continue;
    }
    // A lone last character, as in "A9 0", cannot form a pair.
    if (i + 1 >= Text.size()) {
      Error = texts::kFindUnclearHex;
      return {};
    }
    const char a = Text[i], b = Text[i + 1];
    if (a == '?' && b == '?') {
      P.Bytes.push_back(0);
      P.Any.push_back(true);
    } else if (HexDigit(a) >= 0 && HexDigit(b) >= 0) {
      P.Bytes.push_back(static_cast<std::uint8_t>(HexDigit(a) * 16 + HexDigit(b)));
      P.Any.push_back(false);
    } else {
      Error = texts::kFindUnclearHex;
      return {};
    }
    i += 2;
  }
  static_assert(kLongestPattern == 256, "the message names the length");
  // Checked in this order, and only the first failing check sets Error: empty, then longer than
  // kLongestPattern, then all wildcards.
  if (P.Bytes.empty())
    Error = texts::kFindEmpty;
  else if (P.Size() > kLongestPattern)
    Error = texts::kFindTooLong;
  else if (std::all_of(P.Any.begin(), P.Any.end(), [](bool a) { return a; }))
    Error = texts::kFindAllAny;
  // On any error the result is an empty pattern, which FindForward and FindBackward answer with
  // -1.
  if (!Error.empty()) return {};
  return P;
}

namespace {

// Finds candidates by two of the pattern's fixed bytes at once, 32 starts a step, then
// checks the rest: the cost hardly depends on the pattern's length or its wildcards.
// The two are the first fixed byte and the last one of another value, so that a run
// of one value (zeros in a sparse file) rarely passes both.
class Matcher {
 public:
  explicit Matcher(const BytePattern& P) : Pattern(P) {
    for (std::size_t i = 0; i < P.Size();) {
      if (P.Any[i]) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < P.Size() && !P.Any[j]) ++j;
      Runs.push_back({i, j - i});
      i = j;
    }
    if (Runs.empty()) return;  // all wildcards: every start matches
    A = Runs.front().first;
    B = Runs.back().first + Runs.back().second - 1;
    for (std::size_t i = B + 1; i-- > A;)
      if (!P.Any[i] && P.Bytes[i] != P.Bytes[A]) {
        B = i;
        break;
      }
    ByteA = P.Bytes[A];
    ByteB = P.Bytes[B];
  }

  // The first (or last) match among the starts [From, End) of Data, which holds the
  // whole pattern at each of them; -1 when there is none.
  Pos First(const std::uint8_t* Data, Pos From, Pos End) const {
    // With only wildcards, the first start in range matches.
    if (Runs.empty()) return From < End ? From : -1;
    Pos S = From;
    // Checks whole blocks of 32 starts. countr_zero takes the lowest set bit and M &= M - 1 clears
    // it, so candidates are checked in ascending order.
    for (; S + kBlock <= End; S += kBlock)
      for (std::uint32_t M = Block(Data + S); M; M &= M - 1) {
        const Pos At = S + std::countr_zero(M);
        if (Rest(Data + At)) return At;
      }
    // The last fewer-than-32 starts are tested one at a time.
    for (; S < End; ++S)
      if (Passes(Data + S) && Rest(Data + S)) return S;
    return -1;
  }

  Pos Last(const std::uint8_t* Data, Pos From, Pos End) const {
    // Checks the partial tail first, then the blocks from high to low, taking the highest bit
    // first. With From 0 and End 70, Full is 64: starts 69 down to 64 are tested singly, then the
    // blocks at 32 and 0.
    if (Runs.empty()) return From < End ? End - 1 : -1;
    const Pos Full = From + (End - From) / kBlock * kBlock;
    for (Pos S = End - 1; S >= Full; --S)
      if (Passes(Data + S) && Rest(Data + S)) return S;
    for (Pos S = Full - kBlock; S >= From; S -= kBlock)
      for (std::uint32_t M = Block(Data + S); M;) {
        const int Bit = 31 - std::countl_zero(M);
        if (Rest(Data + S + Bit)) return S + Bit;
        M &= ~(std::uint32_t{1} << Bit);
      }
    return -1;
  }

 private:
  static constexpr Pos kBlock = 32;

  bool Passes(const std::uint8_t* At) const { return At[A] == ByteA && At[B] == ByteB; }

  // Bit i set: the start At + i passes both chosen bytes.
  std::uint32_t Block(const std::uint8_t* At) const {
#if defined(__SSE2__)
    // Each half loads 16 bytes at offset A and 16 at offset B. Byte i of the combined compare is
    // set when start H + i has both chosen bytes, and movemask turns that into bit i. The reads
    // stay inside Data because B is less than the pattern's size.
    const __m128i VA = _mm_set1_epi8(static_cast<char>(ByteA));
    const __m128i VB = _mm_set1_epi8(static_cast<char>(ByteB));
    auto Half = [&](const std::uint8_t* H) {
      const __m128i X = _mm_loadu_si128(reinterpret_cast<const __m128i*>(H + A));
      const __m128i Y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(H + B));
      return static_cast<std::uint32_t>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(X, VA), _mm_cmpeq_epi8(Y, VB))));
    };
    return Half(At) | Half(At + 16) << 16;
#else
    std::uint32_t M = 0;
    for (int i = 0; i < kBlock; ++i) M |= std::uint32_t{Passes(At + i)} << i;
    return M;
#endif
  }

  // memcmp covers every fixed run, including the two bytes Block already matched.
  bool Rest(const std::uint8_t* At) const {
    for (const auto& [Offset, Length] : Runs)
      if (std::memcmp(At + Offset, Pattern.Bytes.data() + Offset, Length) != 0) return false;
    return true;
  }

  // Held by reference, so a Matcher must not outlive the pattern it was built from; both searches
  // keep it local.
  const BytePattern& Pattern;
  std::vector<std::pair<std::size_t, std::size_t>> Runs;  // the fixed runs: offset, length
  std::size_t A = 0, B = 0;
  std::uint8_t ByteA = 0, ByteB = 0;
};

// A null Control never stops the search.
bool Stopped(FindControl* Control) {
  return Control && Control->Stop.load(std::memory_order_relaxed);
}

// Adds the number of starts looked through in a window; relaxed ordering, since no other data is
// handed over through it.
void Count(FindControl* Control, Pos Bytes) {
  if (Control) Control->Done.fetch_add(Bytes, std::memory_order_relaxed);
}

}  // namespace

// Each window covers Window starts and reads Starts + m - 1 bytes, so every start has the whole
// pattern. A match that crosses a window's end is found from its start in the next window. With
// Length 100, m 4 and Window 32, windows begin at 0, 32 and 64 with 32 starts each, and at 96 with
// a single start (4 bytes read).
Pos FindForward(const ByteSource& Source, const BytePattern& Pattern, Pos From, Pos Window,
                FindControl* Control) {
  const Pos m = static_cast<Pos>(Pattern.Size());
  const Pos Length = Source.Length();
  // A Window below 1 would never advance Q.
  if (m == 0 || Window < 1) return -1;
  const Matcher Match(Pattern);
  std::vector<std::uint8_t> Buffer;
  // When the file is shorter than the pattern, Length - m is negative, the loop never runs, and
  // the result is -1.
  for (Pos Q = std::max<Pos>(0, From); Q <= Length - m; Q += Window) {
    // Stop is seen only between windows, so a stop request waits for the current window to finish.
    if (Stopped(Control)) return kFindStopped;
    const Pos Starts = std::min(Window, Length - m + 1 - Q);
    const Pos n = Starts + m - 1;
    Buffer.resize(static_cast<std::size_t>(n));
    Source.ReadAt(Q, Buffer.data(), n);
    const Pos Hit = Match.First(Buffer.data(), 0, Starts);
    if (Hit >= 0) return Q + Hit;
    // Only windows without a hit are counted.
    Count(Control, Starts);
  }
  return -1;
}

// Hi is one past the highest start still to check, capped at Length - m + 1 so every start has the
// whole pattern. With Length 100, m 4, Before 200 and Window 32, Hi begins at 97; the windows
// start at 65, 33, 1 and then 0 with a single start.
Pos FindBackward(const ByteSource& Source, const BytePattern& Pattern, Pos Before, Pos Window,
                 FindControl* Control) {
  const Pos m = static_cast<Pos>(Pattern.Size());
  if (m == 0 || Window < 1) return -1;
  const Matcher Match(Pattern);
  std::vector<std::uint8_t> Buffer;
  for (Pos Hi = std::min(Before, Source.Length() - m + 1); Hi > 0;) {
    if (Stopped(Control)) return kFindStopped;
    const Pos Q = std::max<Pos>(0, Hi - Window);
    const Pos Starts = Hi - Q;
    const Pos n = Starts + m - 1;
    Buffer.resize(static_cast<std::size_t>(n));
    Source.ReadAt(Q, Buffer.data(), n);
    const Pos Hit = Match.Last(Buffer.data(), 0, Starts);
    if (Hit >= 0) return Q + Hit;
    Count(Control, Starts);
    Hi = Q;
  }
  return -1;
}

}  // namespace mirvanta

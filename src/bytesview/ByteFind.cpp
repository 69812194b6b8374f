#include "bytesview/ByteFind.h"

#include <algorithm>
#include <cctype>
#include <cstring>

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
  if (P.Bytes.empty())
    Error = texts::kFindEmpty;
  else if (std::all_of(P.Any.begin(), P.Any.end(), [](bool a) { return a; }))
    Error = texts::kFindAllAny;
  if (!Error.empty()) return {};
  return P;
}

namespace {

// Finds candidates by the pattern's longest run of fixed bytes (memmem), then checks
// the rest.
class Matcher {
 public:
  explicit Matcher(const BytePattern& P) : Pattern(P) {
    std::size_t Best = 0;
    for (std::size_t i = 0; i < P.Size();) {
      if (P.Any[i]) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < P.Size() && !P.Any[j]) ++j;
      if (j - i > Best) {
        Best = j - i;
        Anchor = i;
      }
      i = j;
    }
    AnchorLength = Best;
  }

  // The first match in Data (Size bytes) starting at From or later and before
  // StartsEnd, else -1.
  Pos First(const std::uint8_t* Data, Pos Size, Pos From, Pos StartsEnd) const {
    const std::uint8_t* Needle = Pattern.Bytes.data() + Anchor;
    for (Pos At = From; At < StartsEnd;) {
      const std::uint8_t* Hay = Data + At + static_cast<Pos>(Anchor);
      const Pos Left = Size - At - static_cast<Pos>(Anchor);
      const void* Hit = ::memmem(Hay, static_cast<std::size_t>(Left), Needle, AnchorLength);
      if (!Hit) return -1;
      const Pos Start = static_cast<const std::uint8_t*>(Hit) - Data - static_cast<Pos>(Anchor);
      if (Start >= StartsEnd) return -1;
      if (Rest(Data + Start)) return Start;
      At = Start + 1;
    }
    return -1;
  }

 private:
  bool Rest(const std::uint8_t* At) const {
    for (std::size_t i = 0; i < Pattern.Size(); ++i)
      if (!Pattern.Any[i] && At[i] != Pattern.Bytes[i]) return false;
    return true;
  }

  const BytePattern& Pattern;
  std::size_t Anchor = 0, AnchorLength = 0;
};

}  // namespace

Pos FindForward(const ByteSource& Source, const BytePattern& Pattern, Pos From, Pos Window) {
  const Pos m = static_cast<Pos>(Pattern.Size());
  const Pos Length = Source.Length();
  if (m == 0 || Window < 1) return -1;
  const Matcher Match(Pattern);
  std::vector<std::uint8_t> Buffer;
  for (Pos Q = std::max<Pos>(0, From); Q <= Length - m; Q += Window) {
    const Pos Starts = std::min(Window, Length - m + 1 - Q);
    const Pos n = Starts + m - 1;
    Buffer.resize(static_cast<std::size_t>(n));
    Source.ReadAt(Q, Buffer.data(), n);
    const Pos Hit = Match.First(Buffer.data(), n, 0, Starts);
    if (Hit >= 0) return Q + Hit;
  }
  return -1;
}

Pos FindBackward(const ByteSource& Source, const BytePattern& Pattern, Pos Before, Pos Window) {
  const Pos m = static_cast<Pos>(Pattern.Size());
  if (m == 0 || Window < 1) return -1;
  const Matcher Match(Pattern);
  std::vector<std::uint8_t> Buffer;
  for (Pos Hi = std::min(Before, Source.Length() - m + 1); Hi > 0;) {
    const Pos Q = std::max<Pos>(0, Hi - Window);
    const Pos Starts = Hi - Q;
    const Pos n = Starts + m - 1;
    Buffer.resize(static_cast<std::size_t>(n));
    Source.ReadAt(Q, Buffer.data(), n);
    Pos Last = -1;
    for (Pos At = Match.First(Buffer.data(), n, 0, Starts); At >= 0;
         At = Match.First(Buffer.data(), n, At + 1, Starts))
      Last = At;
    if (Last >= 0) return Q + Last;
    Hi = Q;
  }
  return -1;
}

}  // namespace mirvanta

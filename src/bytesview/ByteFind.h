#pragma once
// The bytes view's widgets, the other half: src/windows/BytesView*, BytesWindow*, BytesFindRun*.
// Finding a byte string in a file, forward or back, a window of the file at a time.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ByteSource.h"
#include "platform/Types.h"

namespace mirvanta {

struct BytePattern {
  std::vector<std::uint8_t> Bytes;
  std::vector<bool> Any;  // true: any byte matches here ("??")
  std::size_t Size() const { return Bytes.size(); }
};

// The longest pattern, wildcards included: a match is checked within this span.
inline constexpr std::size_t kLongestPattern = 256;

// "A9 00 8D", "A9008D", "?? 00": pairs of hex digits, "??" for any byte, spaces
// anywhere between pairs. Empty Error on success; else the reason (Russian).
BytePattern ParseHexPattern(const std::string& Text, std::string& Error);

// The bytes a window holds by default: the memory a search takes beyond the pattern.
inline constexpr Pos kFindWindow = Pos{1} << 20;

// Shared with a search on another thread: Stop asks it to end at the next window;
// Done counts the bytes it has looked through.
struct FindControl {
  std::atomic<bool> Stop{false};
  std::atomic<Pos> Done{0};
};

// A search that was stopped through its FindControl.
inline constexpr Pos kFindStopped = -2;

// The first match starting at From or later; -1 when there is none.
Pos FindForward(const ByteSource& Source, const BytePattern& Pattern, Pos From,
                Pos Window = kFindWindow, FindControl* Control = nullptr);
// The last match starting before Before; -1 when there is none.
Pos FindBackward(const ByteSource& Source, const BytePattern& Pattern, Pos Before,
                 Pos Window = kFindWindow, FindControl* Control = nullptr);

}  // namespace mirvanta

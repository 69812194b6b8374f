#pragma once
// The bytes view's widgets, the other half: src/windows/BytesView*, BytesWindow*, BytesFindRun*.

namespace mirvanta {

// The value of one hex digit, either case; -1 for anything else.
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace mirvanta

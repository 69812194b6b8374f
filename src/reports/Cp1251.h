#pragma once
#include <string>

namespace mirvanta {

// UTF-8 to Windows-1251. A character with no Windows-1251 form (or a malformed byte
// sequence) becomes '?', one per character.
std::string ToWindows1251(const std::string& Utf8);

}  // namespace mirvanta

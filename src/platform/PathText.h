#pragma once
#include <string>

namespace mirvanta {

// Removes leading and trailing characters of code 32 or below.
std::string Trim(const std::string& S);
// Absolute, normalised path; a relative name resolves against the current directory
// (and is returned as it is when there is none).
std::string ExpandFileName(const std::string& Name);
// The part after the last '/'.
std::string ExtractFileName(const std::string& Path);
// The folder part, without a trailing '/' except for the root itself.
std::string ExtractFileDir(const std::string& Path);

}  // namespace mirvanta

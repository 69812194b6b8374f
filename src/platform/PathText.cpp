/*
 * Text helpers for file names: trimming, making a name absolute with purely textual folding of "."
 * and "..", and splitting off the last component or its folder.
 */
#include "PathText.h"

#include <unistd.h>

#include <vector>

namespace mirvanta {

std::string Trim(const std::string& S) {
  std::size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= 32) --e;
  return S.substr(b, e - b);
}

std::string ExpandFileName(const std::string& Name) {
  std::string path = Name;
  if (path.empty() || path[0] != '/') {
    char* c = ::getcwd(nullptr, 0);
    // No current folder (it was deleted): the name stays relative rather than
    // becoming a name at the root.
    if (!c) return Name;
    std::string full = c;
    ::free(c);
    full += '/';
    path = full.append(path);
  }
  // Lexical normalisation only: "." and ".." are folded, links are left alone.
  std::vector<std::string> parts;
  std::size_t i = 0;
  // The bound includes path.size() so the last component is also taken; "/a/./b/../c/" yields the
  // parts a and c.
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (part == "..") {
      // A ".." at the root is dropped, so "/.." stays "/".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  if (out.empty()) out.push_back('/');
  // A trailing slash on the input is kept, so the example above gives "/a/c/".
  if (path.size() > 1 && path.back() == '/' && out != "/") out += "/";
  return out;
}

std::string ExtractFileName(const std::string& Path) {
  const auto slash = Path.rfind('/');
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string ExtractFileDir(const std::string& Path) {
  const auto slash = Path.rfind('/');
  // "a" has no folder, and "/a" has the root.
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return Path.substr(0, slash);
}

}  // namespace mirvanta

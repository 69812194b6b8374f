#pragma once
// The one temporary folder of the tests and the benchmarks; no test framework here, so
// that the benchmarks share it.
#include <string>

namespace mirvanta::test {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it, read-only
// folders a test made included. Its path is canonical, so that it compares equal to
// what the current directory resolves to. Throws when no folder can be made.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string operator/(const std::string& Name) const { return Path + "/" + Name; }

  std::string Path;
};

}  // namespace mirvanta::test

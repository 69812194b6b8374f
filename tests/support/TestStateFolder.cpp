// Every test program keeps its undo journals (and patched results) in a folder of its own, never in the
// user's: a test that leaves a pair loaded must not be offered for recovery later.
// Settings the program remembers go there too, never into the user's.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
struct StateFolder {
  std::string Path;
  StateFolder() {
    char name[] = "/tmp/mirvanta-test-state-XXXXXX";
    if (::mkdtemp(name)) {
      Path = name;
      ::setenv("XDG_STATE_HOME", name, 1);
      ::setenv("XDG_CONFIG_HOME", (Path + "/config").c_str(), 1);
      // Patched results too: never in the user's cache.
      ::setenv("XDG_CACHE_HOME", (Path + "/cache").c_str(), 1);
      // The interface language pinned to Russian whatever the developer's locale, leaving
      // the rest of it (numbers) as it is; LANGUAGE is read first.
      ::setenv("LANGUAGE", "ru", 1);
    }
  }
  ~StateFolder() {
    std::error_code ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
  }
} gStateFolder;
}  // namespace

// Every test program keeps its undo journals (and patched results) in a folder of its own, never in the
// user's: a test that leaves a pair loaded must not be offered for recovery later.
// Settings the program remembers go there too, never into the user's.
#include <stdlib.h>

#include "support/TempDir.h"

namespace {
struct StateFolder {
  mirvanta::test::TempDir Dir;
  StateFolder() {
    ::setenv("XDG_STATE_HOME", Dir.Path.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (Dir / "config").c_str(), 1);
    // Patched results too: never in the user's cache.
    ::setenv("XDG_CACHE_HOME", (Dir / "cache").c_str(), 1);
    // The interface language pinned to Russian whatever the developer's locale, leaving
    // the rest of it (numbers) as it is; LANGUAGE is read first.
    ::setenv("LANGUAGE", "ru", 1);
  }
} gStateFolder;
}  // namespace

#include "cli/StartWindow.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "cli/CliTexts.h"
#include "cli/Headless.h"

namespace mirvanta {

namespace {

// The folder this program was started from, whatever the current one is.
std::string OwnFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string self(path, static_cast<std::size_t>(n));
  const auto slash = self.rfind('/');
  return slash == std::string::npos ? "." : self.substr(0, slash);
}

}  // namespace

int StartWindow(char** Argv) {
  // Installed it is in the libexec folder; in the build, beside this program. Both are
  // found from this program's own path only, never through PATH.
  const std::string own = OwnFolder();
  const std::string candidates[] = {own + "/" MIRVANTA_WINDOW_FROM_BIN "/mirvanta-window",
                                    own + "/mirvanta-window"};
  // The one to name: the first that is there but would not start, else the last.
  std::string failed;
  int error = 0;
  for (const std::string& window : candidates) {
    ::execv(window.c_str(), Argv);
    if (error == 0 || error == ENOENT) {
      failed = window;
      error = errno;
    }
  }
  PrintError(texts::kNoWindowBefore + failed + texts::kNoWindowAfter + std::strerror(error));
  return kExitTrouble;
}

}  // namespace mirvanta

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
  const std::string window = OwnFolder() + "/mirvanta-window";
  ::execv(window.c_str(), Argv);
  PrintError(texts::kNoWindowBefore + window + texts::kNoWindowAfter + std::strerror(errno));
  return kExitTrouble;
}

}  // namespace mirvanta

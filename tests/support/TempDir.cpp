#include "TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace mirvanta::test {
namespace fs = std::filesystem;

namespace {
// A folder a test made unwritable or unreadable would keep its contents from removal.
void OpenUp(const fs::path& Folder) {
  std::error_code ec;
  fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add, ec);
  for (const auto& e : fs::directory_iterator(Folder, ec))
    if (e.is_directory(ec) && !e.is_symlink(ec)) OpenUp(e.path());
}
}  // namespace

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "mirvanta-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder: " + pattern);
  Path = fs::canonical(pattern).string();
}

TempDir::~TempDir() {
  std::error_code ec;
  OpenUp(Path);
  fs::remove_all(Path, ec);
}

}  // namespace mirvanta::test

/*
 * Writes a patch into a temporary file beside the destination, syncs it, and renames it over the
 * destination, so the name never holds a partly written patch. WritePatch streams the encoded
 * bytes through WriteAll into the temporary descriptor. Permissions are set before the sync. On
 * any exception the descriptor is closed if still open, the temporary is unlinked, and the
 * exception is rethrown.
 */
#include "PatchFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/EInOutError.h"
#include "platform/PathText.h"

namespace mirvanta {

namespace {
// A regular file already at Name lends its permission bits. Otherwise umask is set and at once
// restored, because the call that reads the mask also changes it.
mode_t NewFileMode(const std::string& Name) {
  struct stat St {};
  if (::lstat(Name.c_str(), &St) == 0 && S_ISREG(St.st_mode)) return St.st_mode & 07777;
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  return 0666 & ~Mask;
}

// write may take fewer bytes than asked, so this loops. EINTR retries, and a zero count is
// reported as a full disk.
void WriteAll(int Fd, const std::uint8_t* Data, std::size_t Count) {
  while (Count > 0) {
    const ssize_t N = ::write(Fd, Data, Count);
    if (N < 0) {
      if (errno == EINTR) continue;
      RaiseLastOSError(errno);
    }
    if (N == 0) throw EInOutError(kDiskFull);
    Data += N;
    Count -= static_cast<std::size_t>(N);
  }
}
}  // namespace

void WritePatchFile(const std::string& Name, PatchFormat Format, const PatchInput& Input) {
  std::string Temp = ExtractFileDir(Name);
  if (Temp.empty()) Temp.push_back('.');
  if (Temp.back() != '/') Temp += '/';
  Temp += ".mirvanta-patch-XXXXXX";
  int Fd = ::mkostemp(Temp.data(), O_CLOEXEC);
  if (Fd < 0) RaiseLastOSError(errno);
  try {
    WritePatch(Format, Input, [Fd](const std::uint8_t* Data, std::size_t Count) { WriteAll(Fd, Data, Count); });
    if (::fchmod(Fd, NewFileMode(Name)) != 0 || ::fdatasync(Fd) != 0) RaiseLastOSError(errno);
    // Fd is cleared before close, so that if close fails the catch block does not close the same
    // number a second time.
    const int Closing = Fd;
    Fd = -1;
    if (::close(Closing) != 0) RaiseLastOSError(errno);
    if (::rename(Temp.c_str(), Name.c_str()) != 0) RaiseLastOSError(errno);
  } catch (...) {
    if (Fd >= 0) ::close(Fd);
    ::unlink(Temp.c_str());
    throw;
  }
}

}  // namespace mirvanta

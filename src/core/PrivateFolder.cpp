/*
 * Finds the user's home and makes a folder that only the running account can reach.
 * MakePrivateFolder creates each missing folder on the path in turn, then opens the last one
 * without following a link. It narrows that folder to 0700 when it is ours but open to others, and
 * refuses it with the caller's texts when it is a link, not a folder, or owned by another user.
 */
#include "core/PrivateFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/CoreTexts.h"
#include "platform/EInOutError.h"

namespace mirvanta {

std::string AccountHome() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  // A HOME that is not absolute is ignored, and the password entry of the effective user is used
  // instead.
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return pw->pw_dir;
  return {};
}

void MakePrivateFolder(const std::string& Path, const FolderRefusal& Refusal) {
  // Stops at each '/' and at the end; at starts at 1, so the root is never made. For "/a/b" it
  // makes "/a" with 0755, then "/a/b" with 0700. EEXIST is accepted, so a folder that already
  // exists keeps its mode until the check below.
  for (std::size_t at = 1; at <= Path.size(); ++at) {
    if (at != Path.size() && Path[at] != '/') continue;
    const std::string part = Path.substr(0, at);
    if (::mkdir(part.c_str(), at == Path.size() ? 0700 : 0755) != 0 && errno != EEXIST)
      RaiseLastOSError(errno);
  }
  // Opened without following a link, so that the folder checked is the one narrowed.
  const int fd = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // Saved before lstat can overwrite errno.
    const int e = errno;
    struct stat st {};
    if (::lstat(Path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      throw EInOutError(kFileAccessDenied, texts::kForeignFolderBefore + Path + Refusal.Link);
    if (e == ENOTDIR) throw EInOutError(kFileAccessDenied, texts::kForeignFolderBefore + Path + Refusal.Foreign);
    RaiseLastOSError(e);
  }
  struct stat st {};
  const bool read = ::fstat(fd, &st) == 0;
  // Taken straight after fstat, before close can change errno.
  const int e = errno;
  // Only a folder of ours is narrowed, so a foreign one is left untouched; on a failed fchmod the
  // handle is closed before raising.
  if (read && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
    const int chmodError = errno;
    ::close(fd);
    RaiseLastOSError(chmodError);
  }
  ::close(fd);
  if (!read) RaiseLastOSError(e);
  if (st.st_uid != ::geteuid()) throw EInOutError(kFileAccessDenied, texts::kForeignFolderBefore + Path + Refusal.Foreign);
}

}  // namespace mirvanta

#include "ByteFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>

#include "EInOutError.h"

namespace mirvanta {

namespace {
// Set by a test's thread while the scan's threads read files: each caller keeps the hook
// it loaded alive until its call ends. The flag keeps the product's reads off the shared
// pointer's lock.
std::atomic<std::shared_ptr<const ByteFile::FaultHook>> gHook;
std::atomic<bool> gHooked{false};
}  // namespace

void ByteFile::SetFaultHook(FaultHook H) {
  const bool set = static_cast<bool>(H);
  gHook.store(set ? std::make_shared<const FaultHook>(std::move(H)) : nullptr);
  gHooked.store(set);
}

int ByteFile::Fault(Op O) const {
  if (!gHooked.load(std::memory_order_acquire)) return 0;
  const std::shared_ptr<const FaultHook> hook = gHook.load();
  return hook ? (*hook)(O, *this) : 0;
}

namespace {

// The kernel's pseudo-files look like regular files but are views of its state:
// "extending" or patching them would change the system, not a file.
bool IsKernelPseudoFile(int Fd) {
  struct statfs fs {};
  if (::fstatfs(Fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case SECURITYFS_MAGIC:
    case TRACEFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
    case PSTOREFS_MAGIC:
    case 0x62656570UL:  // configfs
      return true;
    default:
      return false;
  }
}

}  // namespace

ByteFile::~ByteFile() { CloseQuietly(); }

bool ByteFile::Open(const std::string& Path) { return OpenMode(Path, O_RDWR); }

bool ByteFile::OpenReadOnly(const std::string& Path) { return OpenMode(Path, O_RDONLY); }

bool ByteFile::OpenMode(const std::string& Path, int Flags) {
  CloseQuietly();
  Cursor = 0;
  // The system reads a name only up to a NUL byte: such a name would open another file.
  if (Path.find('\0') != std::string::npos) {
    OpenErrno = ENOENT;
    return false;
  }
  // Opening a device or a FIFO can itself act on it (wake the other end, arm a
  // watchdog), so only what looks like a regular file is opened.
  struct stat before {};
  if (::stat(Path.c_str(), &before) != 0) {
    OpenErrno = errno;
    return false;
  }
  if (!S_ISREG(before.st_mode)) {
    OpenErrno = EACCES;
    return false;
  }
  // O_NONBLOCK keeps a FIFO put in its place meanwhile from blocking the open; a
  // non-regular file is refused below.
  const int fd = ::open(Path.c_str(), Flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    OpenErrno = errno;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || IsKernelPseudoFile(fd)) {
    OpenErrno = EACCES;
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  Fd = fd;
  OpenErrno = 0;
  return true;
}

Pos ByteFile::Size() const {
  if (int e = Fault(Op::Size)) RaiseLastOSError(e);
  struct stat st {};
  if (::fstat(Fd, &st) != 0) RaiseLastOSError(errno);
  return st.st_size;
}

void ByteFile::Seek(Pos Position) {
  if (int e = Fault(Op::Seek)) RaiseLastOSError(e);
  if (Fd < 0) RaiseLastOSError(EBADF);
  if (Position < 0) RaiseLastOSError(EINVAL);
  Cursor = Position;
}

namespace {

// Moves Count bytes at Offset with pread or pwrite until done, the end of the
// file, or an error; returns how many moved.
template <class Io, class Ptr>
Pos TransferAll(Io Call, int Fd, Ptr Buffer, Pos Count, Pos Offset) {
  Pos done = 0;
  while (done < Count) {
    const ssize_t n = Call(Fd, Buffer + done, static_cast<size_t>(Count - done), Offset + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseLastOSError(errno);
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

}  // namespace

Pos ReadUpTo(int Fd, void* Out, Pos Count, Pos At) {
  return TransferAll(::pread, Fd, static_cast<char*>(Out), Count, At);
}

namespace {
thread_local Pos tReadPosition = -1;
}

Pos ByteFile::HookedReadPosition() { return tReadPosition; }

Pos ByteFile::ReadAt(void* Buffer, Pos Count, Pos Position) const {
  tReadPosition = Position;
  const int fault = Fault(Op::Read);
  tReadPosition = -1;
  if (fault > 0) RaiseLastOSError(fault);
  if (Fd < 0) RaiseLastOSError(EBADF);
  if (Position < 0) RaiseLastOSError(EINVAL);
  const Pos wanted = fault < 0 ? Count / 2 : Count;  // a negative fault: a short read
  return TransferAll(::pread, Fd, static_cast<char*>(Buffer), wanted, Position);
}

void ByteFile::ReadExact(void* Buffer, Pos Count) {
  const Pos done = ReadAt(Buffer, Count, Cursor);
  Cursor += done;
  if (done < Count) throw EInOutError(kReadBeyondEndOfFile);
}

void ByteFile::ReadExactAt(void* Buffer, Pos Count, Pos Position) const {
  if (ReadAt(Buffer, Count, Position) < Count) throw EInOutError(kReadBeyondEndOfFile);
}

void ByteFile::WriteExact(const void* Buffer, Pos Count) {
  const int fault = Fault(Op::Write);
  if (fault > 0) RaiseLastOSError(fault);
  if (Fd < 0) RaiseLastOSError(EBADF);
  const Pos wanted = fault < 0 ? Count / 2 : Count;  // a negative fault: a short write
  const Pos done = TransferAll(::pwrite, Fd, static_cast<const char*>(Buffer), wanted, Cursor);
  Cursor += done;
  if (done < Count) throw EInOutError(kDiskFull);
}

void ByteFile::Truncate() {
  if (int e = Fault(Op::Truncate)) RaiseLastOSError(e);
  if (Fd < 0) RaiseLastOSError(EBADF);
  while (::ftruncate(Fd, Cursor) != 0) {
    if (errno != EINTR) RaiseLastOSError(errno);
  }
}

void ByteFile::Sync() {
  if (int e = Fault(Op::Sync)) RaiseLastOSError(e);
  if (Fd < 0) RaiseLastOSError(EBADF);
  while (::fdatasync(Fd) != 0) {
    if (errno != EINTR) RaiseLastOSError(errno);
  }
}

namespace {
ByteFile::Identity IdentityOf(const struct stat& St) {
  return {static_cast<unsigned long long>(St.st_dev), static_cast<unsigned long long>(St.st_ino)};
}
}  // namespace

ByteFile::Identity ByteFile::Id() const {
  struct stat st {};
  if (Fd < 0 || ::fstat(Fd, &st) != 0) RaiseLastOSError(Fd < 0 ? EBADF : errno);
  return IdentityOf(st);
}

namespace {
struct flock WholeFile(short Type) {
  struct flock lock {};
  lock.l_type = Type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, wherever it goes
  return lock;
}
}  // namespace

bool ByteFile::Claim() {
  if (Fd < 0) return false;
  struct flock lock = WholeFile(F_WRLCK);
  while (::fcntl(Fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    return errno != EAGAIN && errno != EACCES;
  }
  return true;
}

bool ByteFile::ClaimedElsewhere() const {
  if (Fd < 0) return false;
  struct flock lock = WholeFile(F_WRLCK);
  while (::fcntl(Fd, F_OFD_GETLK, &lock) != 0) {
    if (errno != EINTR) return false;
  }
  return lock.l_type != F_UNLCK;
}

void SyncFolder(const std::string& Folder) {
  int fd;
  do fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) RaiseLastOSError(errno);
  int rc;
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  const int err = errno;
  ::close(fd);
  // Some file systems cannot sync a folder: they have nothing better to offer.
  if (rc != 0 && err != EINVAL) RaiseLastOSError(err);
}

bool IdentityAt(const std::string& Path, ByteFile::Identity& Out) {
  struct stat st {};
  if (Path.find('\0') != std::string::npos || ::stat(Path.c_str(), &st) != 0) return false;
  Out = IdentityOf(st);
  return true;
}

void ByteFile::Close() {
  if (int e = Fault(Op::Close)) RaiseLastOSError(e);
  if (Fd < 0) RaiseLastOSError(EBADF);
  const int fd = Fd;
  Fd = -1;
  if (::close(fd) != 0 && errno != EINTR) RaiseLastOSError(errno);
}

void ByteFile::CloseQuietly() noexcept {
  if (Fd >= 0) ::close(Fd);
  Fd = -1;
}

}  // namespace mirvanta

#pragma once
#include <functional>
#include <string>

#include "Types.h"

namespace mirvanta {

// An existing regular file opened for reading and writing, addressed by byte.
// Every failure after a successful Open throws EInOutError.
class ByteFile {
 public:
  enum class Op { Size, Seek, Read, Write, Truncate, Close, Sync };

  // Which file an open handle or a name stands for.
  struct Identity {
    unsigned long long Device = 0, Inode = 0;
    bool operator==(const Identity&) const = default;
  };

  ByteFile() = default;
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;
  ~ByteFile();

  // False (with the errno kept in LastOpenErrno) when the file is missing, cannot be
  // opened for writing, is not a regular file or is one of the kernel's pseudo-files
  // (/proc, /sys); never blocks on a FIFO.
  bool Open(const std::string& Path);
  // The same, for reading only: the headless commands never change a file.
  bool OpenReadOnly(const std::string& Path);
  bool IsOpen() const { return Fd >= 0; }
  int Handle() const { return Fd; }
  int LastOpenErrno() const { return OpenErrno; }

  Pos Size() const;
  void Seek(Pos Position);
  Pos Position() const { return Cursor; }
  // Reads or writes exactly Count bytes at the position and advances it; a short
  // read raises code 100, a short write code 101.
  void ReadExact(void* Buffer, Pos Count);
  // The same at Position, leaving the position alone: safe from several threads
  // at once on one open file.
  void ReadExactAt(void* Buffer, Pos Count, Pos Position) const;
  void WriteExact(const void* Buffer, Pos Count);
  // Sets the end of file at the position (extending with zero bytes).
  void Truncate();
  // Waits until the file's data is on the disk (fdatasync).
  void Sync();
  // The open file's device and inode.
  Identity Id() const;
  // Claims the file for this open handle (an open file description lock over the whole
  // file, held until the handle is closed), so that another instance, whatever its
  // journal folder, sees it taken. False when another handle holds it; a file system
  // without such locks grants every claim. Needs a handle open for writing.
  bool Claim();
  // True when another handle (of any process, this one included) holds a claim.
  bool ClaimedElsewhere() const;
  void Close();
  // Closes without reporting a failure.
  void CloseQuietly() noexcept;

  // Test seam: called before each operation, from any thread (it may be set while the
  // scan's threads read); a non-zero errno makes the operation fail with it (for
  // Read/Write, a negative value makes it short instead).
  using FaultHook = std::function<int(Op, const ByteFile&)>;
  static void SetFaultHook(FaultHook Hook);
  // Inside a hook called for ReadExactAt: the position being read.
  static Pos HookedReadPosition();

 private:
  int Fault(Op O) const;
  bool OpenMode(const std::string& Path, int Flags);
  // Reads up to Count bytes at Position; how many were read.
  Pos ReadAt(void* Buffer, Pos Count, Pos Position) const;

  int Fd = -1;
  int OpenErrno = 0;
  Pos Cursor = 0;
};

// The device and inode a name leads to now (following symlinks); false when
// nothing is there.
bool IdentityAt(const std::string& Path, ByteFile::Identity& Out);

// Makes the names in Folder (a file created, renamed or removed there) durable.
void SyncFolder(const std::string& Folder);

// Reads up to Count bytes at At from a descriptor, retrying interrupted and short
// reads until the end of the file; how many were read. Other failures throw
// EInOutError.
Pos ReadUpTo(int Fd, void* Out, Pos Count, Pos At);

}  // namespace mirvanta

/*
 * Replaces a file by writing a fresh temporary beside it, syncing it and renaming it over the
 * name. CheckReplaceTarget refuses a non-regular or kept target both before the question in
 * AskAndReplaceFile and again inside ReplaceFile. The optional fault hook is consulted before the
 * create, each write, the sync and the rename, and turns a returned errno into the same
 * EInOutError a real failure would raise.
 */
#include "SafeReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "EInOutError.h"
#include "WriteAll.h"

namespace mirvanta {

namespace {

ReplaceFaultHook& Hook() {
  static ReplaceFaultHook hook;
  return hook;
}

void Step(ReplaceStep S) {
  if (Hook())
    if (const int e = Hook()(S)) RaiseLastOSError(e);
}

std::string FolderOf(const std::string& Name) {
  const auto slash = Name.rfind('/');
  // A bare name lives in the current folder, so its temporary goes to ".".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : Name.substr(0, slash);
}

// A temporary file of its own in Folder; the name is fixed-length so that a long
// target name cannot make it too long.
int CreateTemporary(const std::string& Folder, std::string& Path) {
  static std::mt19937_64 random{std::random_device{}()};
  // O_EXCL guarantees a name nobody else has, and O_NOFOLLOW that a symlink placed there is not
  // followed; only a name clash leads to another of the 100 tries.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tail[40];
    std::snprintf(tail, sizeof tail, "/.mirvanta-%016llx.tmp",
                  static_cast<unsigned long long>(random()));
    // Avoids "//" when the folder is the root.
    Path = (Folder == "/" ? std::string() : Folder) + tail;
    const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) RaiseLastOSError(errno);
  }
  RaiseLastOSError(EEXIST);
}

void WriteStep(int Fd, const std::uint8_t* Data, std::size_t Size) {
  Step(ReplaceStep::Write);
  WriteAll(Fd, Data, Size);
}

}  // namespace

void SetReplaceFaultHook(ReplaceFaultHook H) { Hook() = std::move(H); }

EReplaceRefused::EReplaceRefused(ReplaceRefusal W, const std::string& N)
    : std::runtime_error(W == ReplaceRefusal::ProtectedFile ? "The name leads to a kept file"
                                                            : "Not a regular file"),
      Why(W),
      Name(N) {}

ReplaceTarget CheckReplaceTarget(const std::string& Name,
                                 const std::vector<ByteFile::Identity>& Keep) {
  ReplaceTarget t;
  struct stat link {};
  // lstat sees a symlink itself, so a dangling one still counts as existing; a name with an
  // embedded NUL is reported as absent.
  if (Name.find('\0') != std::string::npos || ::lstat(Name.c_str(), &link) != 0) return t;
  t.Exists = true;
  struct stat st {};
  if (::stat(Name.c_str(), &st) != 0) return t;  // a dangling symlink: replaced
  if (!S_ISREG(st.st_mode)) {
    t.Refusal = ReplaceRefusal::NotARegularFile;
    return t;
  }
  const ByteFile::Identity id{static_cast<unsigned long long>(st.st_dev),
                              static_cast<unsigned long long>(st.st_ino)};
  if (std::find(Keep.begin(), Keep.end(), id) != Keep.end())
    t.Refusal = ReplaceRefusal::ProtectedFile;
  return t;
}

void ReplaceFile(const std::string& Name, const std::vector<ByteFile::Identity>& Keep,
                 const std::function<void(const ContentSink&)>& Produce) {
  if (Name.empty() || Name.find('\0') != std::string::npos) throw EInOutError(kInvalidFilename);
  const ReplaceTarget target = CheckReplaceTarget(Name, Keep);
  if (target.Refusal != ReplaceRefusal::None) throw EReplaceRefused(target.Refusal, Name);
  // A regular file replaced keeps its permissions; a symlink's target is not ours.
  struct stat old {};
  // lstat, not stat: when Name is a symlink, the new file does not take its target's mode.
  const bool keepMode = ::lstat(Name.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  const std::string folder = FolderOf(Name);
  std::string temporary;
  Step(ReplaceStep::Create);
  int fd = CreateTemporary(folder, temporary);
  try {
    Produce([fd](const std::uint8_t* Data, std::size_t Size) { WriteStep(fd, Data, Size); });
    // Applied before fsync so the mode is made durable together with the content.
    if (keepMode && ::fchmod(fd, old.st_mode & 07777) != 0) RaiseLastOSError(errno);
    Step(ReplaceStep::Sync);
    while (::fsync(fd) != 0)
      if (errno != EINTR) RaiseLastOSError(errno);
    const int closing = fd;
    // Cleared before close so the handler below never closes the descriptor a second time.
    fd = -1;
    if (::close(closing) != 0 && errno != EINTR) RaiseLastOSError(errno);
    Step(ReplaceStep::Rename);
    // rename replaces Name in one step; until then the old file is untouched, which is why a
    // failure only needs the temporary removed.
    if (::rename(temporary.c_str(), Name.c_str()) != 0) RaiseLastOSError(errno);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  // The rename is on disk only once the folder is synced; the file is whole either
  // way, so a folder that cannot be synced is not reported.
  try {
    SyncFolder(folder);
  } catch (const EInOutError&) {
  }
}

bool AskAndReplaceFile(Prompts& P, const std::string& Name,
                       const std::vector<ByteFile::Identity>& Keep, const std::string& Question,
                       const std::function<std::string(ReplaceRefusal)>& RefusalText,
                       const std::function<void(const ContentSink&)>& Produce) {
  const ReplaceTarget target = CheckReplaceTarget(Name, Keep);
  if (target.Refusal != ReplaceRefusal::None) {
    P.ShowMessage(RefusalText(target.Refusal));
    return false;
  }
  // Only an existing name is asked about; any answer but OK writes nothing.
  if (target.Exists && P.MessageDlg(Question, TMsgDlgButtons::OkCancel) != mrOk) return false;
  try {
    ReplaceFile(Name, Keep, Produce);
  } catch (const EReplaceRefused& e) {
    P.ShowMessage(RefusalText(e.Why));
    return false;
  }
  return true;
}

}  // namespace mirvanta

#include "EInOutError.h"

#include <cerrno>

namespace mirvanta {

std::string InOutErrorText(int ErrorCode) {
  switch (ErrorCode) {
    case kFileNotFound: return "File not found";
    case kInvalidFilename: return "Invalid filename";
    case kTooManyOpenFiles: return "Too many open files";
    case kFileAccessDenied: return "File access denied";
    case kReadBeyondEndOfFile: return "Read beyond end of file";
    case kDiskFull: return "Disk full";
    case kInvalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(ErrorCode);
  }
}

EInOutError::EInOutError(int Code) : std::runtime_error(InOutErrorText(Code)), ErrorCode(Code) {}

EInOutError::EInOutError(int Code, const std::string& Text) : std::runtime_error(Text), ErrorCode(Code) {}

int ErrnoToInOutCode(int Errno) {
  switch (Errno) {
    case ENOENT: return kFileNotFound;
    case ENAMETOOLONG: return kInvalidFilename;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS: return kFileAccessDenied;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    default: return Errno;
  }
}

void RaiseLastOSError(int Errno) {
  const int code = ErrnoToInOutCode(Errno);
  // An unmapped system number that happens to equal a code with a text of its own
  // (EIO is 5) must not read as that code's text.
  if (code == Errno && Errno != ENOENT) throw EInOutError(code, "I/O error " + std::to_string(code));
  throw EInOutError(code);
}

}  // namespace mirvanta

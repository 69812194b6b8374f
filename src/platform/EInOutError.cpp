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

void RaiseLastOSError(int Errno) { throw EInOutError(ErrnoToInOutCode(Errno)); }

}  // namespace mirvanta

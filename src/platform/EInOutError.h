#pragma once
#include <stdexcept>
#include <string>

namespace mirvanta {

// Error codes with a text of their own; any other code reads "I/O error %d".
enum : int {
  kFileNotFound = 2,
  kInvalidFilename = 3,
  kTooManyOpenFiles = 4,
  kFileAccessDenied = 5,
  kReadBeyondEndOfFile = 100,  // also every short read
  kDiskFull = 101,             // also every short write
  kInvalidNumericInput = 106,
};

// A failed file operation. what() is the text by code, without a full stop.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int ErrorCode);
  EInOutError(int ErrorCode, const std::string& Text);
  int ErrorCode;
};

std::string InOutErrorText(int ErrorCode);

// The error code for a failed system call's errno.
int ErrnoToInOutCode(int Errno);

// Throws EInOutError for the errno of a failed system call.
[[noreturn]] void RaiseLastOSError(int Errno);

}  // namespace mirvanta

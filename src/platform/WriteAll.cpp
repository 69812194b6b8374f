#include "platform/WriteAll.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/EInOutError.h"

namespace mirvanta {

void WriteAll(int Fd, const void* Data, std::size_t Size) {
  const auto* at = static_cast<const std::uint8_t*>(Data);
  while (Size > 0) {
    const ssize_t n = ::write(Fd, at, Size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseLastOSError(errno);
    // Nothing taken and no error: asking again would take nothing again.
    if (n == 0) throw EInOutError(kDiskFull);
    at += n;
    Size -= static_cast<std::size_t>(n);
  }
}

}  // namespace mirvanta

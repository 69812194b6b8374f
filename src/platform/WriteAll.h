#pragma once
// Writing a whole buffer to a descriptor (a pipe, a terminal, a file).
#include <cstddef>

namespace mirvanta {

// Writes Size bytes of Data to Fd, again after a signal and after a short write.
// Throws EInOutError: the system's error, or kDiskFull when write() takes nothing.
void WriteAll(int Fd, const void* Data, std::size_t Size);

}  // namespace mirvanta

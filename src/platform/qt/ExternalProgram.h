#pragma once
#include <string>

namespace mirvanta {

// Starts Program as a separate process with Argument as its one argument (no shell,
// nothing quoted or split), in the current folder, and does not wait for it. Both
// names pass as their exact bytes, whatever their encoding.
// False when it cannot be started, with the reason as an errno in *Error when given.
bool StartExternalProgram(const std::string& Program, const std::string& Argument,
                          int* Error = nullptr);

}  // namespace mirvanta

#include "ExternalProgram.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace mirvanta {

// Started with posix_spawn rather than QProcess: QProcess takes the program and its
// argument as QStrings, and a name whose bytes are not UTF-8 would reach the program
// with U+FFFD in their place. Here both pass as the exact bytes of the names.
bool StartExternalProgram(const std::string& Program, const std::string& Argument, int* Error) {
  const auto fail = [Error](int E) {
    if (Error) *Error = E;
    return false;
  };
  if (Program.empty()) return fail(ENOENT);
  if (Program.find('\0') != std::string::npos || Argument.find('\0') != std::string::npos)
    return fail(EINVAL);

  posix_spawnattr_t attributes;
  if (int e = ::posix_spawnattr_init(&attributes); e != 0) return fail(e);
  // A session of its own (it outlives us and our terminal's Ctrl+C), with the signals
  // as a freshly started program has them.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  ::posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string program = Program, argument = Argument;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  // posix_spawnp looks a name without a slash up in PATH, as QProcess did, and
  // reports a program that cannot be executed as a failure.
  const int failed = ::posix_spawnp(&child, program.c_str(), nullptr, &attributes, argv, environ);
  ::posix_spawnattr_destroy(&attributes);
  if (failed != 0) return fail(failed);
  // Nothing waits for the program; this thread only collects its exit status, so
  // that no zombie is left behind.
  std::thread([child] {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace mirvanta

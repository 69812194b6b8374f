// Runs a program and tells its peak resident memory, its own alone: started from this
// small process, it does not inherit the figure of a large test that starts it.
// Usage: peak_rss PROGRAM [ARG...]; the program's streams pass through, then a last
// line "peak-rss BYTES" goes to standard error; the exit status is the program's.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

int main(int Argc, char** Argv) {
  if (Argc < 2) return 127;
  pid_t Pid = 0;
  if (::posix_spawn(&Pid, Argv[1], nullptr, nullptr, Argv + 1, environ) != 0) return 127;
  int Status = 0;
  rusage Usage{};
  while (::wait4(Pid, &Status, 0, &Usage) < 0 && errno == EINTR) {
  }
  std::fprintf(stderr, "peak-rss %lld\n", static_cast<long long>(Usage.ru_maxrss) * 1024);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

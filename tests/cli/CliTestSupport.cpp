/*
 * Starts the built program as a child process, optionally behind a peak-memory wrapper, and
 * returns its exit status and output. The child gets the test's environment minus the display
 * variables, and its standard output and error come back through two pipes that are drained
 * together until both close. The other helpers support checks around such runs. They read and
 * write whole files, capture a file's bytes and modification time so a test can compare before and
 * after, and wait on inotify and a process descriptor until a condition holds or a timeout passes.
 */
#include "CliTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// The process environment, copied below so the child inherits everything except the display
// variables.
extern char** environ;

namespace mirvanta::test {

namespace {

// Runs Arguments (the program first) as RunMirvanta says.
RunResult RunProgram(std::vector<std::string> args, const std::string& Folder, int Stdout) {
  // Without these variables the child cannot reach a display, so it behaves as when run from a
  // plain shell. The strings live in env, and envp points into their buffers, so env must not
  // change until the spawn is done.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
        entry.starts_with("QT_QPA_PLATFORM="))
      continue;
    env.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // O_CLOEXEC keeps the original pipe ends out of the child; it holds only the copies placed on
  // its standard descriptors, so closing those yields end of file here.
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {};
  }
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  // The three choices for the child's standard output: closed, the caller's descriptor, or the
  // pipe. With a caller's descriptor, nothing in the child holds out[1], so Out stays empty.
  if (Stdout == kClosedStdout)
    ::posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  else
    ::posix_spawn_file_actions_adddup2(&actions, Stdout >= 0 ? Stdout : out[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  ::posix_spawn_file_actions_addchdir_np(&actions, Folder.c_str());
  // SIGPIPE as a shell gives it, whatever the test runner does with it.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  // Resetting SIGPIPE to its default means a write to a closed pipe ends the child, as a shell
  // would allow, even when the test runner ignores that signal.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be a path. It returns an error number rather
  // than setting errno.
  const int failed = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  // The parent's write ends were closed just above. Each read end therefore reaches end of file
  // once the child's copies close; otherwise the loop below would never end.
  RunResult r;
  if (failed != 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(failed);
    ::close(out[0]);
    ::close(err[0]);
    return r;
  }
  // Both streams at once, so that a full pipe on one cannot stall the program.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  // Index i of fds feeds into[i]: 0 is standard output, 1 is standard error.
  std::string* into[2] = {&r.Out, &r.Err};
  int open = 2;
  while (open > 0) {
    // An interrupted poll is retried; any other failure stops reading and keeps the output
    // gathered so far.
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // POLLHUP and POLLERR are included so that a closed pipe is still read, returns 0 and is
      // retired. Poll ignores entries already set to -1.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Exactly one of the two is meaningful. A child killed by SIGPIPE gives Exit -1 and Signal
  // SIGPIPE; a normal exit 3 gives Exit 3 and Signal 0.
  r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return r;
}

}  // namespace

RunResult RunMirvanta(const std::vector<std::string>& Arguments, const std::string& Folder,
                      int Stdout) {
  // The program path comes from the build as MIRVANTA_BINARY and becomes argv[0].
  std::vector<std::string> args{MIRVANTA_BINARY};
  args.insert(args.end(), Arguments.begin(), Arguments.end());
  return RunProgram(std::move(args), Folder, Stdout);
}

RunResult RunMirvantaMeasured(const std::vector<std::string>& Arguments, const std::string& Folder) {
  // The wrapper runs first with the program and its arguments after it, so the program's own peak
  // is reported on standard error.
  std::vector<std::string> args{PEAK_RSS_BINARY, MIRVANTA_BINARY};
  args.insert(args.end(), Arguments.begin(), Arguments.end());
  RunResult r = RunProgram(std::move(args), Folder, -1);
  // rfind finds the last marker, so earlier lines the program wrote to standard error stay intact.
  // 9 is the length of "peak-rss ". stoull reads the digits up to the newline, and the erase drops
  // the marker line so Err holds only the program's output.
  const std::size_t line = r.Err.rfind("peak-rss ");
  if (line == std::string::npos) {
    ADD_FAILURE() << "no peak measured: " << r.Err;
    return r;
  }
  r.PeakBytes = std::stoull(r.Err.substr(line + 9));
  r.Err.erase(line);
  return r;
}

void WriteBytes(const std::string& Path, const Bytes& Data) {
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
}

// Reads every byte in binary mode; a missing file gives an empty result.
Bytes ReadBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// lstat does not follow links, so a dangling symbolic link still counts as existing.
bool Exists(const std::string& Path) {
  struct stat st {};
  return ::lstat(Path.c_str(), &st) == 0;
}

Snapshot Take(const std::string& Path) {
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0) ADD_FAILURE() << "no file " << Path;
  // stat follows links. On failure st stays zeroed, so the snapshot has MtimeNs 0 alongside
  // whatever bytes could be read.
  return {ReadBytes(Path), std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

bool WaitUntil(const std::function<bool()>& Condition, std::chrono::milliseconds Timeout,
               const std::vector<std::string>& Watched, pid_t Pid) {
  // The watches come first, so that nothing happens unseen between a look and the wait.
  const int notify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  // Called through syscall rather than a wrapper. The descriptor becomes readable when the process
  // exits.
  const int process = Pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, Pid, 0)) : -1;
  std::vector<pollfd> fds;
  // Only descriptors that opened are polled; with none, poll simply sleeps for the time left.
  if (notify >= 0) fds.push_back({notify, POLLIN, 0});
  if (process >= 0) fds.push_back({process, POLLIN, 0});
  for (const std::string& Path : Watched)
    if (notify < 0 || ::inotify_add_watch(notify, Path.c_str(), IN_ALL_EVENTS) < 0)
      ADD_FAILURE() << "cannot watch " << Path << ": " << std::strerror(errno);
  const auto Deadline = std::chrono::steady_clock::now() + Timeout;
  // Checked only after the watches exist, so a change between this check and the poll still wakes
  // the poll.
  bool held = Condition();
  while (!held) {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
    // Once the deadline passes or poll times out, one last check decides the result. A poll error
    // falls through to a fresh check instead.
    if (Left.count() <= 0 || ::poll(fds.data(), fds.size(), static_cast<int>(Left.count())) == 0) {
      held = Condition();
      break;
    }
    // The nonblocking inotify descriptor is drained so the same events do not wake the next poll
    // at once.
    alignas(inotify_event) char events[4096];
    if (notify >= 0)
      while (::read(notify, events, sizeof events) > 0) {
      }
    held = Condition();
  }
  if (process >= 0) ::close(process);
  if (notify >= 0) ::close(notify);
  return held;
}

}  // namespace mirvanta::test

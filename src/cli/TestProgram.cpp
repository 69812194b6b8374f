#include "cli/TestProgram.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/Termination.h"

extern char** environ;

namespace mirvanta {

namespace {

using Clock = std::chrono::steady_clock;

// The running test program's process group, for the signal handlers; 0 when none.
std::atomic<pid_t> gChildGroup{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

// SIGPIPE is ignored by us only, not by whoever started us: the test program gets
// it back as a freshly started program has it.
bool gIgnoringSigpipe = false;

// How long an ended group gets between SIGTERM and SIGKILL.
constexpr auto kGrace = std::chrono::seconds(2);

extern "C" void OnTerminationSignal(int) {
  const int saved = errno;
  RequestTermination();
  const pid_t group = gChildGroup.load();
  if (group > 0) ::kill(-group, SIGTERM);
  errno = saved;
}

// Our children other than a test program being waited for: what a test program started
// in a session of its own (a daemon leaves its group that way) comes to us, its
// subreaper, once its parent has ended.
std::vector<pid_t> StrayChildren() {
  std::vector<pid_t> found;
  const pid_t self = ::getpid();
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || pid <= 0) continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    std::FILE* stat = std::fopen(path, "r");
    if (!stat) continue;
    char text[512];
    const std::size_t n = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    text[n] = '\0';
    // "pid (name) state ppid ...": the name may hold anything, so from its last ')'.
    const char* close = std::strrchr(text, ')');
    char state = 0;
    long parent = 0;
    if (close && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
      found.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(proc);
  return found;
}

// Ends them, and what comes to us as each of them ends.
void EndStrayChildren() {
  for (int round = 0; round < 100; ++round) {
    const std::vector<pid_t> strays = StrayChildren();
    if (strays.empty()) return;
    for (pid_t pid : strays) ::kill(pid, SIGKILL);  // ours and not reaped: no other's pid
    for (pid_t pid : strays)
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
  }
}

int OpenPidFd(pid_t Pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, Pid, 0));
#else
  (void)Pid;
  return -1;
#endif
}

// True once the child has ended (or cannot be waited for: WaitError set); it stays a
// zombie, not reaped, so its process group cannot be taken by another program while
// we may still signal it.
bool Ended(pid_t Pid, int& WaitError) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(Pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno == EINTR) continue;
    WaitError = errno;
    return true;
  }
  return info.si_pid == Pid;
}

// Waits for the child to end, for a signal, or for At, whichever comes first.
void WaitSome(int PidFd, Clock::time_point At) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(At - Clock::now());
  // A signal that lands between the caller's check and the wait is noticed within this.
  const int ms = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 200));
  if (PidFd >= 0) {
    pollfd p{PidFd, POLLIN, 0};
    ::poll(&p, 1, ms);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 20)));
  }
}

}  // namespace

TestRunResult RunTestProgram(const std::vector<std::string>& Argv, double TimeoutSeconds) {
  std::vector<std::string> args = Argv;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  if (int e = ::posix_spawnattr_init(&attributes); e != 0) return {TestRunResult::End::StartFailed, e};
  if (int e = ::posix_spawn_file_actions_init(&actions); e != 0) {
    ::posix_spawnattr_destroy(&attributes);
    return {TestRunResult::End::StartFailed, e};
  }
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  if (gIgnoringSigpipe) sigaddset(&defaults, SIGPIPE);
  // A setup call that fails would start the program other than asked (in our group, or
  // reading the terminal): it is not started at all.
  int setup = 0;
  const auto check = [&setup](int e) {
    if (setup == 0) setup = e;
  };
  check(::posix_spawnattr_setsigmask(&attributes, &none));
  check(::posix_spawnattr_setsigdefault(&attributes, &defaults));
  check(::posix_spawnattr_setpgroup(&attributes, 0));
  check(::posix_spawnattr_setflags(&attributes,
                                   POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
  // In a group of its own it is in the terminal's background: reading the terminal would
  // stop it, so it reads nothing. Its output goes to our standard error.
  check(::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
  check(::posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO));
  if (setup != 0) {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    return {TestRunResult::End::StartFailed, setup};
  }

  pid_t child = 0;
  const int failed = ::posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  if (failed != 0) return {TestRunResult::End::StartFailed, failed};

  gChildGroup.store(child);
  const int pidFd = OpenPidFd(child);
  const auto start = Clock::now();
  const bool limited = TimeoutSeconds > 0;
  const auto deadline =
      limited ? start + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(std::min(TimeoutSeconds, 1e9)))
              : Clock::time_point::max();
  bool timedOut = false, interrupted = false;
  Clock::time_point killAt = Clock::time_point::max();
  int waitError = 0;
  while (!Ended(child, waitError)) {
    const auto now = Clock::now();
    if (!interrupted && TerminationRequested()) {
      interrupted = true;
      ::kill(-child, SIGTERM);
      killAt = std::min(killAt, now + kGrace);
    }
    if (!timedOut && !interrupted && now >= deadline) {
      timedOut = true;
      ::kill(-child, SIGTERM);
      killAt = std::min(killAt, now + kGrace);
    }
    if (now >= killAt) {
      ::kill(-child, SIGKILL);
      killAt = Clock::time_point::max();
    }
    WaitSome(pidFd, std::min(deadline, killAt));
  }
  // Whatever it left running in its group goes with it, after every run: a child left
  // behind could change file 1 while the next subset is written or after the put-back.
  // The program itself is not reaped yet, so the group cannot belong to another.
  ::kill(-child, SIGKILL);
  gChildGroup.store(0);
  int status = 0;
  while (waitError == 0 && ::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) waitError = errno;
  }
  if (pidFd >= 0) ::close(pidFd);
  EndStrayChildren();

  if (interrupted || TerminationRequested()) return {TestRunResult::End::Interrupted, 0};
  if (timedOut) return {TestRunResult::End::TimedOut, 0};
  if (waitError != 0) return {TestRunResult::End::WaitFailed, waitError};
  if (WIFSIGNALED(status)) return {TestRunResult::End::Signaled, WTERMSIG(status)};
  return {TestRunResult::End::Exited, WEXITSTATUS(status)};
}

namespace {

// The signals handled while a search runs: those whose default action ends the
// process, less SIGKILL and SIGSTOP (not catchable) and the faults of our own code
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP), after which nothing can
// be trusted to go on; SIGPIPE and SIGCHLD get their own handling.
std::vector<int> HandledSignals() {
  std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGPIPE,
                              SIGCHLD};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signals.push_back(s);
  return signals;
}

}  // namespace

TerminationHandlers::TerminationHandlers() {
  // A test program's descendants that leave its group come to us, to be ended.
  Subreaper = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
  for (const int signal : HandledSignals()) {
    Saved saved{signal, {}};
    if (::sigaction(signal, nullptr, &saved.Old) != 0) continue;
    struct sigaction now {};
    sigemptyset(&now.sa_mask);
    now.sa_flags = 0;  // no SA_RESTART: a wait is cut short and the request seen at once
    if (signal == SIGCHLD)
      now.sa_handler = SIG_DFL;  // an exit status is only there to collect while not ignored
    else if (saved.Old.sa_handler == SIG_IGN)
      continue;  // a signal ignored by whoever started us (nohup) stays ignored
    else
      now.sa_handler = signal == SIGPIPE ? SIG_IGN : OnTerminationSignal;
    if (::sigaction(signal, &now, nullptr) != 0) continue;
    Changed.push_back(saved);
    if (signal == SIGPIPE) gIgnoringSigpipe = true;
  }
}

TerminationHandlers::~TerminationHandlers() {
  for (const Saved& saved : Changed) ::sigaction(saved.Signal, &saved.Old, nullptr);
  gIgnoringSigpipe = false;
  if (Subreaper) ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace mirvanta

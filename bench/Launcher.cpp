/*
 * Runs command lines as child processes, all at once, and reports the wall time and the largest
 * peak resident memory among them. StartLauncher forks a helper process early. After that,
 * RunAtOnce serializes the lines over one pipe as 64-bit counts and lengths followed by the bytes.
 * The helper's ServeLines rebuilds the lines, calls SpawnAndWait, and writes the Finished struct
 * back as raw bytes over the other pipe. When no helper is running, RunAtOnce calls SpawnAndWait
 * in this process instead. Requests and answers strictly alternate, one Finished per request.
 */
#include "Launcher.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

// Passed to posix_spawnp, so the children get the environment of the process that starts them.
extern "C" char** environ;

namespace mirvanta::bench {

namespace {
double Seconds(std::chrono::steady_clock::duration D) {
  return std::chrono::duration<double>(D).count();
}
}  // namespace


// Starts the programs of each line at once (stdout to /dev/null) and waits for all:
// the wall time, and the largest peak resident memory among them.
Finished SpawnAndWait(const std::vector<std::vector<std::string>>& Lines) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stdout is redirected; stdin and stderr are inherited from the starting process.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<pid_t> started;
  for (const auto& line : Lines) {
    std::vector<char*> argv;
    for (const std::string& a : line) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    // A line whose program cannot be started is skipped without notice: it is not waited for and
    // adds nothing to PeakBytes.
    if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) started.push_back(pid);
  }
  Finished f;
  for (pid_t pid : started) {
    int status;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    // On Linux ru_maxrss is in kilobytes, so 2048 becomes 2 MiB; the result is the maximum over
    // the children, not their sum.
    f.PeakBytes = std::max(f.PeakBytes, static_cast<std::uint64_t>(usage.ru_maxrss) * 1024);
  }
  // The time runs from before the first spawn until the last child is reaped.
  f.Seconds = Seconds(std::chrono::steady_clock::now() - t0);
  posix_spawn_file_actions_destroy(&actions);
  return f;
}

// A started program's peak memory counts that of the process it was started from
// (the kernel carries it over the exec), so the programs are started by a small
// process forked before any benchmark grows this one; lines go to it through a pipe.
struct Launcher {
  // -1 means no launcher is running, and RunAtOnce spawns directly.
  int Requests = -1, Answers = -1;
} gLauncher;

// Aborts on any failed or zero-length write, because a half-sent request would leave the two
// processes out of step.
void WriteWhole(int Fd, const void* Data, std::size_t Count) {
  const auto* p = static_cast<const char*>(Data);
  while (Count > 0) {
    const ssize_t n = ::write(Fd, p, Count);
    if (n <= 0) std::abort();
    p += n;
    Count -= static_cast<std::size_t>(n);
  }
}

// Returns false on end of file or error; ServeLines uses this at the line count to notice that the
// parent closed the pipe.
bool ReadWhole(int Fd, void* Data, std::size_t Count) {
  auto* p = static_cast<char*>(Data);
  while (Count > 0) {
    const ssize_t n = ::read(Fd, p, Count);
    if (n <= 0) return false;
    p += n;
    Count -= static_cast<std::size_t>(n);
  }
  return true;
}

void WriteNumber(int Fd, std::uint64_t N) { WriteWhole(Fd, &N, sizeof N); }

void ServeLines(int Requests, int Answers) {
  for (;;) {
    std::uint64_t lines = 0;
    // Only this read is checked: end of file here ends the helper.
    if (!ReadWhole(Requests, &lines, sizeof lines)) return;
    std::vector<std::vector<std::string>> all(lines);
    for (auto& line : all) {
      std::uint64_t words = 0;
      ReadWhole(Requests, &words, sizeof words);
      line.resize(words);
      for (std::string& w : line) {
        std::uint64_t size = 0;
        ReadWhole(Requests, &size, sizeof size);
        w.resize(size);
        ReadWhole(Requests, w.data(), size);
      }
    }
    const Finished f = SpawnAndWait(all);
    // Sent as raw bytes; the forked helper shares this program's layout of Finished.
    WriteWhole(Answers, &f, sizeof f);
  }
}

void StartLauncher() {
  int toLauncher[2], fromLauncher[2];
  if (::pipe(toLauncher) != 0 || ::pipe(fromLauncher) != 0) return;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(toLauncher[1]);
    ::close(fromLauncher[0]);
    // The child only serves; _exit then skips the exit handlers and destructors of its forked copy
    // of this process.
    ServeLines(toLauncher[0], fromLauncher[1]);
    ::_exit(0);
  }
  ::close(toLauncher[0]);
  ::close(fromLauncher[1]);
  // When fork fails, gLauncher stays at -1. Otherwise close-on-exec on the parent's ends keeps
  // programs this process execs from holding the pipes open.
  if (pid < 0) return;
  ::fcntl(toLauncher[1], F_SETFD, FD_CLOEXEC);
  ::fcntl(fromLauncher[0], F_SETFD, FD_CLOEXEC);
  gLauncher = {toLauncher[1], fromLauncher[0]};
}

Finished RunAtOnce(const std::vector<std::vector<std::string>>& Lines) {
  if (gLauncher.Requests < 0) return SpawnAndWait(Lines);
  // Request format: the number of lines, then for each line its number of words, then for each
  // word its length and bytes.
  WriteNumber(gLauncher.Requests, Lines.size());
  for (const auto& line : Lines) {
    WriteNumber(gLauncher.Requests, line.size());
    for (const std::string& w : line) {
      WriteNumber(gLauncher.Requests, w.size());
      WriteWhole(gLauncher.Requests, w.data(), w.size());
    }
  }
  Finished f;
  // Blocks until the helper has waited for every program; aborts if the helper is gone.
  if (!ReadWhole(gLauncher.Answers, &f, sizeof f)) std::abort();
  return f;
}


int RunBenchmarksWithLauncher(int argc, char** argv) {
  StartLauncher();  // before anything grows this process
  benchmark::Initialize(&argc, argv);
  // Runs after Initialize has removed the flags it knows, so only leftover arguments count as
  // unrecognized.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace mirvanta::bench

#pragma once
// The test program of --bisect: started with no shell, in a process group of its own
// (so that everything it started ends with it), and waited for.
#include <signal.h>

#include <string>
#include <vector>

namespace mirvanta {

struct TestRunResult {
  enum class End {
    Exited,       // Value: the exit status
    Signaled,     // Value: the signal that ended it
    TimedOut,     // ran longer than the limit; its group was ended
    Interrupted,  // termination was requested meanwhile; its group was ended
    StartFailed,  // Value: the errno
    WaitFailed,   // Value: the errno; its exit status is lost
  };
  End How = End::Exited;
  int Value = 0;
};

// Runs Argv[0] (looked up in PATH when it has no slash) with Argv[1..] as its exact
// bytes, in the current folder; its standard input is /dev/null and its standard
// output goes to our standard error, so that our standard output carries only the
// result. TimeoutSeconds <= 0: no limit.
TestRunResult RunTestProgram(const std::vector<std::string>& Argv, double TimeoutSeconds);

// While alive: every catchable signal whose default would end us (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, the real-time ones...; not the faults
// of our own code such as SIGSEGV) requests termination and ends the running test
// program's group, unless it was ignored when this was made; SIGPIPE is ignored, so
// that a closed output cannot end us before file 1 is put back; SIGCHLD is not
// ignored, so that exit statuses can be collected. The old handlers come back at the
// end. We are also the subreaper of the test programs' descendants, so that none
// escapes its run.
class TerminationHandlers {
 public:
  TerminationHandlers();
  ~TerminationHandlers();
  TerminationHandlers(const TerminationHandlers&) = delete;
  TerminationHandlers& operator=(const TerminationHandlers&) = delete;

 private:
  struct Saved {
    int Signal;
    struct sigaction Old;
  };
  std::vector<Saved> Changed;
  bool Subreaper = false;
};

}  // namespace mirvanta

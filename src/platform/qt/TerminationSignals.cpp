/*
 * Hands SIGTERM, SIGHUP and SIGINT to the Qt event loop through a pipe. The handler only notes the
 * request, keeps the signal number and writes it as one byte. A notifier on the pipe's read end
 * reads that byte and exits the loop with 128 plus it. A second call finds the pipe open and does
 * nothing.
 */
#include "platform/qt/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

#include "platform/Termination.h"

namespace mirvanta {

namespace {
int gPipe[2] = {-1, -1};
volatile sig_atomic_t gSignal = 0;

void OnSignal(int Signal) {
  RequestTermination();
  gSignal = Signal;
  const unsigned char code = static_cast<unsigned char>(Signal);
  // The handler may interrupt code between a failing call and its errno check, so errno from write
  // must not leak into that code.
  const int saved = errno;
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &code, 1);
  errno = saved;
}
}  // namespace

int CaughtTerminationSignal() { return gSignal; }

void CatchTerminationSignals(QCoreApplication& App) {
  if (gPipe[0] >= 0 || ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, &App);
  QObject::connect(notifier, &QSocketNotifier::activated, &App, [] {
    unsigned char code = 0;
    if (::read(gPipe[0], &code, 1) == 1) QCoreApplication::exit(128 + code);
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGHUP, SIGINT}) {
    // A signal ignored at start (nohup, a background job) stays ignored.
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

}  // namespace mirvanta

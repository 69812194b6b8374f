#include "Application.h"

#include <csignal>

#include "platform/qt/Guarded.h"

namespace mirvanta {

Application::Application(int& Argc, char** Argv) : QApplication(Argc, Argv) {
  // Only the name: a display name would be appended to every window caption.
  setApplicationName(QStringLiteral("Mirvanta"));
  setDesktopFileName(QStringLiteral("mirvanta"));
  // Past a file-size limit the system would end the program with a signal; with
  // it ignored the write fails and reaches the error box like any other.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool Application::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (...) {
    ReportException(std::current_exception());
    return false;
  }
}

}  // namespace mirvanta

#include "Application.h"

#include "platform/qt/Guarded.h"

namespace mirvanta {

Application::Application(int& Argc, char** Argv) : QApplication(Argc, Argv) {
  // Only the name: a display name would be appended to every window caption.
  setApplicationName(QStringLiteral("Mirvanta"));
  setDesktopFileName(QStringLiteral("mirvanta"));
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

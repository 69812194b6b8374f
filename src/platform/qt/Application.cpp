#include "Application.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <csignal>

#include "platform/qt/Guarded.h"

namespace mirvanta {

Application::Application(int& Argc, char** Argv) : QApplication(Argc, Argv) {
  // Only the name: a display name would be appended to every window caption.
  setApplicationName(QStringLiteral("Mirvanta"));
  setDesktopFileName(QStringLiteral("mirvanta"));
  UseLanguage(CurrentLanguage());
  // Past a file-size limit the system would end the program with a signal; with
  // it ignored the write fails and reaches the error box like any other.
  std::signal(SIGXFSZ, SIG_IGN);
}

void UseLanguage(Language L) {
  SetLanguage(L);
  static QTranslator* Installed = nullptr;
  if (Installed) {
    QCoreApplication::removeTranslator(Installed);
    delete Installed;
    Installed = nullptr;
  }
  // Qt's own dialogs (the file dialogs) speak Russian like the program; message
  // boxes name their buttons themselves (see QtPrompts).
  auto* T = new QTranslator;
  const bool Loaded =
      L == Language::Russian
          ? T->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
          : T->load(QStringLiteral(":/i18n/mirvanta_%1.qm").arg(QLatin1String(LanguageName(L))));
  if (Loaded && QCoreApplication::installTranslator(T))
    Installed = T;
  else
    delete T;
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

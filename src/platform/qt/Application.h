#pragma once
#include <QApplication>

namespace mirvanta {

// The application object: title "Mirvanta" and the top-level error box for whatever
// a handler lets escape (handlers use Guarded, so this is the last line).
class Application : public QApplication {
  Q_OBJECT
 public:
  Application(int& Argc, char** Argv);
  bool notify(QObject* Receiver, QEvent* Event) override;
};

}  // namespace mirvanta

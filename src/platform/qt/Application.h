#pragma once
#include <QApplication>

#include "platform/Language.h"

namespace mirvanta {

// The application object: title "Mirvanta" and the top-level error box for whatever
// a handler lets escape (handlers use Guarded, so this is the last line).
class Application : public QApplication {
  Q_OBJECT
 public:
  Application(int& Argc, char** Argv);
  bool notify(QObject* Receiver, QEvent* Event) override;
};

// Sets the language and gives the running application the translators it needs:
// Russian takes Qt's own Russian texts for its dialogs, another language the
// program's catalogue (Qt's own texts are English).
void UseLanguage(Language L);

}  // namespace mirvanta

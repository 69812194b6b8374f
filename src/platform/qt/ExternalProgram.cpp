#include "ExternalProgram.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace mirvanta {

bool StartExternalProgram(const std::string& Program, const std::string& Argument) {
  if (Program.empty()) return false;
  return QProcess::startDetached(QString::fromStdString(Program),
                                 QStringList{QString::fromStdString(Argument)},
                                 QDir::currentPath());
}

}  // namespace mirvanta

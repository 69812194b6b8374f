#pragma once
// What the window remembers between runs: $XDG_CONFIG_HOME/mirvanta/mirvanta.conf.
// Without that file the program is as on a first run.
#include <QSettings>

namespace mirvanta {

inline QSettings AppSettings() {
  return QSettings(QStringLiteral("mirvanta"), QStringLiteral("mirvanta"));
}

// The external program chosen in the menu, as its path.
inline constexpr const char* kEmulatorKey = "Emulator/Program";

}  // namespace mirvanta

#pragma once
// A text constant on a window: Qt's translation of its Russian source (the installed
// translator's catalogue, built from translations/mirvanta_<lang>.ts).
#include <QCoreApplication>
#include <QString>

#include "platform/Language.h"

namespace mirvanta {

inline constexpr const char* kTextContext = "Mirvanta";

inline QString UiText(const Phrase& P) { return QCoreApplication::translate(kTextContext, P.Russian()); }

}  // namespace mirvanta

#pragma once
// The menu "Язык / Language" at the end of the menu bar: the choice is remembered in
// the settings and takes effect at the next start (the windows are built once, in the
// language they start with).
#include <QMenuBar>

#include "platform/Prompts.h"

namespace mirvanta {

QMenu* AddLanguageMenu(QMenuBar* Bar, Prompts& Ask);

}  // namespace mirvanta

#pragma once
#include <QIcon>

namespace mirvanta {

// The program's icon, 32 x 32 (drawn by scripts/make-icon.py).
QIcon MirvantaIcon();

}  // namespace mirvanta

#include "Icon.h"

#include <QPixmap>

#include "windows/mirvanta.xpm"

namespace mirvanta {

QIcon MirvantaIcon() { return QIcon(QPixmap(mirvanta_xpm)); }

}  // namespace mirvanta

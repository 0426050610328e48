#pragma once
// The monitor toolbar's images (images/*.svg), drawn when the toolbar is made:
// the monitor window is opened on demand, so start-up pays nothing for them.
#include <QIcon>

#include "WinTypes.h"

namespace MonitorIcons {
// The image of a toolbar command; an empty icon for an id without one.
QIcon Icon(UINT command);
} // namespace MonitorIcons

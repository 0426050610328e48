#pragma once
// F1 in a dialog opens its help topic: the context is the help base plus the
// dialog's resource id, as the main frame's help does for its windows.
#include "WinTypes.h"

class QWidget;

namespace DialogHelp {
void AttachHelpKey(QWidget& dialog, UINT resourceId);
} // namespace DialogHelp

#pragma once
// The button row most of the program's dialogs end with.
class QDialogButtonBox;
class QWidget;

namespace DialogButtons {
// A button box in the dialog with OK (the default, accept role) and Cancel
// (reject role); the dialog connects its signals.
QDialogButtonBox* MakeOkCancel(QWidget* dialog);
} // namespace DialogButtons

#pragma once
// F1 in a dialog opens the dialog's own help topic: the dialog claims the key
// ahead of the main window's F1 shortcut, then handles it as a key press.
#include <QEvent>
#include <QKeyEvent>

namespace DialogHelpKey {
// For the dialog's event(): true when the event is F1 asking to be a shortcut.
inline bool Claim(QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
    event->accept();
    return true;
}
} // namespace DialogHelpKey

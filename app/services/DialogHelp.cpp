#include "DialogHelp.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "IRunningProgram.h"

namespace {

// F1 reaches the dialog as a key its focused control did not take. The dialog
// claims F1 ahead of the shortcuts, so the main window's F1 never takes it.
class HelpKeyFilter : public QObject {
public:
    HelpKeyFilter(QWidget& dialog, UINT resourceId) : QObject(&dialog), m_resourceId(resourceId) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool shortcut = event->type() == QEvent::ShortcutOverride;
        if ((!shortcut && event->type() != QEvent::KeyPress) || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return QObject::eventFilter(watched, event);
        if (shortcut) {
            event->accept();
            return true;
        }
        IRunningProgram::Get().ShowDialogHelp(m_resourceId);
        return true;
    }

private:
    UINT m_resourceId;
};

} // namespace

void DialogHelp::AttachHelpKey(QWidget& dialog, UINT resourceId) {
    dialog.installEventFilter(new HelpKeyFilter(dialog, resourceId));
}

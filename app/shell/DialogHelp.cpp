/*
 * Gives a dialog an F1 shortcut, owned by the dialog, that opens the main frame's help at
 * kHelpBase plus resourceId; without a frame the key does nothing.
 */
#include "DialogHelp.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include "CHelpDisplay.h"
#include "CMainFrame.h"

void DialogHelp::AttachHelpKey(QWidget& dialog, UINT resourceId) {
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    help->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(help, &QShortcut::activated, &dialog, [resourceId] {
        if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->WinHelp(CHelpDisplay::kHelpBase + resourceId);
    });
}

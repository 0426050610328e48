#include "CWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

CWaitCursor::CWaitCursor() {
    QCoreApplication* application = QCoreApplication::instance();
    // Only the user-interface thread may set the cursor; a step's reads run elsewhere.
    if (!qobject_cast<QGuiApplication*>(application) || QThread::currentThread() != application->thread()) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_shown = true;
}

CWaitCursor::~CWaitCursor() {
    if (m_shown) QGuiApplication::restoreOverrideCursor();
}

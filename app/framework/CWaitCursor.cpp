/*
 * Pushes and pops Qt's stack of override cursors, so objects may nest.
 */
#include "CWaitCursor.h"

#include <QApplication>

CWaitCursor::CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

CWaitCursor::~CWaitCursor() { QApplication::restoreOverrideCursor(); }

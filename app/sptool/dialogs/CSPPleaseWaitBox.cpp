/*
 * Puts up a small window without a close button together with the wait cursor, and takes both down
 * as a pair.
 */
#include "CSPPleaseWaitBox.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>

#include "QtText.h"

CSPPleaseWaitBox::~CSPPleaseWaitBox() { Close(); }

void CSPPleaseWaitBox::Show(const CString& text) {
    // Override cursors stack in Qt: a second Show without this would push two while Close pops
    // one.
    Close();
    m_box = std::make_unique<QDialog>(m_owner.data(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_box->setWindowTitle(QApplication::applicationDisplayName());
    auto* layout = new QHBoxLayout(m_box.get());
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(new QLabel(ToQString(text), m_box.get()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_box->show();
    m_box->repaint();
}

void CSPPleaseWaitBox::Close() {
    if (!m_box) return;
    m_box.reset();
    QApplication::restoreOverrideCursor();
}

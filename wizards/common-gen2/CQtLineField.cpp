/*
 * Shows an on/off state as the colour of a frame and reads it back from the frame's own property,
 * so the tick is lost when the widget is destroyed.
 */
#include "CQtLineField.h"

#include <QFrame>
#include <QVariant>

CQtLineField::CQtLineField(QFrame* line) : m_line(line) { SetChecked(false); }

bool CQtLineField::IsEnabled() const { return m_line && m_line->isEnabled(); }

void CQtLineField::SetEnabled(bool enabled) {
    if (m_line) m_line->setEnabled(enabled);
}

bool CQtLineField::IsChecked() const { return m_line && m_line->property("on").toBool(); }

void CQtLineField::SetChecked(bool on) {
    if (!m_line) return;
    m_line->setProperty("on", on);
    m_line->setStyleSheet(on ? "background-color: black;" : "background-color: #b4b4b4;");
    m_line->update();
}

#include "CDriveStatusPanel.h"

#include <QGroupBox>
#include <QVBoxLayout>

CDriveStatusPanel::CDriveStatusPanel(QWidget* parent) : QWidget(parent), m_advanced(new QGroupBox(this)) {
    m_advanced->setObjectName("AdvancedStatus");
    m_advanced->setEnabled(false);
    m_advanced->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_advanced);
    layout->addStretch();
    setMinimumWidth(180);
}

void CDriveStatusPanel::ToggleAdvancedStatus() {
    const bool show = !m_advanced->isEnabled();
    m_advanced->setEnabled(show);
    m_advanced->setVisible(show);
}

bool CDriveStatusPanel::IsAdvancedStatusEnabled() const { return m_advanced->isEnabled(); }

void CDriveStatusPanel::Detach() {}

void CDriveStatusPanel::EnablePanel(bool enable) { setEnabled(enable); }

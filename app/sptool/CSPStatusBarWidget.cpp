/*
 * Builds the label and value controls and ties a Qt timer to the status bar logic: the logic
 * starts and stops the timer through the private ISPTimer base, and each timeout comes back as
 * OnTimer.
 */
#include "CSPStatusBarWidget.h"

#include <QHBoxLayout>

#include "CLibraryFrame.h"
#include "QtText.h"
#include "SPTextIds.h"

namespace {
constexpr int kValueWidth = 160;
}

CSPStatusBarWidget::CSPStatusBarWidget(const SPToolState& tool, ISPPrompt& prompt, QWidget* parent)
    : QWidget(parent),
      m_label(new QLabel(ToQString(CLibraryFrame::LoadText(sptext::kStatusLabel)), this)),
      m_value(new QLabel(this)),
      m_labelControl(m_label),
      m_valueControl(m_value),
      m_bar(&m_labelControl, &m_valueControl, *this, tool, prompt) {
    m_label->setEnabled(false);
    m_value->setObjectName(QStringLiteral("SPStatusValue"));
    m_value->setMinimumWidth(kValueWidth);
    m_value->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_label);
    layout->addWidget(m_value, 1);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_bar.OnTimer(); });
}

// The timer and controls still exist here, as members are destroyed after this body.
CSPStatusBarWidget::~CSPStatusBarWidget() { m_bar.DestroyWindow(); }

#include "CDriveControlBar.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

CDriveControlBar::CDriveControlBar(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    m_edit->setObjectName("ReferenceEdit");
    m_edit->setAlignment(Qt::AlignRight);
    m_edit->setFixedWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("-00000.00")) + 12);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {m_up, m_down}) {
        arrow->setObjectName(arrow == m_up ? "SpinUp" : "SpinDown");
        arrow->setAutoRepeat(true);
        arrow->setFixedSize(16, m_edit->sizeHint().height() / 2);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });

    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addLayout(arrows);
}

bool CDriveControlBar::InitSpin() {
    m_spinMinimum = -100;
    m_spinMaximum = 100;
    m_spinPosition = 0;
    return true;
}

void CDriveControlBar::SetSpinEnabled(bool enabled) {
    m_up->setEnabled(enabled);
    m_down->setEnabled(enabled);
}

bool CDriveControlBar::IsSpinEnabled() const { return m_up->isEnabled(); }

void CDriveControlBar::Step(int delta) {
    const int position = std::clamp(m_spinPosition + delta, m_spinMinimum, m_spinMaximum);
    if (position == m_spinPosition) return;
    m_spinPosition = position;
    m_edit->setText(QString::number(position));
    emit SpinStepped(delta);
}

#include "CSignalPathView.h"

#include <QPainter>

CSignalPathView::CSignalPathView(QWidget* parent) : QWidget(parent) {}

int CSignalPathView::AddLine(const QLine& line) {
    m_lines.push_back({line, false});
    return static_cast<int>(m_lines.size()) - 1;
}

void CSignalPathView::SetOn(int line, bool on) {
    if (line < 0 || line >= static_cast<int>(m_lines.size()) || m_lines[static_cast<std::size_t>(line)].on == on)
        return;
    m_lines[static_cast<std::size_t>(line)].on = on;
    update();
}

// Lines that are off go first, so a line that is on stays black where two meet.
void CSignalPathView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const bool on : {false, true}) {
        painter.setPen(QPen(on ? Qt::black : QColor(0xb4, 0xb4, 0xb4), on ? 2 : 1));
        for (const Line& line : m_lines)
            if (line.on == on) painter.drawLine(line.geometry);
    }
}

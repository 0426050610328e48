/*
 * Paints the diagram from boxes and links that it reads afresh on each paint and never changes.
 * The geometry gives one set of rectangles for painting, for the Edit buttons and for finding the
 * text under the mouse, so these stay aligned. Whoever changes a box or link must call Refresh
 * afterwards, as nothing here notices the change. Clicks on the buttons go out through the handler
 * with the box's index.
 */
#include "CSPDiagramWidget.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolTip>
#include <cmath>

#include "CLibraryFrame.h"
#include "CSPDiagramLinks.h"
#include "CSPStateBox.h"
#include "QtText.h"
#include "SPTextIds.h"

namespace {
constexpr int kFontPoints = 8;
constexpr qreal kCornerRadius = 6.0;
const QColor kPlainFrame(90, 90, 90);
const QColor kAnchorFrame(0, 70, 160);
const QColor kAnchorBand(214, 230, 250);
const QColor kText(0, 0, 0);

QString EditCaption() { return ToQString(CLibraryFrame::LoadText(sptext::kEditButton)); }

// A filled arrow head at the end of a line from 'from' to 'tip'.
void PaintArrowHead(QPainter& painter, QPointF from, QPointF tip, qreal size) {
    // The two back corners lie 0.45 radians to either side of the line, seen from the tip. For a
    // line running left with size 10 they are about 9 pixels right of the tip and 4.3 above and
    // below it. The fill takes the painter's current pen colour, so the pen must be set first.
    const qreal angle = std::atan2(tip.y() - from.y(), tip.x() - from.x());
    const qreal spread = 0.45;
    const QPointF left = tip - QPointF(std::cos(angle - spread), std::sin(angle - spread)) * size;
    const QPointF right = tip - QPointF(std::cos(angle + spread), std::sin(angle + spread)) * size;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(left);
    head.lineTo(right);
    head.closeSubpath();
    painter.fillPath(head, painter.pen().color());
}
} // namespace

// The boxes and links are held by reference and must outlive the widget.
CSPDiagramWidget::CSPDiagramWidget(const Boxes& boxes, const CSPDiagramLinks& links, QWidget* parent)
    : QWidget(parent), m_boxes(boxes), m_links(links) {
    QFont diagramFont = font();
    diagramFont.setPointSize(kFontPoints);
    // Set before anything is measured, because Metrics reads the widget's own font.
    setFont(diagramFont);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    for (int box = 0; box < CSPDiagramGeometry::kRows; ++box) {
        auto* button = new QPushButton(EditCaption(), this);
        button->setFlat(true);
        button->setFont(diagramFont);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        // The handler is looked up at the click, so it may be set or replaced after construction;
        // without one a click does nothing.
        connect(button, &QPushButton::clicked, this, [this, box] {
            if (m_edit) m_edit(box);
        });
        m_editButtons[box] = button;
    }
    // Comes after the loop because SetGeometryModel moves every button and would meet null
    // pointers before it.
    SetGeometryModel(CSPDiagramGeometry(Metrics()));
}

SPDiagramMetrics CSPDiagramWidget::Metrics() const {
    const QFontMetrics metrics(font());
    SPDiagramMetrics result;
    result.lineHeight = metrics.height();
    result.charWidth = metrics.averageCharWidth();
    result.editTextWidth = metrics.horizontalAdvance(m_editButtons[0] ? m_editButtons[0]->text() : EditCaption());
    return result;
}

void CSPDiagramWidget::SetGeometryModel(const CSPDiagramGeometry& geometry) {
    m_geometry = geometry;
    setFixedSize(m_geometry.DiagramSize());
    for (int box = 0; box < CSPDiagramGeometry::kRows; ++box) m_editButtons[box]->setGeometry(m_geometry.EditButtonRect(box));
}

void CSPDiagramWidget::Refresh() {
    for (int box = 0; box < CSPDiagramGeometry::kRows; ++box) m_editButtons[box]->setVisible(m_boxes[box].IsVisible());
    update();
}

void CSPDiagramWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), Qt::white);
    // The links go first, so that frames and texts lie on top where a line touches a box.
    PaintLinks(painter);
    for (int row = 0; row < CSPDiagramGeometry::kRows; ++row) PaintBox(painter, row);
}

void CSPDiagramWidget::PaintBox(QPainter& painter, int row) const {
    const CSPStateBox& box = m_boxes[row];
    // Moving the edges in by half a pixel centres a one-pixel pen on whole pixels, which keeps the
    // antialiased straight edges sharp.
    const QRectF frame = QRectF(m_geometry.BoxRect(row)).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal band = frame.top() + m_geometry.TitleBandHeight();
    if (box.IsPlainFrameShown()) {
        painter.setPen(QPen(kPlainFrame, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, kCornerRadius, kCornerRadius);
        painter.drawLine(QPointF(frame.left(), band), QPointF(frame.right(), band));
    }
    // Drawn after the plain frame, so the wider anchor frame covers it if both are shown.
    if (box.IsAnchorShown()) {
        QPainterPath title;
        title.addRoundedRect(frame, kCornerRadius, kCornerRadius);
        QPainterPath below;
        below.addRect(QRectF(frame.left(), band, frame.width(), frame.bottom() - band + 1));
        // Taking away all that lies below the band leaves a fill with rounded top corners and a
        // straight lower edge.
        painter.fillPath(title.subtracted(below), kAnchorBand);
        painter.setPen(QPen(kAnchorFrame, 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, kCornerRadius, kCornerRadius);
        painter.drawLine(QPointF(frame.left(), band), QPointF(frame.right(), band));
    }
    painter.setPen(kText);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    PaintCell(painter, box, CSPStateBox::kTitleCell, CSPStateBox::CellRect(m_geometry, row, CSPStateBox::kTitleCell),
              Qt::AlignCenter);
    painter.setFont(font());
    for (int cell = CSPStateBox::kTitleCell + 1; cell < CSPStateBox::kCellCount; ++cell) {
        // The next-state text has a rectangle two lines high and may wrap; the other cells are one
        // line each.
        const int flags = cell == CSPStateBox::kNextTextCell ? Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap
                                                             : Qt::AlignLeft | Qt::AlignVCenter;
        PaintCell(painter, box, cell, CSPStateBox::CellRect(m_geometry, row, cell), flags);
    }
}

void CSPDiagramWidget::PaintCell(QPainter& painter, const CSPStateBox& box, int cell, const QRect& rect,
                                 int flags) const {
    if (!box.IsCellShown(cell)) return;
    const QString text = ToQString(box.Text(cell));
    if (text.isEmpty()) return;
    if (flags & Qt::TextWordWrap) {
        painter.drawText(rect, flags, text);
        return;
    }
    // Measured with the painter's current font, so the title is shortened by its bold width.
    painter.drawText(rect, flags, painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
}

void CSPDiagramWidget::PaintLinks(QPainter& painter) const {
    painter.setPen(QPen(Qt::black, 1.0));
    // The head grows with the font: a line height of 13 gives 8.45 pixels, while 9 would give 5.85
    // and is raised to 6.
    const qreal head = std::max(6.0, m_geometry.Metrics().lineHeight * 0.65);
    for (const SPDiagramPath& path : m_links.Paths(m_geometry)) {
        if (path.points.size() < 2) continue;
        QPolygonF line;
        for (const QPoint& point : path.points) line << QPointF(point) + QPointF(0.5, 0.5);
        painter.drawPolyline(line);
        // The last two points give the head its direction, which is why shorter paths are skipped
        // above.
        if (path.arrow) PaintArrowHead(painter, line[line.size() - 2], line.back(), head);
    }
}

// Returns the full text of the first shown cell that holds the point, whether or not it was
// painted shortened.
QString CSPDiagramWidget::TextAt(const QPoint& point) const {
    for (int row = 0; row < CSPDiagramGeometry::kRows; ++row) {
        const CSPStateBox& box = m_boxes[row];
        if (!box.IsVisible()) continue;
        for (int cell = 0; cell < CSPStateBox::kCellCount; ++cell)
            if (box.IsCellShown(cell) && CSPStateBox::CellRect(m_geometry, row, cell).contains(point))
                return ToQString(box.Text(cell));
    }
    return {};
}

bool CSPDiagramWidget::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = TextAt(help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        // Ignoring the event lets Qt offer it to the parent widget, while hideText removes a
        // tooltip left from another cell.
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
}

/*
 * Paints a header and the visible rows straight from the model. The scroll bar counts rows, not
 * pixels, and its value is the first row shown. Model changes and resizing go through
 * UpdateScrollRange, which moves to the newest row as long as m_followNewest is set; scrolling
 * sets or clears that flag.
 */
#include "CMonitorSampleListView.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>

namespace {
constexpr int kColumnPadding = 4;
} // namespace

CMonitorSampleListView::CMonitorSampleListView(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setViewportMargins(0, 0, 0, 0);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Scrolling up stops the following, and returning to the very end resumes it.
        m_followNewest = value >= verticalScrollBar()->maximum();
        viewport()->update();
    });
}

void CMonitorSampleListView::SetModel(QAbstractItemModel* model) {
    m_model = model;
    const auto changed = [this] {
        UpdateScrollRange();
        viewport()->update();
    };
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    UpdateScrollRange();
}

int CMonitorSampleListView::RowHeight() const { return fontMetrics().height() + 2; }
int CMonitorSampleListView::HeaderHeight() const { return fontMetrics().height() + 6; }

int CMonitorSampleListView::VisibleRows() const {
    // With a font height of 14 a row takes 16 pixels and the header 20, so a viewport of 200 fits
    // 11 whole rows. The minimum of one covers a viewport shorter than its header.
    return std::max(1, (viewport()->height() - HeaderHeight()) / RowHeight());
}

int CMonitorSampleListView::FirstVisibleRow() const { return verticalScrollBar()->value(); }

void CMonitorSampleListView::UpdateScrollRange() {
    const int rows = m_model ? m_model->rowCount() : 0;
    QScrollBar* bar = verticalScrollBar();
    // Copied first, because setRange may clamp the value and so run the valueChanged handler,
    // which overwrites m_followNewest. With 20 rows fitting, growth from 100 to 150 rows moves the
    // maximum from 80 to 130, and a following list goes with it.
    const bool follow = m_followNewest;
    bar->setRange(0, std::max(0, rows - VisibleRows()));
    bar->setPageStep(VisibleRows());
    if (follow) bar->setValue(bar->maximum());
}

void CMonitorSampleListView::ScrollToBottom() {
    // Set by hand because setValue emits no signal when the bar already stands at its maximum.
    m_followNewest = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CMonitorSampleListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The number of rows that fit depends on the height, so the range and page step change with
    // it.
    UpdateScrollRange();
}

void CMonitorSampleListView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int width = viewport()->width();
    const int columns = m_model ? std::max(1, m_model->columnCount()) : 2;
    const int columnWidth = width / columns;
    // The header.
    for (int column = 0; column < columns; ++column) {
        QStyleOptionHeader header;
        header.initFrom(this);
        // The last header section takes the rest of the division: a width of 201 gives 100 and
        // 101.
        header.rect = QRect(column * columnWidth, 0, column + 1 == columns ? width - column * columnWidth : columnWidth,
                            HeaderHeight());
        header.text = m_model ? m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
        header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        // The style may leave its clipping behind.
        painter.save();
        style()->drawControl(QStyle::CE_Header, &header, &painter, this);
        painter.restore();
    }
    if (!m_model) return;
    // The rows on the screen.
    const int first = FirstVisibleRow();
    // One row more than fits is drawn, to fill the partial line at the bottom edge.
    const int last = std::min(m_model->rowCount(), first + VisibleRows() + 1);
    const QPalette& colours = palette();
    for (int row = first; row < last; ++row) {
        const int top = HeaderHeight() + (row - first) * RowHeight();
        const QRect line(0, top, width, RowHeight());
        // The shading goes by row number, not by place on the screen, so a row keeps its colour
        // while scrolling.
        painter.fillRect(line, row % 2 ? colours.alternateBase() : colours.base());
        painter.setPen(colours.color(QPalette::Text));
        for (int column = 0; column < columns; ++column) {
            const QRect cell(column * columnWidth + kColumnPadding, top, columnWidth - 2 * kColumnPadding, RowHeight());
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                             m_model->index(row, column).data(Qt::DisplayRole).toString());
        }
    }
}

#pragma once
// The drawing of the browser's cells. Qt's item drawing lays each text out three
// times (for its size, for eliding and for drawing); the browser's cells are
// single lines that mostly fit, so under the Fusion style (alone or in a proxy
// that leaves drawing to it) a cell whose text fits is drawn from one layout,
// by the same steps and to the same pixels. Every other cell (elided, wrapped,
// checkable, focused, being edited, right to left, another style) is drawn by
// Qt's own item drawing.
#include <QStyledItemDelegate>

class CBrowserItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Whether the style draws items as Fusion does: Fusion itself, or proxies
    // that leave its drawing as it is.
    static bool DrawsAsFusion(const QStyle* style);

private:
    // Draws the cell when it is a plain one; false (nothing drawn) otherwise.
    static bool PaintPlainCell(QPainter* painter, const QStyleOptionViewItem& item, const QStyle* style);
};

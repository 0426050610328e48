/*
 * Paints the browser's cells with a short path for plain ones: under the Fusion style, a single
 * line of text with an optional image at the left is laid out and drawn here. Whatever that path
 * declines goes to the style's own item drawing. PaintPlainCell therefore decides everything
 * before it touches the painter, so a refusal leaves nothing half drawn.
 */
#include "CBrowserItemDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QTextLayout>
#include <cstring>

bool CBrowserItemDelegate::DrawsAsFusion(const QStyle* style) {
    // A proxy without a meta-object of its own adds no drawing (the program's
    // style only defers some standard icons).
    while (style && style->metaObject() == &QProxyStyle::staticMetaObject)
        style = static_cast<const QProxyStyle*>(style)->baseStyle();
    return style && std::strcmp(style->metaObject()->className(), "QFusionStyle") == 0;
}

void CBrowserItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    if (DrawsAsFusion(style) && PaintPlainCell(painter, item, style)) return;
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
}

bool CBrowserItemDelegate::PaintPlainCell(QPainter* painter, const QStyleOptionViewItem& item, const QStyle* style) {
    constexpr auto kNotPlainFeatures = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText;
    // Each of these needs drawing that this path lacks, such as a check box, wrapped lines, a
    // focus frame or mirrored layout.
    if (item.direction != Qt::LeftToRight || (item.features & kNotPlainFeatures) ||
        (item.state & (QStyle::State_HasFocus | QStyle::State_Editing)) ||
        item.decorationPosition != QStyleOptionViewItem::Left || !item.showDecorationSelected)
        return false;
    const QWidget* widget = item.widget;

    // The image at the left with a margin each side, the text in the rest.
    const QSize imageSize = (item.features & QStyleOptionViewItem::HasDecoration) ? item.decorationSize : QSize();
    const bool hasImage = imageSize.width() > 0 && imageSize.height() > 0;
    const int imageMargin = hasImage ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, &item, widget) + 1 : 0;
    // The margin counts on both sides: a 16 pixel image with a margin of 3 takes 22, which leaves
    // 78 of a 100 pixel cell for the text area.
    const int imageWidth = hasImage ? imageSize.width() + 2 * imageMargin : 0;
    const QRect& cell = item.rect;
    const QRect imageArea(cell.x(), cell.y(), imageWidth, cell.height());
    const QRect textArea(cell.x() + imageWidth, cell.y(), cell.width() - imageWidth, cell.height());

    // The text as one line, which must fit its width and height.
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = textArea.adjusted(textMargin, 0, -textMargin, 0);
    QTextLayout layout(item.text, item.font);
    QPointF textAt;
    if (!item.text.isEmpty()) {
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(item.direction);
        textOption.setAlignment(QStyle::visualAlignment(item.direction, item.displayAlignment));
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(textRect.width());
            line.setPosition(QPointF(0, 0));
        }
        // ManualWrap breaks only at explicit separators, so a second valid line means that the
        // text holds one.
        const bool oneLine = line.isValid() && !layout.createLine().isValid();
        layout.endLayout();
        // Text that does not fit is left to the style, which can shorten it.
        if (!oneLine || line.naturalTextWidth() > textRect.width() || line.height() > textRect.height()) return false;
        const QRect lineRect = QStyle::alignedRect(Qt::LayoutDirectionAuto, item.displayAlignment,
                                                   layout.boundingRect().size().toSize(), textRect);
        // The line is as wide as textRect and already aligned inside it, so x is the rectangle's
        // own edge; only the top comes from the aligned rectangle.
        textAt = QPointF(textRect.x(), lineRect.top());
    }

    painter->save();
    // Narrows a clip that is already set instead of replacing it, so that nothing is drawn outside
    // the area being repainted.
    painter->setClipRegion(painter->hasClipping() ? (painter->clipRegion() & cell) : QRegion(cell));
    // The background comes first, since image and text lie on top of it.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
    const QIcon::Mode mode = !(item.state & QStyle::State_Enabled) ? QIcon::Disabled
                             : (item.state & QStyle::State_Selected) ? QIcon::Selected
                                                                      : QIcon::Normal;
    const QIcon::State state = (item.state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
    item.icon.paint(painter, QStyle::alignedRect(item.direction, item.decorationAlignment, imageSize, imageArea),
                    item.decorationAlignment, mode, state);
    if (!item.text.isEmpty()) {
        QPalette::ColorGroup group = (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        // An enabled cell in a window that is not active takes the inactive colours; a disabled
        // one keeps the disabled group.
        if (group == QPalette::Normal && !(item.state & QStyle::State_Active)) group = QPalette::Inactive;
        painter->setPen(item.palette.color(
            group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        layout.draw(painter, textAt);
    }
    painter->restore();
    return true;
}

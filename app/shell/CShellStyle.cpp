#include "CShellStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace {

// An icon that asks the style for the real one when it is first needed.
class CDeferredIconEngine : public QIconEngine {
public:
    CDeferredIconEngine(QPointer<const CShellStyle> style, QStyle::StandardPixmap icon, Qt::LayoutDirection direction)
        : m_style(std::move(style)), m_icon(icon), m_direction(direction) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Real().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Real().availableSizes(mode, state);
    }
    // The copy starts unresolved even if this engine already has its icon, so it asks the style
    // again on first use.
    QIconEngine* clone() const override { return new CDeferredIconEngine(m_style, m_icon, m_direction); }
    QString key() const override { return QStringLiteral("pvndeferred"); }

private:
    const QIcon& Real() {
        if (!m_made) {
            QStyleOption option;
            option.direction = m_direction;
            // A copy may outlive the style that made it; the program's style answers then.
            const QStyle* style = m_style ? m_style->baseStyle() : QApplication::style();
            // The base style is asked, not the CShellStyle itself: that would return another
            // deferred icon, and drawing it would recurse without end.
            m_real = style->standardIcon(m_icon, &option);
            m_made = true;
        }
        return m_real;
    }

    QPointer<const CShellStyle> m_style;
    QStyle::StandardPixmap m_icon;
    Qt::LayoutDirection m_direction;
    // Kept apart from m_real so that a style answering with a null icon is asked only once.
    bool m_made = false;
    QIcon m_real;
};

bool IsExtensionButton(QStyle::StandardPixmap icon) {
    return icon == QStyle::SP_ToolBarHorizontalExtensionButton || icon == QStyle::SP_ToolBarVerticalExtensionButton;
}

} // namespace

QIcon CShellStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    if (!IsExtensionButton(icon)) return QProxyStyle::standardIcon(icon, option, widget);
    // The image of the horizontal button points away from the reading direction.
    const Qt::LayoutDirection direction = option ? option->direction : widget ? widget->layoutDirection()
                                                                               : QGuiApplication::layoutDirection();
    // The QIcon takes ownership of the engine.
    return QIcon(new CDeferredIconEngine(this, icon, direction));
}
